// Path points and the NC point blocks of the main program: one block per
// pass, written into column B of NCﾌﾟﾛｸﾞﾗﾑ from ncOutputRow.
//
// Point i of a path: rotation angle C (degrees), X (mm) and the radial
// coordinate R (mm); the blocks give the control the diameter 2R.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nc/nc_state.h"

namespace vel::nc {

// Loads the points of path 1 to 6 and writes its blocks; any other number
// writes nothing.
void writePathBody(int16_t pathNumber);

// Loads the points of path 1 to 6 as writePathBody does, refusals included;
// false, with nothing loaded, for any other number.
bool loadPathPoints(int16_t pathNumber);

// Sets pointCount from the numbers in rows 8 to 100 of the first column read
// and the points 1..pointCount from rows 8 on; no number there is a refusal,
// and so is a number in row 101 below a full count (more passes than rows).
void loadThreeColumnPathPoints(const std::string& sheetName, int16_t column);  // angle, X, R
void loadTwoColumnPathPoints(const std::string& sheetName, int16_t column);    // X, R

void writeProfilePathBlocks();
void writeCorrectedProfilePathBlocks();
void writeThreeColumnPathBlocks();
void writeTwoColumnPathBlocks();
void writeSemiTopBlock();

// ---- pure parts ---------------------------------------------------------------

// A block: its height in rows and the texts of the rows it writes, by offset
// from its first row. The rows not listed keep what the sheet holds.
struct PointBlock {
  int height = 0;
  std::vector<std::pair<int, std::string>> rows;
};

enum class BlockKind { Profile, CorrectedProfile, ThreeColumn, TwoColumn, SemiTop };

// The block of point i (1..pointCount) of the points loaded in `st`. The
// corrected profile block reads the correction amounts of point i.
PointBlock pointBlock(const NcState& st, BlockKind kind, int i);

// The fraction text "+", n - i, "/", n - 1, "*" of the profile blocks: the
// share (n - i)/(n - 1) of the pressure-angle adjustment at point i. A
// single-point path has no point between first and last; it takes the whole
// adjustment, written "+1/1*".
std::string adjustmentFraction(int i, int n);

}  // namespace vel::nc
