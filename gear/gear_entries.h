// The gear modules whose entries the entry table lists. Their rows convert
// their arguments by their parameter lists, or with numberArg
// (gear/entry_args.h): either way a NaN or an infinity is #VALUE!.
#pragma once

#include "gear/entry_args.h"
#include "gear/gear_formulas.h"
#include "gear/hob_rack_tip.h"
#include "gear/plane_geometry.h"
#include "gear/profile_shift.h"
#include "gear/tooth_thickness.h"
