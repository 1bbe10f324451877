// Loading a stored job back into the input sheets: the record header of the
// database sheet, the gear and hob inputs, the single cutter and its tool
// list entry, the machining paths, the rough placement settings and the NC
// output settings; then the hob generation is recalculated and every
// single-cutter result cleared.
#pragma once

namespace vel::records {

// Restores the job of the selected list row, after offering to save the
// current one; ends with ホブ創成図 selected.
void loadSelectedRecord();

}  // namespace vel::records
