// NC settings, path table and profile and bias corrections: what the program
// writers take from 調整&NCプログラム出力, 設定, ｼﾝｸﾞﾙｶｯﾀｰ創成図 and
// 歯形&ﾊﾞｲｱｽ修正. Lengths in mm, angles in degrees, corrections in µm.
#include "nc/nc_settings.h"

#include <optional>

#include "host/model/cell_blocks.h"
#include "host/model/model.h"
#include "host/model/sheet_cells.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "singlecutter/single_cutter_inputs.h"

namespace vel::nc {

// ---- pure parts -------------------------------------------------------------

std::string callWordOf(const std::string& cellText) {
  std::string out = cellText;
  for (char& c : out)
    if (c == 'O') c = 'P';
  return out;
}

namespace {

// A cell value as the host compares it with a number: numbers, Booleans and
// empty cells numerically, a text only when it reads as a number (any other
// text is never equal to a number and never below one). Error values fail.
std::optional<double> comparableNumber(const Value& v) {
  if (v.isText()) return parseNumber(v.rawText());
  return toDouble(v);
}

}  // namespace

// ---- module arrays ----------------------------------------------------------

void initNcModuleArrays() {
  // The fixed arrays are part of the state itself; creating them means
  // starting from cleared elements and empty correction arrays.
  resetNcState();
}

// ---- reading the settings ---------------------------------------------------

namespace {

namespace out = model::cells::nc_output;
namespace set = model::cells::settings;
namespace setup_column = model::cells::single_cutter_diagram::column;
namespace setup_row = model::cells::single_cutter_diagram::row;

// The set-up columns of ｼﾝｸﾞﾙｶｯﾀｰ創成図 of paths 1 to 5.
constexpr int kSetupColumns[] = {setup_column::kFinishing1, setup_column::kFinishing2,
                                 setup_column::kFinishing3, setup_column::kRough1, setup_column::kRough2};

}  // namespace

void readNcSettings() {
  NcState& st = ncState();
  NcSettings& s = st.settings;

  documentSheet(kAdjustmentSheetType)->select();
  // Read from the active sheet, C4:O29 at once, and taken in this order: a
  // cell that is no number stops the run there and leaves the values taken
  // before it stored.
  const model::CellBlock adjustment(*application().activeSheet(), out::kSettingsFirstRow,
                                    out::kSettingsFirstColumn, out::kSettingsLastRow,
                                    out::kSettingsLastColumn);
  auto activeCell = [&](const char* address) { return adjustment.at(address); };
  auto activeNumber = [&](const char* address) { return toDouble(adjustment.at(address)); };
  auto activeText = [&](const char* address) { return toText(adjustment.at(address)); };
  s.programTitle = activeText(out::kProgramTitleCell);
  s.numberOfTeeth = activeNumber(out::kTeethCell);
  s.outsideDiameter = activeNumber(out::kOutsideDiameterCell);
  s.lead = activeNumber(out::kLeadCell);
  s.zPositionPlus = activeNumber(out::kZPositionPlusCell);
  s.zPositionMinus = activeNumber(out::kZPositionMinusCell);
  s.xAdjustCoefficient = activeNumber(out::kXAdjustCoefficientCell);
  s.yAdjustCoefficient = activeNumber(out::kYAdjustCoefficientCell);
  s.crowningRadiusLeft = activeNumber(out::kCrowningRadiusLeftCell);
  s.crowningXAdjustLeft = activeNumber(out::kCrowningXAdjustLeftCell);
  s.crowningRadiusRight = activeNumber(out::kCrowningRadiusRightCell);
  s.crowningXAdjustRight = activeNumber(out::kCrowningXAdjustRightCell);
  s.leadLeft = activeNumber(out::kLeadLeftCell);
  s.leadCAdjustLeft = activeNumber(out::kLeadCAdjustLeftCell);
  s.leadRight = activeNumber(out::kLeadRightCell);
  s.leadCAdjustRight = activeNumber(out::kLeadCAdjustRightCell);
  s.pressureAngleAdjustLeft = activeNumber(out::kPressureAngleAdjustLeftCell);
  s.pressureAngleAdjustRight = activeNumber(out::kPressureAngleAdjustRightCell);
  s.helixAngle = activeNumber(out::kHelixAngleCell);
  s.cutterDiameter = activeNumber(out::kCutterDiameterCell);
  s.mainProgramNumber = activeText(out::kMainProgramNumberCell);
  s.g100ProgramNumber = activeText(out::kG100ProgramNumberCell);
  s.g65ProgramNumber = activeText(out::kG65ProgramNumberCell);
  s.uvWordValue = activeNumber(out::kUvWordCell);
  s.hWordValue = activeNumber(out::kHWordCell);
  s.coolant = activeText(out::kCoolantCell);
  s.centreNumber = activeCell(out::kCentreNumberCell);
  s.wWordValue = activeNumber(out::kWWordCell);
  s.g627Value = activeNumber(out::kG627Cell);

  // 設定 C4:L40 and ｼﾝｸﾞﾙｶｯﾀｰ創成図 C4:I25 are read at once too.
  const model::CellBlock settings(*sheetNamed(kSettingsSheetName), set::kNcBlockFirstRow,
                                  set::kNcBlockFirstColumn, set::kNcBlockLastRow, set::kNcBlockLastColumn);
  for (int k = 1; k <= kMaxPaths; ++k)
    st.sheetPathNames[k] = toText(settings.at(set::kPathNameFirstRow + k - 1, set::kPathNameColumn));
  st.callWords.g4 = callWordOf(toText(settings.at(set::kCallWordG4Cell)));
  st.callWords.g5 = callWordOf(toText(settings.at(set::kCallWordG5Cell)));
  st.callWords.g6 = callWordOf(toText(settings.at(set::kCallWordG6Cell)));
  st.callWords.g7 = callWordOf(toText(settings.at(set::kCallWordG7Cell)));
  st.callWords.g8 = callWordOf(toText(settings.at(set::kCallWordG8Cell)));
  st.callWords.g12 = callWordOf(toText(settings.at(set::kCallWordG12Cell)));
  for (int k = 0; k < kMacroNameCount; ++k)
    st.macroNames[k] = toText(settings.at(set::kMacroNameFirstRow + k, set::kMacroNameColumn));

  // The used paths sorted by processing order.
  st.pathCount = 0;
  // ｼﾝｸﾞﾙｶｯﾀｰ創成図 C4:I25: the processing order down to the chamfer switch.
  const model::CellBlock setup(*sheetNamed(kSetupSheetName), setup_row::kProcessOrder,
                               setup_column::kFinishing1, setup_row::kChamferSwitch, setup_column::kRough2);
  constexpr int kSemiTop = setup_column::kFinishing1;  // path 1's column
  for (int order = 1; order <= kMaxPaths; ++order) {
    for (int col = 0; col < 5; ++col) {
      const int c = kSetupColumns[col];
      const auto v = comparableNumber(setup.at(setup_row::kProcessOrder, c));
      if (!v || *v != order) continue;
      const int k = ++st.pathCount;
      st.pathNumber[k] = static_cast<int16_t>(col + 1);
      st.pathName[k] = st.sheetPathNames[col + 1];
      st.pathSpindleSpeed[k] = toDouble(setup.at(setup_row::kSpindleSpeed, c));
      st.pathFeed[k] = toDouble(setup.at(setup_row::kFeed, c));
      if (col == 0) {
        st.semiTopSpeed = toDouble(setup.at(setup_row::kSpindleSpeed, kSemiTop));
        st.semiTopFeed = toDouble(setup.at(setup_row::kFeed, kSemiTop));
      }
    }
  }

  st.semiTopEnabled = true;
  const auto order = comparableNumber(setup.at(setup_row::kProcessOrder, kSemiTop));
  if (order && *order < 1) st.semiTopEnabled = false;
  const Value chamfer = setup.at(setup_row::kChamferSwitch, kSemiTop);
  if (!(chamfer.isText() && chamfer.rawText() == singlecutter::kSwitchOn)) st.semiTopEnabled = false;
  // C4 can switch the semi-top section on without path 1 being taken (a
  // value such as 1.5 or 7); its speed and feed must then still be C5 and C6,
  // not what an earlier run left.
  if (st.semiTopEnabled) {
    st.semiTopSpeed = toDouble(setup.at(setup_row::kSpindleSpeed, kSemiTop));
    st.semiTopFeed = toDouble(setup.at(setup_row::kFeed, kSemiTop));
  }
}

void confirmProfileBiasCorrection() {
  NcState& st = ncState();
  st.profileBiasCorrectionOn = false;
  if (msgBox("歯形&ﾊﾞｲｱｽ修正を実施しますか？", model::kMsgYesNoQuestion, std::string("上書きの確認")) !=
      model::kAnswerYes)
    return;
  if (msgBox("歯形&ﾊﾞｲｱｽ修正量は入力済ですか？", model::kMsgYesNoQuestion, std::string("修正量入力済確認")) ==
      model::kAnswerYes) {
    st.profileBiasCorrectionOn = true;
    return;
  }
  refuse("処理を中止します。",
         "「" + std::string(kCorrectionSheetName) + "」のシートに修正量を入力後、再度執行して下さい",
         model::kMsgOkStop);
}

void readProfileBiasCorrections() {
  NcState& st = ncState();
  auto sheet = sheetNamed(kCorrectionSheetName);
  const int n = st.pointCount;
  st.leftFlankCorrections.assign(n + 1, 0.0);
  st.rightFlankCorrections.assign(n + 1, 0.0);
  if (n < 1) return;
  // H and I from row 6, one row per point, read at once.
  constexpr int kFirstRow = 6, kLeftFlankColumn = 8, kRightFlankColumn = 9;
  const model::CellBlock amounts(*sheet, kFirstRow, kLeftFlankColumn, kFirstRow + n - 1, kRightFlankColumn);
  for (int i = 1; i <= n; ++i) {
    st.leftFlankCorrections[i] = toDouble(amounts.at(kFirstRow + i - 1, kLeftFlankColumn));
    st.rightFlankCorrections[i] = toDouble(amounts.at(kFirstRow + i - 1, kRightFlankColumn));
  }
}

}  // namespace vel::nc
