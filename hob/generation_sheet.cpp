// Reading the hob of ホブ創成図. Numbers through the Double conversion (an
// empty cell is 0), switches as the cell's text.
#include "hob/generation_sheet.h"

#include <utility>

#include "host/runtime/convert.h"

namespace vel::hob::generation_sheet {

// The returned reader shares ownership of the sheet, so it may outlive the caller's pointer; each
// call reads the cell afresh.
CellReader cellsOf(std::shared_ptr<model::Worksheet> sheet) {
  return [sheet = std::move(sheet)](const char* address) { return sheet->range(address)->value(); };
}

void readHobRack(HobProfile& hob, double module, double pressureAngle, const CellReader& cell) {
  hob.Module = module;
  hob.PressureAngle = pressureAngle;
  // Fields are assigned one by one, so an exception from a read or conversion leaves the earlier
  // ones already changed.
  hob.Addendum = toDouble(cell(kAddendumCell));
  hob.Thickness = toDouble(cell(kThicknessCell));
  hob.WholeDepth = toDouble(cell(kWholeDepthCell));
  hob.TipRadius = toDouble(cell(kTipRadiusCell));
}

void readHobChamferAndProtuberance(HobProfile& hob, const CellReader& cell) {
  // Kept as text because computeHobGeneration compares it with kSwitchOn; any other text counts as
  // no chamfer there. The height and angle are read whatever the switch says.
  hob.Chamfer = toText(cell(kChamferCell));
  hob.ChamferHeight = toDouble(cell(kChamferHeightCell));
  hob.ChamferAngle = toDouble(cell(kChamferAngleCell));
  hob.Protuberance = toText(cell(kProtuberanceCell));
  hob.ProtuberanceAmount = toDouble(cell(kProtuberanceAmountCell));
  hob.ProtuberanceAngle = toDouble(cell(kProtuberanceAngleCell));
  hob.ProtuberanceHeight = toDouble(cell(kProtuberanceHeightCell));
}

}  // namespace vel::hob::generation_sheet
