// Path points from ｼﾝｸﾞﾙｶｯﾀｰ加工座標 and their point blocks in NCﾌﾟﾛｸﾞﾗﾑ.
// Angles in degrees, X and R in mm, correction amounts in µm (divided by 1000
// into mm before they join the radius).
#include "nc/nc_path_points.h"

#include <iterator>

#include "host/model/cell_blocks.h"
#include "host/model/model.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "nc/nc_number_text.h"
#include "nc/nc_settings.h"
#include "singlecutter/table_rows.h"

namespace vel::nc {

namespace {

constexpr int kFirstPointRow = singlecutter::table_rows::kCoordinateFirstRow;
constexpr int kLastPointRow = singlecutter::table_rows::kCoordinateLastNcRow;
constexpr int kMaxPoints = singlecutter::table_rows::kMaxNcPasses;
constexpr int kProgramColumn = 2;  // column B

std::string f4(double v) { return formatNumber(v, "0.0000"); }

// Count of the numbers in rows 8 to 100 of the column; none is a refusal,
// and so is a path that goes on below row 100: its program would stop short
// of the computed end.
int16_t countPoints(model::Worksheet& sheet, int column) {
  auto range = sheet.range(model::blockAddress(kFirstPointRow, column, kLastPointRow, column));
  const int16_t n = toInt16(application().worksheetFunction().count(*range));
  if (n == 0) {
    refuse(std::string("計算されていないパスがあります。") + kCrLf +
               "必要なパスは全て計算ししてからNCプログラムの作成を実行してください。",
           "処理を中止します｡");
  }
  // The passes stand in one run from row 8, so only a full count can go on
  // below the rows read.
  if (n == kMaxPoints && sheet.cells(kLastPointRow + 1, column)->value().isNumeric()) {
    const std::string max = std::to_string(kMaxPoints);
    refuse("加工回数が" + max + "回を超えるパスがあります。" + kCrLf + "NCプログラムに書けるのは1パスにつき" +
               max + "回までです。",
           "処理を中止します｡");
  }
  return n;
}

// The rows of points 1..n from row 8, `columns` wide, read at once.
model::CellBlock pointRows(model::Worksheet& sheet, int column, int n, int columns) {
  return model::CellBlock(sheet, kFirstPointRow, column, kFirstPointRow + n - 1, column + columns - 1);
}

void writeBlocks(BlockKind kind) {
  NcState& st = ncState();
  auto sheet = sheetNamed(kProgramSheetName);
  if (st.pointCount < 1) return;
  const int n = st.pointCount;
  if (kind == BlockKind::CorrectedProfile) {
    // Without amounts for every point the corrected path cannot be written
    // whole: refuse before the first row rather than stop halfway.
    const auto need = static_cast<std::size_t>(n) + 1;
    if (st.leftFlankCorrections.size() < need || st.rightFlankCorrections.size() < need)
      fail(ErrorNumber::SubscriptRange, "no profile and bias correction for every point");
  }
  const int first = kind == BlockKind::SemiTop ? n : 1;
  // The program sheet has no change handler: each block's rows go in
  // one write.
  for (int i = first; i <= n; ++i) {
    const PointBlock block = pointBlock(st, kind, i);
    std::vector<std::pair<int, Value>> cells;
    for (const auto& [offset, text] : block.rows)
      cells.emplace_back(st.ncOutputRow + offset, Value::text(text));
    model::writeColumnRuns(*sheet, kProgramColumn, cells);
    st.ncOutputRow = toInt16(static_cast<double>(st.ncOutputRow) + block.height);
  }
}

}  // namespace

// ---- pure parts -------------------------------------------------------------

std::string adjustmentFraction(int i, int n) {
  if (n <= 1) return "+1/1*";
  return "+" + plainNumberText(n - i) + "/" + plainNumberText(n - 1) + "*";
}

PointBlock pointBlock(const NcState& st, BlockKind kind, int i) {
  const auto& name = st.macroNames;
  const auto& cw = st.callWords;
  const int n = st.pointCount;
  if (i < 1 || i >= kPointArraySize) fail(ErrorNumber::SubscriptRange, "point index out of range");
  const double angle = st.pointAngle[i];
  const double x = st.pointX[i];
  const double r = st.pointRadius[i];
  switch (kind) {
    case BlockKind::Profile:
    case BlockKind::CorrectedProfile: {
      double leftDiameter = 2 * r;
      double rightDiameter = 2 * r;
      if (kind == BlockKind::CorrectedProfile) {
        const auto k = static_cast<std::size_t>(i);
        if (k >= st.leftFlankCorrections.size() || k >= st.rightFlankCorrections.size())
          fail(ErrorNumber::SubscriptRange, "no profile and bias correction for point " + std::to_string(i));
        leftDiameter = 2 * (r + st.leftFlankCorrections[k] / 1000);
        rightDiameter = 2 * (r + st.rightFlankCorrections[k] / 1000);
      }
      const std::string fraction = adjustmentFraction(i, n);
      return {7,
              {{0, name[13] + "=" + f4(angle)},
               {1, name[14] + "=" + f4(x)},
               {2, name[15] + "=" + f4(leftDiameter) + fraction + name[25] + "*2"},
               {3, "M98" + cw.g5},
               {4, name[15] + "=" + f4(rightDiameter) + fraction + name[26] + "*2"},
               {5, "M98" + cw.g6}}};
    }
    case BlockKind::ThreeColumn:
      return {6,
              {{0, name[13] + "=" + f4(angle)},
               {1, name[14] + "=" + f4(x)},
               {2, name[15] + "=" + f4(2 * r)},
               {3, "M98" + cw.g5},
               {4, "M98" + cw.g6}}};
    case BlockKind::TwoColumn:
      // The rough set-ups always cut at the orientation -90.
      return {5,
              {{0, name[13] + "=" + f4(-90)},
               {1, name[14] + "=" + f4(x)},
               {2, name[15] + "=" + f4(2 * r)},
               {3, "M98" + cw.g4}}};
    case BlockKind::SemiTop:
      // "-2.0" follows the X value directly: the control cuts 2 mm inside it.
      return {7,
              {{0, name[13] + "=" + f4(angle)},
               {1, name[14] + "=" + f4(x) + "-2.0"},
               {2, name[15] + "=" + f4(2 * r)},
               {3, "M98" + cw.g5},
               {4, name[14] + "=" + f4(x) + "-2.0"},
               {5, "M98" + cw.g6}}};
  }
  return {};
}

// ---- loaders ----------------------------------------------------------------

void loadThreeColumnPathPoints(const std::string& sheetName, int16_t column) {
  NcState& st = ncState();
  auto sheet = sheetNamed(sheetName);
  st.pointCount = countPoints(*sheet, column);
  if (st.pointCount < 1) return;
  const model::CellBlock points = pointRows(*sheet, column, st.pointCount, 3);
  for (int i = 1; i <= st.pointCount; ++i) {
    st.pointAngle[i] = toDouble(points.at(i + 7, column));
    st.pointX[i] = toDouble(points.at(i + 7, column + 1));
    st.pointRadius[i] = toDouble(points.at(i + 7, column + 2));
  }
}

void loadTwoColumnPathPoints(const std::string& sheetName, int16_t column) {
  NcState& st = ncState();
  auto sheet = sheetNamed(sheetName);
  st.pointCount = countPoints(*sheet, column);
  if (st.pointCount < 1) return;
  const model::CellBlock points = pointRows(*sheet, column, st.pointCount, 2);
  for (int i = 1; i <= st.pointCount; ++i) {
    st.pointX[i] = toDouble(points.at(i + 7, column));
    st.pointRadius[i] = toDouble(points.at(i + 7, column + 1));
  }
}

// ---- block writers ----------------------------------------------------------

void writeProfilePathBlocks() { writeBlocks(BlockKind::Profile); }
void writeCorrectedProfilePathBlocks() { writeBlocks(BlockKind::CorrectedProfile); }
void writeThreeColumnPathBlocks() { writeBlocks(BlockKind::ThreeColumn); }
void writeTwoColumnPathBlocks() { writeBlocks(BlockKind::TwoColumn); }
void writeSemiTopBlock() { writeBlocks(BlockKind::SemiTop); }

namespace {

// Path 1 takes the profile and bias correction when it is on.
void writePath1Blocks() {
  if (ncState().profileBiasCorrectionOn) {
    readProfileBiasCorrections();
    writeCorrectedProfilePathBlocks();
  } else {
    writeProfilePathBlocks();
  }
}

// Where the points of paths 1 to 6 stand in ｼﾝｸﾞﾙｶｯﾀｰ加工座標 (the first
// column read), whether the block has an angle column, and the writer of its
// point blocks.
struct PathSource {
  int16_t column;
  bool threeColumns;
  void (*writeBlocks)();
};

constexpr PathSource kPathSources[] = {
    {2, true, &writePath1Blocks},
    {14, true, &writeThreeColumnPathBlocks},
    {20, true, &writeThreeColumnPathBlocks},
    {28, false, &writeTwoColumnPathBlocks},
    {31, false, &writeTwoColumnPathBlocks},
    {8, true, &writeSemiTopBlock},
};

const PathSource* pathSource(int16_t pathNumber) {
  if (pathNumber < 1 || pathNumber > static_cast<int>(std::size(kPathSources))) return nullptr;
  return &kPathSources[pathNumber - 1];
}

}  // namespace

bool loadPathPoints(int16_t pathNumber) {
  const PathSource* source = pathSource(pathNumber);
  if (!source) return false;
  if (source->threeColumns)
    loadThreeColumnPathPoints(kCoordinateSheetName, source->column);
  else
    loadTwoColumnPathPoints(kCoordinateSheetName, source->column);
  return true;
}

void writePathBody(int16_t pathNumber) {
  if (!loadPathPoints(pathNumber)) return;
  pathSource(pathNumber)->writeBlocks();
}

}  // namespace vel::nc
