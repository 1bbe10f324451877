// Module state of the NC program generator: the NC settings read from
// 調整&NCプログラム出力 and 設定, the used machining paths in processing
// order, the semi-top and correction switches, the points of the path that is
// being written and the output row and folder. Everything keeps its value from
// one entry to the next until a stopped run (resetModuleState) puts it back:
// numbers 0, texts empty, flags false, the fixed arrays keep their size with
// every element cleared, the two correction arrays lose their elements.
//
// Units: lengths in mm, angles in degrees, spindle speeds in 1/min, feeds in
// mm/min, the flank corrections in micrometres.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "host/runtime/run.h"
#include "host/runtime/value.h"

namespace vel::nc {

// Sheets the generator reads and writes.
inline constexpr const char* kAdjustmentSheetName = model::sheet::kNcOutput.name;
inline constexpr int kAdjustmentSheetType = model::sheet::kNcOutput.documentType;
inline constexpr const char* kSettingsSheetName = model::sheet::kSettings.name;
inline constexpr const char* kSetupSheetName = model::sheet::kSingleCutterDiagram.name;
inline constexpr const char* kCoordinateSheetName = model::sheet::kMachiningCoordinates.name;
inline constexpr const char* kCorrectionSheetName = model::sheet::kProfileCorrection.name;
inline constexpr const char* kProgramSheetName = model::sheet::kNcProgram.name;

inline constexpr int kMacroNameCount = 36;   // names 0 to 35
inline constexpr int kMaxPaths = 5;          // path table entries 1 to 5
inline constexpr int kPointArraySize = 101;  // point indices 0 to 100

// The NC settings of 調整&NCプログラム出力, named by what the programs make
// of them; the cell is in the comment. C, F and J cells are the user's
// settings, G and O cells the sheet's adjustment formulas.
struct NcSettings {
  std::string programTitle;             // C27
  double numberOfTeeth = 0;             // O5
  double outsideDiameter = 0;           // O10
  double lead = 0;                      // O11: 0 spur, + left hand, - right hand
  double zPositionPlus = 0;             // C7
  double zPositionMinus = 0;            // C8
  double xAdjustCoefficient = 0;        // O22
  double yAdjustCoefficient = 0;        // O23
  double crowningRadiusLeft = 0;        // G15
  double crowningXAdjustLeft = 0;       // G16
  double crowningRadiusRight = 0;       // G17
  double crowningXAdjustRight = 0;      // G18
  double leadLeft = 0;                  // G19
  double leadCAdjustLeft = 0;           // G20
  double leadRight = 0;                 // G21
  double leadCAdjustRight = 0;          // G22
  double pressureAngleAdjustLeft = 0;   // G25 (macro variable 25)
  double pressureAngleAdjustRight = 0;  // G26 (macro variable 26)
  double helixAngle = 0;                // O26
  double cutterDiameter = 0;            // O16: disk cutter diameter
  std::string mainProgramNumber;        // F4: "O" and digits
  std::string g100ProgramNumber;        // F5
  std::string g65ProgramNumber;         // F6
  double uvWordValue = 0;               // J4: U and V of the G65 line
  double hWordValue = 0;                // J5: H of the G100 line
  std::string coolant;                  // J6: "WET" or "DRY"
  Value centreNumber;                   // J7 as read; "使用しない" means none
  double wWordValue = 0;                // C5: W of the G100 line
  double g627Value = 0;                 // G29: assigned to #627
};

// Subprogram call words of 設定: the cell texts with every "O" made "P".
struct CallWords {
  std::string g4;   // after each point of paths 4 and 5
  std::string g5;   // first call after each point of paths 1-3 and the semi-top path
  std::string g6;   // second call
  std::string g7;   // main program start
  std::string g8;   // pre-calculation
  std::string g12;  // main program end
};

struct NcState {
  NcSettings settings;
  std::array<std::string, 6> sheetPathNames{};  // 設定 C4:C8 as entries 1 to 5
  CallWords callWords;
  std::array<std::string, kMacroNameCount> macroNames{};  // 設定 L5:L40 as names 0 to 35

  // The used paths in processing order, entries 1 to pathCount (index 0
  // unused). Entries beyond pathCount keep what an earlier run left.
  int16_t pathCount = 0;
  std::array<int16_t, 6> pathNumber{};
  std::array<std::string, 6> pathName{};
  std::array<double, 6> pathSpindleSpeed{};
  std::array<double, 6> pathFeed{};

  bool semiTopEnabled = false;
  double semiTopSpeed = 0;
  double semiTopFeed = 0;

  // Profile and bias corrections of path 1, indices 0 to pointCount once
  // read (index 0 unused); empty until then.
  bool profileBiasCorrectionOn = false;
  std::vector<double> leftFlankCorrections;
  std::vector<double> rightFlankCorrections;

  // Points of the path loaded last, 1 to pointCount.
  int16_t pointCount = 0;
  std::array<double, kPointArraySize> pointAngle{};
  std::array<double, kPointArraySize> pointX{};
  std::array<double, kPointArraySize> pointRadius{};

  // Next row of column B of NCﾌﾟﾛｸﾞﾗﾑ, and the section counter of the main
  // program (also the row counter of the G100 program).
  int16_t ncOutputRow = 0;
  int16_t processCounter = 0;

  // Folder the NC files go to: empty, or the full path text chosen last.
  Value outputFolder;
};

NcState& ncState();

void resetNcState();
ModuleDescriptor ncModule();

}  // namespace vel::nc
