// The hob modules whose entries the entry table lists.
#pragma once

#include "hob/chart_output.h"
#include "hob/hob_generation_run.h"
#include "hob/hob_profile.h"
#include "hob/hob_profile_sheet.h"
#include "hob/standard_profile_dialog.h"
