// The main NC program and the create command. Spindle speeds in 1/min, feeds
// in mm/min, lengths in mm, angles in degrees; the texts are the control's
// words and comments, spelled as the machine's programs have them.
#include "nc/main_nc_program.h"

#include "host/model/cell_blocks.h"
#include "host/model/model.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "nc/g100_g65_programs.h"
#include "nc/nc_number_text.h"
#include "nc/nc_path_points.h"
#include "nc/nc_settings.h"

namespace vel::nc {

namespace {

constexpr int kProgramColumn = 2;     // column B
constexpr int kFirstSectionRow = 34;  // the row before the first "N" line
constexpr int16_t kSemiTopPath = 6;

std::string fmt(double v, const char* pattern) { return formatNumber(v, pattern); }

// The program sheet has no change handler, so lines that follow one another
// go in one write.
void writeLines(model::Worksheet& sheet, int firstRow, const std::vector<std::string>& lines) {
  model::writeColumnTexts(sheet, firstRow, kProgramColumn, lines);
}

int16_t advance(int16_t row, int by) { return toInt16(static_cast<double>(row) + by); }

// Loads every path the program will write, so that a path that was not
// computed, or that has more passes than the program can take, is refused
// before the first line: never a half program that the file export could
// take for a whole one.
void loadEveryPath(const NcState& st) {
  for (int k = 1; k <= st.pathCount; ++k) loadPathPoints(st.pathNumber[k]);
  if (st.semiTopEnabled) loadPathPoints(kSemiTopPath);
}

}  // namespace

std::vector<std::pair<int, std::string>> mainProgramHeader(const NcState& st) {
  const NcSettings& s = st.settings;
  const auto& n = st.macroNames;
  const CallWords& cw = st.callWords;
  return {
      {3, s.mainProgramNumber + "(" + s.programTitle + ")"},
      {4, "M98" + cw.g7 + "(BEGINING OF PROGRAM)"},
      {5, n[0] + "=" + plainNumberText(s.numberOfTeeth) + "(NUMBER OF TEETH)"},
      {6, n[1] + "=" + fmt(s.outsideDiameter, "0.000") + "(OUTSIDE DIAMETER)"},
      {7, n[2] + "=" + fmt(s.lead, "0.0000") + "(LEAD SPUR=0 LH=+ RH=-)"},
      {8, n[3] + "=" + fmt(s.zPositionPlus, "0.0") + "(Z POSITION +)"},
      {9, n[4] + "=" + fmt(s.zPositionMinus, "0.0") + "(Z POSITION -) "},
      {10, n[5] + "=0.000(AXIS NORMAL ADDENDUM MODIFICATION ADUSTMENT AMOUNT) "},
      {11, n[6] + "=" + fmt(s.xAdjustCoefficient, "0.0000") + "(X ADUSTMENT COEFFICIENT)"},
      {12, n[7] + "=" + fmt(s.yAdjustCoefficient, "0.0000") + "(Y ADUSTMENT COEFFICIENT)"},
      {13, n[8] + "=0.000(C ADUSTMENT AMOUNT)"},
      {14, n[17] + "=" + fmt(s.crowningRadiusLeft, "0.0000") + "(CROWNING RADIUS LEFT)"},
      {15, n[18] + "=" + fmt(s.crowningXAdjustLeft, "0.0000") + "(CROWNING X  ADUSTMENT LEFT)"},
      {16, n[19] + "=" + fmt(s.crowningRadiusRight, "0.0000") + "(CROWNING RADIUS RIGHT)"},
      {17, n[20] + "=" + fmt(s.crowningXAdjustRight, "0.0000") + "(CROWNING X  ADUSTMENT RIGHT)"},
      {18, n[21] + "=" + fmt(s.leadLeft, "0.0000") + "(LEAD LEFT LH=+ RH=-)"},
      {19, n[22] + "=" + fmt(s.leadCAdjustLeft, "0.0000") + "(LEAD C ADUSTMENT LEFT)"},
      {20, n[23] + "=" + fmt(s.leadRight, "0.0000") + "(LEAD RIGHT LH=+ RH=-) "},
      {21, n[24] + "=" + fmt(s.leadCAdjustRight, "0.0000") + "(LEAD C ADUSTMENT RIGHT) "},
      {22, n[25] + "=" + fmt(s.pressureAngleAdjustLeft, "0.0000") + "(PRESSURE ANGLE ADUSTMENT LEFT)"},
      {23, n[26] + "=" + fmt(s.pressureAngleAdjustRight, "0.0000") + "(PRESSURE ANGLE ADUSTMENT RIGHT)"},
      {24, ""},
      {25, n[30] + "=" + plainNumberText(1) + "(START NUNBER TOOTH)"},
      {26, n[31] + "=-" + plainNumberText(s.numberOfTeeth) +
               "(PROCESSING NUMBER OF TEETH   - =PITCH STABILIZATION ON )"},
      {27, n[32] + "=" + fmt(s.helixAngle, "0.000") + "(HELICAL ANGLE) "},
      {28, n[33] + "=" + fmt(s.cutterDiameter, "0.000") + "(DISK CUTTER DIA) "},
      {29, ""},
      {30, "M98" + cw.g8 + "(PRECALCULATION) "},
      {31, "M01"},
      {32, ""},
      {33, "GOTO1"},
  };
}

std::vector<std::string> sectionOpening(const NcState& st, int counter, const std::string& title,
                                        double spindleSpeed, double feed) {
  const auto& n = st.macroNames;
  return {
      "N" + plainNumberText(counter),
      n[35] + "=" + plainNumberText(counter) + "(PROCESS COUNTER)",
      title,
      "S" + fmt(spindleSpeed, "0") + "M03" + "(CUTTER RPM) ",
      n[16] + "=" + fmt(feed, "0") + "(FEED MM/MIN)",
  };
}

namespace {

// Column B from the module state, with every path already loaded once.
void writeMainProgramLines() {
  NcState& st = ncState();
  auto sheet = sheetNamed(kProgramSheetName);
  std::vector<std::pair<int, Value>> header;
  for (const auto& [row, text] : mainProgramHeader(st)) header.emplace_back(row, Value::text(text));
  model::writeColumnRuns(*sheet, kProgramColumn, header);

  st.ncOutputRow = kFirstSectionRow;
  st.processCounter = 1;
  const int16_t sections = st.pathCount;
  while (st.processCounter <= sections) {
    const int k = st.processCounter;
    const auto lines =
        sectionOpening(st, k, "(" + st.pathName[k] + ")", st.pathSpindleSpeed[k], st.pathFeed[k]);
    writeLines(*sheet, st.ncOutputRow + 1, lines);
    st.ncOutputRow = advance(st.ncOutputRow, 7);
    writePathBody(st.pathNumber[k]);
    writeLines(*sheet, st.ncOutputRow, {"M01"});
    st.ncOutputRow = advance(st.ncOutputRow, 1);
    st.processCounter = advance(st.processCounter, 1);
  }

  if (st.semiTopEnabled) {
    const int n = st.pathCount + 1;
    const auto lines =
        sectionOpening(st, n, "(SEMI-TOP ADJUST DEFAULT VALUE -2.0)", st.semiTopSpeed, st.semiTopFeed);
    writeLines(*sheet, st.ncOutputRow + 1, lines);
    st.ncOutputRow = advance(st.ncOutputRow, 7);
    writePathBody(kSemiTopPath);
    writeLines(*sheet, st.ncOutputRow, {"M01"});
    st.ncOutputRow = advance(st.ncOutputRow, 1);
  }

  writeLines(*sheet, st.ncOutputRow + 1, {"M98" + st.callWords.g12 + "(END OF PROGRAM)", "M99"});
}

}  // namespace

void writeMainNcProgram() {
  loadEveryPath(ncState());
  writeMainProgramLines();
}

void createNcPrograms() {
  NcState& st = ncState();
  st.profileBiasCorrectionOn = false;
  // Cleared first: whatever stops the run then leaves no program, neither
  // the earlier job's nor a part of this one, that the file export could
  // write. Everything that can refuse runs before the first line.
  auto sheet = sheetNamed(kProgramSheetName);
  sheet->unprotect();
  sheet->range("B1: F10000 ")->clearContents();
  readNcSettings();
  loadEveryPath(st);
  requireUsableProgramNumbers(st.settings);
  writeMainProgramLines();
  writeG100Program();
  writeG65Program();
  sheet->setVisible(model::kSheetVisible);
  sheet->select();
  application().activeSheet()->range("A1")->select();
}

}  // namespace vel::nc
