// The single-cutter modules whose entries the entry table lists.
#pragma once

#include "singlecutter/generating_passes.h"
#include "singlecutter/single_cutter_inputs.h"
#include "singlecutter/tool_setup.h"
#include "singlecutter/tool_shape.h"
