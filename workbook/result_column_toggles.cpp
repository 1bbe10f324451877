// The curve switches of the hob generation chart. Pairs: see the header.
#include "workbook/result_column_toggles.h"

#include "host/model/sheet_cells.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/failure.h"
#include "workbook/sheet_protection.h"

namespace vel::workbook {

namespace {

constexpr int kHobGenerationSheet = model::sheet::kHobGeneration.documentType;
constexpr int kHobResultsSheet = model::sheet::kHobResults.documentType;
constexpr const char* kHobResultsSheetName = model::sheet::kHobResults.name;
constexpr const char* kPointTableChart = "グラフ 1";

namespace res = model::cells::hob_results;

constexpr double kShownWidth = 8.22;
constexpr double kHiddenWidth = 0;
constexpr double kSeriesWeight = 0.75;
constexpr int kDiagramOffThemeColor = 15;
constexpr int kSystemDash = 10;
constexpr int kSystemDot = 11;

bool pairShown(model::Worksheet& results, const char* firstColumn) {
  return results.columns(firstColumn)->columnWidth() != 0;
}

void setWidth(model::Worksheet& results, const char* address, double width) {
  results.range(address)->setColumnWidth(width);
}

// X:Y, through its row-3 switch; any width but 0 counts as shown.
void switchXY(model::Worksheet& results) {
  setWidth(results, res::kInvoluteSwitchCells, pairShown(results, res::kInvoluteColumn) ? kHiddenWidth : kShownWidth);
}

void activatePointTableChart() { application().activeSheet()->chartObject(kPointTableChart)->activate(); }

// Selects series `index` of the active chart; the selection's line format.
std::shared_ptr<model::LineFormat> selectSeriesLine(int index) {
  auto& app = application();
  app.activeChart()->fullSeries(index)->select();
  auto series = app.selectedSeries();
  if (!series) fail(ErrorNumber::ObjectRequired, "the selection is no chart series");
  return series->line();
}

void selectHomeCell(model::Worksheet& sheet) { sheet.range("A1")->select(); }

// One over-ball series: its colour, the dash where it has one, the weight.
struct OverBallStyle {
  int offset;  // from the first over-ball series
  int32_t color;
  int dash;  // 0: the dash style is left as it is
};
constexpr OverBallStyle kOverBallStyles[] = {
    {0, model::rgb(0, 145, 64), 0},
    {1, model::rgb(0, 149, 141), kSystemDash},
    {2, model::rgb(97, 193, 190), kSystemDot},
    {3, model::rgb(97, 193, 190), kSystemDash},
};

}  // namespace

ResultColumnToggleState& resultColumnToggleState() {
  return moduleState<ResultColumnToggleState>();
}

ModuleDescriptor resultColumnTogglesModule() {
  auto reset = [] { resultColumnToggleState() = ResultColumnToggleState{}; };
  return {"resultColumnToggles", nullptr, reset, reset};
}

void rememberActiveAndHobResultsSheets() {
  auto& group = resultColumnToggleState().singleCutterDiagram;
  group.rememberedSheetName = application().activeSheet()->name();
  group.hobResultsSheet = sheetNamed(kHobResultsSheetName);
}

void toggleHobResultColumnsXY() {
  rememberActiveAndHobResultsSheets();
  auto& group = resultColumnToggleState().singleCutterDiagram;
  auto results = group.hobResultsSheet;
  results->unprotect();
  switchXY(*results);
  results->protect();
  selectHomeCell(*sheetNamed(group.rememberedSheetName));
}

void rememberSheetAndUnprotectHobResults() {
  auto& group = resultColumnToggleState().hobGeneration;
  group.rememberedSheetName = application().activeSheet()->name();
  group.hobResultsSheet = documentSheet(kHobResultsSheet);
  group.hobResultsSheet->unprotect();
}

void toggleHobResultColumnsXYAndStyle() {
  rememberSheetAndUnprotectHobResults();
  auto& group = resultColumnToggleState().hobGeneration;
  auto results = group.hobResultsSheet;
  switchXY(*results);
  const TakenProtection chartSheet = takeProtection(application().activeSheet());
  chartSheet.sheet->unprotect();
  activatePointTableChart();
  selectSeriesLine(1)->setWeight(kSeriesWeight);
  protectAgain(*application().activeSheet(), chartSheet);
  results->protect();
  selectHomeCell(*sheetNamed(group.rememberedSheetName));
}

void toggleHobResultColumnsFG() {
  const TakenProtection chartSheet = takeProtection(application().activeSheet());
  chartSheet.sheet->unprotect();
  rememberSheetAndUnprotectHobResults();
  auto results = resultColumnToggleState().hobGeneration.hobResultsSheet;
  if (pairShown(*results, res::kDiagramColumn)) {
    setWidth(*results, res::kDiagramSwitchCells, kHiddenWidth);
    setWidth(*results, res::kGeneratedProfileSwitchCells, kShownWidth);
    activatePointTableChart();
    selectSeriesLine(1)->setForeColorTheme(kDiagramOffThemeColor);
  } else {
    setWidth(*results, res::kDiagramSwitchCells, kShownWidth);
    setWidth(*results, res::kGeneratedProfileSwitchCells, kHiddenWidth);
    // Ten columns: AJ:AK go with the over-ball curves.
    setWidth(*results, res::kOverBallAndNextSwitchCells, kHiddenWidth);
    activatePointTableChart();
    selectSeriesLine(1)->setWeight(kSeriesWeight);
  }
  results->protect();
  selectHomeCell(*documentSheet(kHobGenerationSheet));
  protectAgain(*application().activeSheet(), chartSheet);
}

void toggleHobResultColumnsAB() {
  // The active sheet's options, before the switch below unprotects it.
  const TakenProtection chartSheet = takeProtection(application().activeSheet());
  rememberSheetAndUnprotectHobResults();
  auto& group = resultColumnToggleState().hobGeneration;
  auto results = group.hobResultsSheet;
  if (pairShown(*results, res::kOverBallColumn)) {
    setWidth(*results, res::kOverBallSwitchCells, kHiddenWidth);
  } else {
    // With F:G shown the switch below hides the diagram and shows the
    // generated profile, whichever was on before.
    setWidth(*results, res::kDiagramSwitchCells, kShownWidth);
    toggleHobResultColumnsFG();
    results->unprotect();
    setWidth(*results, res::kOverBallSwitchCells, kShownWidth);
    // The over-ball series follow the series of X:Y when it is drawn.
    const int first = pairShown(*results, res::kInvoluteColumn) ? 9 : 8;
    application().activeSheet()->unprotect();
    activatePointTableChart();
    for (const OverBallStyle& s : kOverBallStyles) {
      auto line = selectSeriesLine(first + s.offset);
      line->setForeColorRgb(s.color);
      if (s.dash != 0) line->setDashStyle(s.dash);
      line->setWeight(kSeriesWeight);
    }
  }
  results->protect();
  selectHomeCell(*sheetNamed(group.rememberedSheetName));
  protectAgain(*application().activeSheet(), chartSheet);
}

}  // namespace vel::workbook
