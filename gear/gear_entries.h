// The gear modules whose entries the entry table lists.
#pragma once

#include "gear/gear_formulas.h"
#include "gear/hob_rack_tip.h"
#include "gear/plane_geometry.h"
#include "gear/profile_shift.h"
#include "gear/tooth_thickness.h"
