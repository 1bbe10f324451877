// The workbook template of the stand-in host: the sheets of the gear
// machining workbook with their document type numbers, the input cells the
// user types into (unlocked on protected sheets), the charts, the embedded
// controls, the stored-records table and the sheets' own formulas.
#include <filesystem>

#include "host/abi/documents.h"
#include "host/model/sheet_cells.h"
#include "hostsim/charts.h"
#include "hostsim/forms.h"
#include "hostsim/paths.h"
#include "hostsim/workbook.h"

namespace vel::hostsim {

namespace {

// Sheets the user does not see while working (result and companion sheets
// are shown by the commands that need them).
constexpr const char* kHiddenAtStart[] = {
    model::sheet::kHobResults.name,
    model::sheet::kToothChart.name,
    model::sheet::kRoughChart.name,
    model::sheet::kProfileDrawing.name,
};

// Input cells written by the user, or by commands without unprotecting.
struct UnlockedCells {
  const char* sheet;
  const char* address;
};
constexpr UnlockedCells kUnlocked[] = {
    {model::sheet::kHobGeneration.name, model::cells::hob_generation::kInputCells},
    {model::sheet::kHobProfile.name, model::cells::hob_profile::kInputCells},
    {model::sheet::kSingleCutterDiagram.name, model::cells::single_cutter_diagram::kInputCells},
    {model::sheet::kToothThickness.name, model::cells::tooth_thickness::kInputCells},
    {model::sheet::kNcOutput.name, model::cells::nc_output::kInputCells},
    {model::sheet::kShiftDesign.name, model::cells::shift_design::kInputCells},
    {model::sheet::kDatabase.name, "B14:N14"},
};

struct ChartRow {
  const char* sheet;
  const char* name;  // chart objects in index order
};
// Chart object 1 of ホブ創成図 is the hob generation chart, scaled by the
// axis commands; its second, the chart of the point tables, is styled by the
// column toggles.
constexpr ChartRow kCharts[] = {
    {model::sheet::kHobGeneration.name, "グラフ 2"},
    {model::sheet::kHobGeneration.name, "グラフ 1"},
    {model::sheet::kSingleCutterDiagram.name, "グラフ 1"},
    {model::sheet::kSingleCutterDiagram.name, "グラフ 2"},
    {model::sheet::kHobProfile.name, "グラフ 1"},
    {model::sheet::kZoomCheck.name, "グラフ 1"},
    {model::sheet::kToothChart.name, "グラフ 1"},
    {model::sheet::kToothChart.name, "グラフ 2"},
    {model::sheet::kRoughChart.name, "グラフ 1"},
};
constexpr int kSeriesPerChart = 20;

// Header of the stored-records table (row 13, columns B to N).
constexpr const char* kRecordHeaders[] = {"ID",     "作成日",   "更新日時", "製番", "客先名",
                                          "品名",   "品番",     "コメント", "歯数", "モジュール",
                                          "圧力角", "ねじれ角", "ツール名"};

}  // namespace

std::shared_ptr<Workbook> makeStandardWorkbook(const std::string& folder) {
  const std::string path = folder.empty() ? utf8Text(std::filesystem::current_path()) : folder;
  auto wb = Workbook::create("VEL-T.xlsm", path);
  for (const auto& s : abi::kWorkbookSheets) wb->addSheet(s.name, s.documentType);
  for (const auto& u : kUnlocked) wb->sheet(u.sheet)->setUnlocked(u.address);
  for (const auto& c : kCharts) wb->sheet(c.sheet)->addChartObject(c.name, kSeriesPerChart);
  wb->sheet(model::sheet::kHobGeneration.name)->addControl("CommandButton_obdOnOff");
  addTemplateFormulas(*wb);

  auto db = wb->sheet(model::sheet::kDatabase.name);
  for (int k = 0; k < 13; ++k) db->put(13, 2 + k, Value::text(kRecordHeaders[k]));
  db->addListObject("保管データ", 13, 2, 14, 1);

  // Every sheet starts protected without a password; the records sheet with
  // the list protection that allows filtering, sorting and row and column
  // formatting.
  for (const auto& s : wb->sheets()) {
    if (s->name() == model::sheet::kDatabase.name)
      s->protect({true, true, true, true});
    else
      s->protect();
  }
  for (const char* name : kHiddenAtStart) wb->sheet(name)->setVisible(model::kSheetHidden);
  wb->app().log().clear();
  return wb;
}

}  // namespace vel::hostsim
