// The commands of the single-cutter sheets: the five set-up runs, the
// clearing of their result blocks, the two modeless dialogs of sheet
// ｼﾝｸﾞﾙｶｯﾀｰ創成図 and that sheet's change handler for the process-order
// cells (row 4) and the gear-conversion switches (C32:E32). Also the two
// workbook-interface services they use: the navigation menu and the range
// intersection test.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "host/model/cell_blocks.h"
#include "host/model/model.h"
#include "host/runtime/run.h"
#include "host/runtime/value.h"

namespace vel::singlecutter {

// The createUserObject type number of the navigation menu.
inline constexpr int kNavigationMenuType = 5;

// What the last run command set; kept until endRun or tear-down.
struct RunCommandState {
  int16_t setupColumn = 0;       // input column on ｼﾝｸﾞﾙｶｯﾀｰ創成図
  int16_t resultColumn = 0;      // first column of the chart block on its result sheet
  int16_t coordinateColumn = 0;  // first column of the block on ｼﾝｸﾞﾙｶｯﾀｰ加工座標
  // The navigation menu's default instance: made on first use, forgotten
  // when the menu closes.
  std::shared_ptr<model::UserForm> navigationMenu;
};
RunCommandState& runCommandState();
void resetRunCommandState();
ModuleDescriptor runCommandsModule();

// Clear a set-up's old results, then run it with the orientation 90. The
// rough set-ups first refuse an empty root-offset X column.
void runFinishingSetup1();
void runFinishingSetup2();
void runFinishingSetup3();
void runRoughSetup1();
void runRoughSetup2();

// Each empties its result blocks with ClearContents, leaves the sheets
// protected, selects A1 (all but the last on ｼﾝｸﾞﾙｶｯﾀｰ創成図) and puts screen
// updating back as it was.
void clearFinishingSetup1();
void clearFinishingSetup2();
void clearFinishingSetup3();
void clearSetup1Flank1();
void clearSetup1Flank2();
void clearSetup2Flank1();
void clearSetup2Flank2();
void clearSetup3Flank1();
void clearSetup3Flank2();
void clearRoughSetup1();
void clearRoughSetup2();
// Selects no sheet and switches no event: the records database and the
// workbook interface call it from wherever the user is.
void clearAllSingleCutterResults();

// Show the dialogs modeless; the call returns with the dialog open.
void openNavigationMenu();
void openRoughPassPlacementDialog();
// The navigation menu's Initialize remembers the new menu as the default
// instance when none is remembered; its Terminate forgets it when it is the
// remembered one.
void onNavigationMenuInitialize(const Value& form);
void onNavigationMenuTerminate(const Value& form);

// True when the host's Intersect of the two ranges is a range.
bool isIntersecting(model::Range& a, model::Range& b);
// A change handler's target, to ask whether it meets cells of the handler's
// own sheet: a target of one area is compared by its address (read once, one
// host call), one of several areas through the host's Intersect.
class ChangedCells {
 public:
  explicit ChangedCells(model::Range& target);
  bool meet(model::Worksheet& sheet, const char* address);

 private:
  model::Range& target_;
  std::optional<model::CellArea> area_;
};

// The change event of ｼﾝｸﾞﾙｶｯﾀｰ創成図 with the changed cells.
void onSingleCutterDiagramSheetChange(model::Range& target);

// The range behind a host value (an entry argument); anything else fails.
std::shared_ptr<model::Range> rangeArgument(const Value& v);

}  // namespace vel::singlecutter
