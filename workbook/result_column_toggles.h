// The curve switches of the hob generation chart: column pairs of the hidden
// point-table sheet 計算結果（ホブ創成図） switched between width 0 (the chart
// leaves the curve out) and 8.22 (drawn), and the restyling of the chart's
// series that goes with them.
//
// Pairs: F:G the generation diagram, V:W the generated tooth profile, X:Y
// the involute of the finished thickness, AB:AI the four over-ball curves.
// A pair counts as shown when its first column's width is not 0.
#pragma once

#include <memory>
#include <string>

#include "host/model/model.h"
#include "host/runtime/run.h"

namespace vel::workbook {

// What one group of buttons remembers at the start of its toggles: the sheet
// to come back to and the point-table sheet.
struct RememberedSheets {
  std::string rememberedSheetName;
  std::shared_ptr<model::Worksheet> hobResultsSheet;
};

// The buttons of ｼﾝｸﾞﾙｶｯﾀｰ創成図 and those of ホブ創成図 keep their own.
struct ResultColumnToggleState {
  RememberedSheets singleCutterDiagram;
  RememberedSheets hobGeneration;
};
ResultColumnToggleState& resultColumnToggleState();
ModuleDescriptor resultColumnTogglesModule();

// ｼﾝｸﾞﾙｶｯﾀｰ創成図's group: the point-table sheet by its name.
void rememberActiveAndHobResultsSheets();
// X:Y switched; the active sheet's protection is left alone.
void toggleHobResultColumnsXY();

// ホブ創成図's group: the registered point-table sheet, unprotected.
void rememberSheetAndUnprotectHobResults();
// X:Y switched, series 1 of "グラフ 1" given weight 0.75.
void toggleHobResultColumnsXYAndStyle();
// Between the generation diagram (F:G) and the generated profile (V:W);
// turning the diagram on also hides the over-ball curves.
void toggleHobResultColumnsFG();
// The over-ball curves AB:AI; showing them shows the generated profile
// instead of the diagram and styles the four over-ball series.
void toggleHobResultColumnsAB();

}  // namespace vel::workbook
