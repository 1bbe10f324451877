// The exact areas of the twelve clear routines. Every corner of every area
// that any routine clears, and the cells just left of, right of and above
// it, hold a value on all three result sheets; each routine must then empty
// exactly the probes inside its own areas and leave every other one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "tests/singlecutter/cutter_workbook.h"

namespace vel::singlecutter {
namespace {

constexpr const char* kTooth = model::sheet::kToothChart.name;
constexpr const char* kRough = model::sheet::kRoughChart.name;
constexpr const char* kCoords = model::sheet::kMachiningCoordinates.name;
const char* const kSheets[] = {kTooth, kRough, kCoords};

struct Area {
  int top, left, bottom, right;
  bool contains(int r, int c) const { return r >= top && r <= bottom && c >= left && c <= right; }
};

int columnNumber(const std::string& letters) {
  int n = 0;
  for (char ch : letters) n = n * 26 + (ch - 'A' + 1);
  return n;
}
// "AB7" -> (7, 28).
std::pair<int, int> cellOf(const std::string& a1) {
  std::size_t i = 0;
  while (i < a1.size() && a1[i] >= 'A' && a1[i] <= 'Z') ++i;
  return {std::stoi(a1.substr(i)), columnNumber(a1.substr(0, i))};
}
Area areaOf(const std::string& address) {
  const auto colon = address.find(':');
  const auto [r0, c0] = cellOf(address.substr(0, colon));
  const auto [r1, c1] = cellOf(address.substr(colon + 1));
  return {r0, c0, r1, c1};
}
std::string a1Of(int row, int column) {
  std::string letters;
  for (int c = column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

struct SheetAreas {
  const char* sheet;
  std::vector<const char*> areas;
};
struct Routine {
  const char* name;
  std::vector<SheetAreas> clears;
};

const Routine kRoutines[] = {
    {"clearFinishingSetup1", {{kTooth, {"B7:AA10000"}}, {kCoords, {"B8:M100"}}}},
    {"clearFinishingSetup2", {{kTooth, {"AB7:AN10000"}}, {kCoords, {"N8:S100"}}}},
    {"clearFinishingSetup3", {{kTooth, {"AO7:BA10000"}}, {kCoords, {"T8:Y100"}}}},
    {"clearSetup1Flank1",
     {{kTooth, {"K7:L10000", "G7:H10000", "X7:Y10000", "T7:U10000"}}, {kCoords, {"B8:D100", "H8:J100"}}}},
    {"clearSetup1Flank2",
     {{kTooth, {"M7:N10000", "I7:J10000", "Z7:AA10000", "V7:W10000"}}, {kCoords, {"E8:G100", "K8:M100"}}}},
    {"clearSetup2Flank1", {{kTooth, {"AK7:AL10000", "AG7:AH10000"}}, {kCoords, {"N8:P100"}}}},
    {"clearSetup2Flank2", {{kTooth, {"AM7:AN10000", "AI7:AJ10000"}}, {kCoords, {"Q8:S100"}}}},
    {"clearSetup3Flank1", {{kTooth, {"AX7:AY10000", "AT7:AU10000"}}, {kCoords, {"T8:V100"}}}},
    {"clearSetup3Flank2", {{kTooth, {"AZ7:BA10000", "AV7:AW10000"}}, {kCoords, {"W8:Y100"}}}},
    {"clearRoughSetup1", {{kRough, {"B4:G10000"}}, {kCoords, {"AA8:AC100"}}}},
    {"clearRoughSetup2", {{kRough, {"H4:M10000"}}, {kCoords, {"AD8:AF100"}}}},
    {"clearAllSingleCutterResults",
     {{kTooth, {"B7:BA10000"}}, {kRough, {"B4:AN10000"}}, {kCoords, {"B8:AF100"}}}},
};

std::vector<Area> areasOn(const Routine& r, const std::string& sheet) {
  std::vector<Area> out;
  for (const auto& s : r.clears)
    if (sheet == s.sheet)
      for (const char* a : s.areas) out.push_back(areaOf(a));
  return out;
}

// The probe cells of one sheet: corners of every area any routine clears
// there, and their neighbours to the left, right and above.
std::vector<std::pair<int, int>> probesOn(const std::string& sheet) {
  std::vector<std::pair<int, int>> probes;
  for (const Routine& r : kRoutines)
    for (const Area& a : areasOn(r, sheet))
      for (int row : {a.top, a.bottom})
        for (int col : {a.left - 1, a.left, a.right, a.right + 1}) {
          probes.emplace_back(row, col);
          if (row == a.top) probes.emplace_back(row - 1, col);
        }
  // The angle the run writes into row 5 of the coordinate sheet is never cleared.
  if (sheet == kCoords)
    for (int col = 2; col <= 32; ++col) probes.emplace_back(5, col);
  return probes;
}

class ClearRanges : public testing::CutterWorkbook {};

TEST_F(ClearRanges, EachRoutineEmptiesExactlyItsAreas) {
  for (const Routine& routine : kRoutines) {
    SCOPED_TRACE(routine.name);
    for (const char* name : kSheets)
      for (const auto& [r, c] : probesOn(name))
        if (c >= 1) sheet(name).put(r, c, 1.0);
    call(routine.name);
    for (const char* name : kSheets) {
      const auto areas = areasOn(routine, name);
      for (const auto& [r, c] : probesOn(name)) {
        if (c < 1) continue;
        bool inside = false;
        for (const Area& a : areas) inside = inside || a.contains(r, c);
        EXPECT_EQ(sheet(name).cell(r, c).isEmpty(), inside) << name << "!" << a1Of(r, c);
      }
    }
  }
}

}  // namespace
}  // namespace vel::singlecutter
