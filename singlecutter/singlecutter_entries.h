// The single-cutter modules whose entries the entry table lists.
#pragma once

#include "singlecutter/generating_passes.h"
#include "singlecutter/rough_pass_dialog.h"
#include "singlecutter/run_commands.h"
#include "singlecutter/single_cutter_run.h"
#include "singlecutter/tip_chamfer.h"
#include "singlecutter/tool_shift_correction.h"
#include "singlecutter/single_cutter_inputs.h"
#include "singlecutter/tool_setup.h"
#include "singlecutter/tool_shape.h"
