// The scaling buttons of the result charts: whole-number axis bounds from
// sheet data, handed to the shared chart-axes routine for a chart object of
// the active sheet.
//
// Notation: bounds in mm on both axes (value axis y, category axis x);
// x1 the smallest tool y coordinate of the flank tables, da outside
// diameter (ホブ創成図 C13), df blank root diameter (C14), d2 root diameter
// the hob generates (S11), z number of teeth (C5); pi/z in radians with the
// workbook's pi. Whole parts round toward minus infinity; conversions to
// the 16- and 32-bit integers round halves to even and fail out of range.
#pragma once

#include "hob/chart_output.h"

namespace vel::workbook {

using hob::ChartWindow;

// Square window of a flank chart from the smallest coordinate x1: the value
// axis centred on 0, the category axis from 2 below the even number at or
// below x1.
ChartWindow flankChartWindow(double smallestY);

// Root-region view of the hob generation chart: from the blank root radius
// over about half the tooth depth, x-symmetric.
ChartWindow hobGenerationRootRegionWindow(double outsideDiameter, double blankRootDiameter);

// Whole tooth space of the hob generation chart. A window whose top lies
// more than 3 above the tip radius plus 1 moves down by a third of that
// excess. z = 0 fails (division by zero).
ChartWindow hobGenerationToothSpaceWindow(double teeth, double outsideDiameter, double rootDiameter);

// The button macros; each scales a chart object of the active sheet.
void scaleFlankChart1Axes();                // chart 1, from I4:I10000
void scaleFlankChart2Axes();                // chart 2, from AG4:AG10000,AT4:AT10000
void scaleSingleCutterChartAxes();          // chart 1, from ホブ創成図 C13, C14
void scaleHobGenerationChartAxesToDepth();  // chart 1, from ホブ創成図 C13, C14
void scaleHobGenerationChartAxes();         // chart 1, from ホブ創成図 C5, C13, S11

}  // namespace vel::workbook
