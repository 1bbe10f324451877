// NC settings, path table and profile and bias corrections: what the program
// writers take from 調整&NCプログラム出力, 設定, ｼﾝｸﾞﾙｶｯﾀｰ創成図 and
// 歯形&ﾊﾞｲｱｽ修正. Lengths in mm, angles in degrees, corrections in µm.
#include "nc/nc_settings.h"

#include <optional>

#include "host/model/cell_blocks.h"
#include "host/model/model.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"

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

// Columns C, D, E, G, I of ｼﾝｸﾞﾙｶｯﾀｰ創成図: paths 1 to 5.
constexpr const char* kSetupColumns[] = {"C", "D", "E", "G", "I"};

}  // namespace

void readNcSettings() {
  NcState& st = ncState();
  NcSettings& s = st.settings;

  documentSheet(kAdjustmentSheetType)->select();
  // Read from the active sheet, C4:O29 at once, and taken in this order: a
  // cell that is no number stops the run there and leaves the values taken
  // before it stored.
  const model::CellBlock adjustment(*application().activeSheet(), 4, 3, 29, 15);
  auto activeCell = [&](const char* address) { return adjustment.at(address); };
  auto activeNumber = [&](const char* address) { return toDouble(adjustment.at(address)); };
  auto activeText = [&](const char* address) { return toText(adjustment.at(address)); };
  s.programTitle = activeText("C27");
  s.numberOfTeeth = activeNumber("O5");
  s.outsideDiameter = activeNumber("O10");
  s.lead = activeNumber("O11");
  s.zPositionPlus = activeNumber("C7");
  s.zPositionMinus = activeNumber("C8");
  s.xAdjustCoefficient = activeNumber("O22");
  s.yAdjustCoefficient = activeNumber("O23");
  s.crowningRadiusLeft = activeNumber("G15");
  s.crowningXAdjustLeft = activeNumber("G16");
  s.crowningRadiusRight = activeNumber("G17");
  s.crowningXAdjustRight = activeNumber("G18");
  s.leadLeft = activeNumber("G19");
  s.leadCAdjustLeft = activeNumber("G20");
  s.leadRight = activeNumber("G21");
  s.leadCAdjustRight = activeNumber("G22");
  s.pressureAngleAdjustLeft = activeNumber("G25");
  s.pressureAngleAdjustRight = activeNumber("G26");
  s.helixAngle = activeNumber("O26");
  s.cutterDiameter = activeNumber("O16");
  s.mainProgramNumber = activeText("F4");
  s.g100ProgramNumber = activeText("F5");
  s.g65ProgramNumber = activeText("F6");
  s.uvWordValue = activeNumber("J4");
  s.hWordValue = activeNumber("J5");
  s.coolant = activeText("J6");
  s.centreNumber = activeCell("J7");
  s.wWordValue = activeNumber("C5");
  s.g627Value = activeNumber("G29");

  // 設定 C4:L40 and ｼﾝｸﾞﾙｶｯﾀｰ創成図 C4:I25 are read at once too.
  const model::CellBlock settings(*sheetNamed(kSettingsSheetName), 4, 3, 40, 12);
  for (int k = 1; k <= kMaxPaths; ++k)
    st.sheetPathNames[k] = toText(settings.at("C" + std::to_string(k + 3)));
  st.callWords.g4 = callWordOf(toText(settings.at("G4")));
  st.callWords.g5 = callWordOf(toText(settings.at("G5")));
  st.callWords.g6 = callWordOf(toText(settings.at("G6")));
  st.callWords.g7 = callWordOf(toText(settings.at("G7")));
  st.callWords.g8 = callWordOf(toText(settings.at("G8")));
  st.callWords.g12 = callWordOf(toText(settings.at("G12")));
  for (int k = 0; k < kMacroNameCount; ++k)
    st.macroNames[k] = toText(settings.at("L" + std::to_string(k + 5)));

  // The used paths sorted by processing order.
  st.pathCount = 0;
  const model::CellBlock setup(*sheetNamed(kSetupSheetName), 4, 3, 25, 9);
  for (int order = 1; order <= kMaxPaths; ++order) {
    for (int col = 0; col < 5; ++col) {
      const std::string c = kSetupColumns[col];
      const auto v = comparableNumber(setup.at(c + "4"));
      if (!v || *v != order) continue;
      const int k = ++st.pathCount;
      st.pathNumber[k] = static_cast<int16_t>(col + 1);
      st.pathName[k] = st.sheetPathNames[col + 1];
      st.pathSpindleSpeed[k] = toDouble(setup.at(c + "5"));
      st.pathFeed[k] = toDouble(setup.at(c + "6"));
      if (col == 0) {
        st.semiTopSpeed = toDouble(setup.at("C5"));
        st.semiTopFeed = toDouble(setup.at("C6"));
      }
    }
  }

  st.semiTopEnabled = true;
  const auto c4 = comparableNumber(setup.at("C4"));
  if (c4 && *c4 < 1) st.semiTopEnabled = false;
  const Value c25 = setup.at("C25");
  if (!(c25.isText() && c25.rawText() == "あり")) st.semiTopEnabled = false;
  // C4 can switch the semi-top section on without path 1 being taken (a
  // value such as 1.5 or 7); its speed and feed must then still be C5 and C6,
  // not what an earlier run left.
  if (st.semiTopEnabled) {
    st.semiTopSpeed = toDouble(setup.at("C5"));
    st.semiTopFeed = toDouble(setup.at("C6"));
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
  refuse("処理を中止します。", "「" + std::string(kCorrectionSheetName) + "」のシートに修正量を入力後、再度執行して下さい", model::kMsgOkStop);
}

void readProfileBiasCorrections() {
  NcState& st = ncState();
  auto sheet = sheetNamed(kCorrectionSheetName);
  const int n = st.pointCount;
  st.leftFlankCorrections.assign(n + 1, 0.0);
  st.rightFlankCorrections.assign(n + 1, 0.0);
  if (n < 1) return;
  // H and I from row 6, one row per point, read at once.
  const model::CellBlock amounts(*sheet, 6, 8, n + 5, 9);
  for (int i = 1; i <= n; ++i) {
    st.leftFlankCorrections[i] = toDouble(amounts.at(i + 5, 8));
    st.rightFlankCorrections[i] = toDouble(amounts.at(i + 5, 9));
  }
}

}  // namespace vel::nc
