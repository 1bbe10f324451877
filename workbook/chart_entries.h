// The chart modules of the workbook interface whose entries the entry table
// lists.
#pragma once

#include "workbook/chart_range_dialog.h"
#include "workbook/chart_scaling.h"
#include "workbook/result_column_toggles.h"
