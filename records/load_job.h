// Loading a stored job back into the input sheets: the record header of the
// database sheet, the gear and hob inputs, the single cutter and its tool
// list entry, the machining paths, the rough placement settings and the NC
// output settings; then the hob generation is recalculated and every
// single-cutter result cleared.
#pragma once

#include <string>
#include <vector>

namespace vel::records {

// The text split at every ","; an empty text gives one empty piece.
std::vector<std::string> splitPieces(const std::string& joined);

// Restores the job of the selected list row, after offering to save the
// current one; ends with ホブ創成図 selected.
void loadSelectedRecord();

}  // namespace vel::records
