// Tool-shift corrections: the searches on small hand-made outlines and
// profiles, then the corrections on the stand-in workbook.
#include "singlecutter/tool_shift_correction.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/model/workbook_sheets.h"
#include "host/runtime/arith.h"
#include "tests/singlecutter/cutter_workbook.h"

namespace vel::singlecutter {
namespace {

DoubleTable passes(std::initializer_list<std::array<double, 3>> rows) {
  DoubleTable t(0, static_cast<int>(rows.size()) - 1, 0, 2);
  int i = 0;
  for (const auto& r : rows) {
    for (int j = 0; j < 3; ++j) t.at(i, j) = r[static_cast<std::size_t>(j)];
    ++i;
  }
  return t;
}

TEST(BracketScan, DepthBelowTheProfileAlongY) {
  // Falls in x to (1, 2), then turns back: the last segment is never used.
  const std::vector<ProfilePoint> profile = {{3, 0}, {1, 2}, {2, 3}, {0, 10}};
  struct Case {
    double tx, ty, start, expected;
  } cases[] = {
      {2, 0, 0, 1},        // below the first segment by 1
      {2, 1.5, 0, 0},      // above it
      {1, -5, 0, 0},       // x equal to a profile point: no strict bracket
      {1.5, 0, 0, 1.5},    // the segment beyond the turn would give 4.75
      {2, 0, 5, 5},        // a larger depth found before stays
      {0.5, -1, 0, 0},     // only the turned-back part lies over it
  };
  for (const auto& c : cases) {
    double corr = c.start;
    bracketScan(c.tx, c.ty, profile, corr);
    EXPECT_DOUBLE_EQ(corr, c.expected) << c.tx << "," << c.ty;
  }
}

TEST(ShiftCorrections, XMeasuresInTheFrameTurnedByThePassRotation) {
  // Outline point (-1, 0) of a pass turned by 90 degrees lies at about
  // (0, -1), one below the flat profile y = 0.
  const std::vector<ProfilePoint> profile = {{1, 0}, {-1, 0}};
  const auto corr = shiftCorrectionsX(passes({{90, 0, 0}, {0, 0, 0}}), {{-1, 0}}, profile);
  ASSERT_EQ(corr.size(), 2u);
  EXPECT_NEAR(corr[0], 1, 1e-12);
  EXPECT_EQ(corr[1], 0);  // unturned, the point (-1, 0) is bracketed by nothing
}

TEST(ShiftCorrections, AlphaMeasuresAlongTheInclinedDirection) {
  // Tool point 1 below the flat profile: measured at alphaT to the radial
  // direction the depth is 1 / cos(alphaT).
  const double alphaT = 0.3;
  const auto corr = shiftCorrectionsAlpha(passes({{0, 0, 0}}), {{0, -1}}, {{5, 0}, {-5, 0}}, alphaT);
  ASSERT_EQ(corr.size(), 1u);
  EXPECT_NEAR(corr[0], 1 / std::cos(alphaT), 1e-12);
  // Above the profile nothing moves.
  EXPECT_EQ(shiftCorrectionsAlpha(passes({{0, 0, 3}}), {{0, -1}}, {{5, 0}, {-5, 0}}, alphaT)[0], 0);
}

TEST(ShiftCorrections, CSelectionKeepsPointsAboveTheFirstOne) {
  const auto kept = selectRisingProfile({{0, 10}, {1, 10.0005}, {2, 10.002}, {3, 9}, {4, 11}});
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].x, 2);
  EXPECT_EQ(kept[1].x, 4);
  EXPECT_TRUE(selectRisingProfile({}).empty());
}

TEST(ShiftCorrections, CTurnsTowardLargerAnglesOnlyForRisingOutlinePoints) {
  // A vertical profile segment x = 1 from radius sqrt(26) to sqrt(101); the
  // tool point (0, 7) at angle 0 meets the circle of radius 7 there at
  // (1, sqrt(48)).
  const std::vector<ProfilePoint> vertical = {{1, 5}, {1, 10}};
  const auto rising = shiftCorrectionsC(passes({{0, 0, 0}}), {{0, 7}, {0, 8}}, vertical);
  EXPECT_NEAR(rising[0], -std::atan(1 / std::sqrt(48.0)), 1e-12);
  // The same point followed by a lower one, and the last point, take no part.
  EXPECT_EQ(shiftCorrectionsC(passes({{0, 0, 0}}), {{0, 8}, {0, 7}}, vertical)[0], 0);
  EXPECT_EQ(shiftCorrectionsC(passes({{0, 0, 0}}), {{0, 3}, {0, 7}}, vertical)[0], 0);
  // A slanted segment: the meeting point with the circle of radius 7.
  const std::vector<ProfilePoint> slanted = {{1, 5}, {2, 10}};
  const double c = shiftCorrectionsC(passes({{0, 0, 0}}), {{0, 7}, {0, 8}}, slanted)[0];
  EXPECT_NEAR(7 * std::sin(-c), 1 + (7 * std::cos(-c) - 5) / 5, 1e-9);  // on the line x = 1 + (y - 5)/5
  // The radius stops growing after the first point: nothing beyond is used.
  EXPECT_EQ(shiftCorrectionsC(passes({{0, 0, 0}}), {{0, 7}, {0, 8}}, {{1, 10}, {1, 5}, {1, 12}})[0], 0);
}

TEST(ShiftCorrections, CToolPointOnTheXAxisFails) {
  EXPECT_THROW(shiftCorrectionsC(passes({{0, 0, 0}}), {{1, 0}, {1, 1}}, {{1, 5}, {1, 10}}), Failure);
}

// On the workbook: the worked finishing set-up 1 with its pass table, the
// tool outlines built, and a profile tail in AN:AO.
class ShiftCorrectionOnWorkbook : public testing::CutterWorkbook {
 protected:
  static constexpr const char* kHobResult = model::sheet::kHobResults.name;
  void prepare(int orient = 90) {
    computeFinishing(3, orient);
    call("buildToolOutlines", {Value::integer(static_cast<int16_t>(orient))});
    before = state().passTable;
    coordinatesBefore = state().machiningCoordinates;
  }
  // Profile rows 4..(4 + count - 1): a flat line at radius `y` falling in x.
  void putFlatProfile(int count, double y) {
    for (int i = 0; i < count; ++i) {
      sheet(kHobResult).put(4 + i, 40, Value::number(5.0 - i * 10.0 / (count - 1)));
      sheet(kHobResult).put(4 + i, 41, Value::number(y));
    }
  }
  // 160 rows whose last 40 (the tail the X correction reads, rows 124..163)
  // run from x = -30 up to 30 at radius `y`: read bottom-up, x falls.
  void putWideTail(double y) {
    for (int i = 0; i < 160; ++i) {
      const double x = i < 120 ? -40.0 : -30.0 + (i - 120) * 60.0 / 39;
      sheet(kHobResult).put(4 + i, 40, Value::number(x));
      sheet(kHobResult).put(4 + i, 41, Value::number(y));
    }
  }
  void correct(const char* entry, int orient = 90) {
    call(entry, {Value::integer(static_cast<int16_t>(orient))});
  }
  DoubleTable before, coordinatesBefore;
};

// A correction asked for while the generated profile is missing (never
// computed, cleared, or too short to leave one tail point) is refused: the
// passes would be cut uncorrected into the tooth without a word.
TEST_F(ShiftCorrectionOnWorkbook, MissingProfileIsRefusedBeforeAnyPassMoves) {
  prepare();
  const struct {
    const char* what;
    int rows;  // profile rows from row 4; 0: column AN empty
  } profiles[] = {{"no profile", 0}, {"W = 6, no tail point", 3}};
  for (const auto& p : profiles) {
    if (p.rows > 0) putFlatProfile(p.rows, 100);
    for (const char* e : {"correctToolShiftX", "correctToolShiftAlpha", "correctToolShiftC"}) {
      SCOPED_TRACE(std::string(p.what) + " " + e);
      session.user().clearRecords();
      session.user().answer(model::kAnswerOk);
      correct(e);
      expectOnlyMessage("ホブ創成図の創成歯形が無いため、工具シフトを修正できません。", "計算を中止します。");
      // The stopped run forgot the module state: nothing corrected is left.
      EXPECT_TRUE(state().passTable.empty());
      prepare();
    }
  }
}

// One tail point (W = 8) gives no segment: no pass moves, and the
// coordinates are computed again all the same.
TEST_F(ShiftCorrectionOnWorkbook, OneTailPointMovesNoPass) {
  prepare();
  putFlatProfile(5, 100);
  for (const char* e : {"correctToolShiftX", "correctToolShiftAlpha", "correctToolShiftC"}) {
    correct(e, 0);
    EXPECT_EQ(state().passTable, before) << e;
    EXPECT_NE(state().machiningCoordinates, coordinatesBefore) << e;  // orient 0 instead of 90
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ShiftCorrectionOnWorkbook, ProfileFarAboveMovesEveryPassOutward) {
  prepare();
  putWideTail(25);
  correct("correctToolShiftX");
  const auto& t = state().passTable;
  for (int i = 0; i <= t.upper1(); ++i) {
    EXPECT_EQ(t.at(i, 0), before.at(i, 0));
    const double rot = t.at(i, 0) * kPiOver180;
    // Moved along the profile frame's y axis by a positive amount.
    const double d1 = t.at(i, 1) - before.at(i, 1), d2 = t.at(i, 2) - before.at(i, 2);
    EXPECT_GT(d1 * std::sin(rot) + d2 * std::cos(rot), 0) << i;
    EXPECT_NEAR(d1 * std::cos(rot) - d2 * std::sin(rot), 0, 1e-9) << i;
  }
  // The coordinates follow the corrected passes.
  EXPECT_NE(state().machiningCoordinates.at(0, 2), coordinatesBefore.at(0, 2));
}

TEST_F(ShiftCorrectionOnWorkbook, ATextInTheProfileFailsBeforeAnythingMoves) {
  prepare();
  putWideTail(25);
  sheet(kHobResult).put(124, 41, Value::text("abc"));
  correct("correctToolShiftX");
  EXPECT_EQ(state().passTable, before);
}

TEST_F(ShiftCorrectionOnWorkbook, FlankTwoIsRewrittenOnlyForOrientZeroAndNinety) {
  prepare(90);
  putFlatProfile(5, 100);  // one tail point: no pass moves
  correct("correctToolShiftX", 45);
  const auto& c = state().machiningCoordinates;
  for (int i = 0; i <= c.upper1(); ++i) {
    for (int j = 3; j <= 5; ++j) EXPECT_EQ(c.at(i, j), coordinatesBefore.at(i, j));
    EXPECT_NE(c.at(i, 1), coordinatesBefore.at(i, 1));  // flank 1 turned for 45 degrees
  }
  correct("correctToolShiftX", 0);
  for (int i = 0; i <= c.upper1(); ++i) {
    EXPECT_DOUBLE_EQ(c.at(i, 3), -c.at(i, 0));
    EXPECT_DOUBLE_EQ(c.at(i, 4), -c.at(i, 1));
    EXPECT_DOUBLE_EQ(c.at(i, 5), c.at(i, 2));
  }
}

}  // namespace
}  // namespace vel::singlecutter
