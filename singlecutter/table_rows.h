// Row limits of the tables that carry a single-cutter path from one step to
// the next. The root-offset (rough pass) tables of ｼﾝｸﾞﾙｶｯﾀｰ創成図 are read
// by the run, the computed passes land one per row on ｼﾝｸﾞﾙｶｯﾀｰ加工座標, the
// NC program reads those rows, and a saved job keeps part of the rough
// table: every step that writes or reads one of these tables takes its
// limits from here, so a table one step accepts is one the next can use.
#pragma once

namespace vel::singlecutter::table_rows {

// ｼﾝｸﾞﾙｶｯﾀｰ加工座標: one row per pass from row 8; the NC program reads
// rows 8 to 100, so a path has at most 93 passes.
inline constexpr int kCoordinateFirstRow = 8;
inline constexpr int kCoordinateLastNcRow = 100;
inline constexpr int kMaxNcPasses = kCoordinateLastNcRow - kCoordinateFirstRow + 1;

// Root-offset tables: X in the set-up column, Y in the next, one row per
// pass from row 13. The run counts and reads rows 13 to 113.
inline constexpr int kRootOffsetFirstRow = 13;
inline constexpr int kRootOffsetLastReadRow = 113;
// Pass k of a root-offset table (row 12 + k) lands on coordinate row 7 + k:
// the NC program reaches the passes of rows 13 to 105 only.
inline constexpr int kRootOffsetLastNcRow = kRootOffsetFirstRow + kMaxNcPasses - 1;

// A saved job keeps the rough table (I:J) down to row 80 and the root
// table (G:H) down to row 33. The run refuses numbers below these rows
// within the rows it reads, so a job runs only the table it keeps.
inline constexpr int kRoughTableLastKeptRow = 80;
inline constexpr int kRootTableLastKeptRow = 33;

}  // namespace vel::singlecutter::table_rows
