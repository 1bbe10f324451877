// G100 and G65 programs of NCﾌﾟﾛｸﾞﾗﾑ (columns D and F, from row 3).
//
// Plain numbers are joined without a pattern but never with an exponent
// (plainNumberText); patterned numbers go through formatNumber ("0.000", "0").
// Lengths in mm, angles in degrees, the spindle speed in 1/min.
#include "nc/g100_g65_programs.h"

#include <cstdint>

#include "host/model/cell_blocks.h"
#include "host/model/model.h"
#include "host/model/sheet_cells.h"
#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "host/runtime/run.h"
#include "nc/nc_address_words.h"
#include "nc/nc_number_text.h"

namespace vel::nc {

namespace {

constexpr int kFirstRow = 3;
constexpr int kG100Column = 4;  // D
constexpr int kG65Column = 6;   // F
constexpr const char* kNoCentre = "使用しない";

constexpr const char* kCancelled = "処理を中止します。";

// The whole-number word the G100 block makes of a program number cell: its
// O-number less `offset`. A cell without an "O" word, with a sign or point
// alone after it, or beyond 32 bits fails the conversion.
int32_t programNumberWord(const std::string& cellText, double offset) {
  return toInt32(toDouble(getNcWordValue(cellText, "O")) - offset);
}

bool isUsableProgramNumber(const std::string& cellText, double offset) {
  try {
    programNumberWord(cellText, offset);
    return true;
  } catch (const Failure&) {
    return false;
  }
}

// J7 joined as the default conversion would: a number plain, a text as it is,
// an empty cell as nothing.
std::string centreNumberText(const Value& v) {
  if (v.isNumeric()) return plainNumberText(toDouble(v));
  return toText(v);
}

bool hasCentreLine(const Value& v) { return !(v.isText() && v.rawText() == kNoCentre); }

// The program sheet has no change handler: the lines go in one write.
void writeColumn(int column, const std::vector<std::string>& lines) {
  model::writeColumnTexts(*sheetNamed(kProgramSheetName), kFirstRow, column, lines);
}

}  // namespace

std::vector<std::string> g100ProgramLines(const NcState& st) {
  const NcSettings& s = st.settings;
  const int32_t q = programNumberWord(s.g100ProgramNumber, 0);
  const int32_t t = programNumberWord(s.g65ProgramNumber, 7000);
  const int32_t j = programNumberWord(s.mainProgramNumber, 70000);

  // With no path in the table, entry 1 may still hold an earlier run's
  // speed; the R word then carries 0, the start-up value.
  const double speed = st.pathCount > 0 ? st.pathSpindleSpeed[1] : 0.0;

  std::vector<std::string> lines;
  lines.push_back(s.g100ProgramNumber + "(" + s.programTitle + ")");
  if (hasCentreLine(s.centreNumber))
    lines.push_back("#130=" + centreNumberText(s.centreNumber) + "(CENTER NO)");
  lines.push_back("#627=" + formatNumber(s.g627Value, "0.000"));
  lines.push_back("#106=" + formatNumber(-s.lead, "0.000"));
  lines.push_back("G100Q" + std::to_string(q) + "M0" + "Z" + plainNumberText(s.numberOfTeeth) + "D" +
                  formatNumber(s.outsideDiameter, "0.000") + "I0" + "B" +
                  formatNumber(s.helixAngle, "0.000") + "W" + plainNumberText(s.wWordValue) + "R" +
                  formatNumber(speed, "0") + "F1" + "H" + plainNumberText(s.hWordValue) + "T" +
                  std::to_string(t) + "J" + std::to_string(j) + "X15.0K0");
  lines.push_back("M30");
  return lines;
}

std::vector<std::string> g65ProgramLines(const NcState& st) {
  const NcSettings& s = st.settings;
  std::vector<std::string> lines;
  lines.push_back(s.g65ProgramNumber + "(" + s.programTitle + ")");
  if (s.coolant == "WET")
    lines.push_back("#110=2(1 DRY 2 WET)");
  else if (s.coolant == "DRY")
    lines.push_back("#110=1(1 DRY 2 WET)");
  const std::string uv = plainNumberText(s.uvWordValue);
  lines.push_back("G65P9000M0A0J0" + std::string("D") + plainNumberText(s.cutterDiameter) + "C0H10" + "U" +
                  uv + "V" + uv + "W0");
  lines.push_back("M99");
  return lines;
}

void requireUsableProgramNumbers(const NcSettings& s) {
  const struct {
    const char* cell;
    const std::string& text;
    double offset;
  } numbers[] = {{model::cells::nc_output::kMainProgramNumberCell, s.mainProgramNumber, 70000},
                 {model::cells::nc_output::kG100ProgramNumberCell, s.g100ProgramNumber, 0},
                 {model::cells::nc_output::kG65ProgramNumberCell, s.g65ProgramNumber, 7000}};
  std::string cells;
  for (const auto& n : numbers)
    if (!isUsableProgramNumber(n.text, n.offset)) cells += (cells.empty() ? "" : "、") + std::string(n.cell);
  if (cells.empty()) return;
  refuse(std::string(kAdjustmentSheetName) + " の " + cells + " のプログラム番号（O と数字）が読めません。",
         kCancelled, model::kMsgOkStop);
}

void writeG100Program() {
  NcState& st = ncState();
  requireUsableProgramNumbers(st.settings);
  const auto lines = g100ProgramLines(st);
  st.processCounter = hasCentreLine(st.settings.centreNumber) ? 5 : 4;
  writeColumn(kG100Column, lines);
}

void writeG65Program() { writeColumn(kG65Column, g65ProgramLines(ncState())); }

}  // namespace vel::nc
