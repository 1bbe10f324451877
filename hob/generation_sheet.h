// The sheet ホブ創成図: its cells (the gear and hob inputs, the summary the
// hob generation writes), and the reading of the hob its rack block
// describes. The hob generation run and the single-cutter paths read
// the sheet through these, so they read the same cells the same way.
//
// Units as the cells hold them: lengths in mm, angles in degrees.
#pragma once

#include <functional>
#include <memory>

#include "hob/hob_profile.h"
#include "host/model/model.h"
#include "host/model/sheet_cells.h"
#include "host/runtime/value.h"

namespace vel::hob::generation_sheet {

// The cells of the sheet (host/model/sheet_cells.h).
using namespace model::cells::hob_generation;

// Where a reading takes a cell's value from, by the cell's address: a given
// sheet, or the application's Range (the active sheet).
using CellReader = std::function<Value(const char* address)>;
CellReader cellsOf(std::shared_ptr<model::Worksheet> sheet);

// Sets the module and pressure angle given (the gear's, as C6 and C7 hold
// them), then the basic rack Addendum, Thickness, WholeDepth and TipRadius
// from C19:C22, in that order.
void readHobRack(HobProfile& hob, double module, double pressureAngle, const CellReader& cell);
// The chamfer and protuberance block C23:C29, in that order; the two
// switches as their texts.
void readHobChamferAndProtuberance(HobProfile& hob, const CellReader& cell);

}  // namespace vel::hob::generation_sheet
