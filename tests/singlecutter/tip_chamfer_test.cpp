// The tip-chamfer pass of the worked spur gear (z 20, mn 2, 20 degrees,
// blank 44): the tool position checked against the chamfer geometry worked
// out here from the plain numbers, the chart arrays, the sheet writes, the
// refusals, and that only finishing set-up 1 gets a chamfer path.
#include "singlecutter/tip_chamfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "tests/singlecutter/cutter_workbook.h"
#include "tests/support/failure_notice.h"

namespace vel::singlecutter {
namespace {

using testing::CutterWorkbook;
using testing::kOn;
using testing::kSetup;

constexpr const char* kCoords = model::sheet::kMachiningCoordinates.name;
constexpr const char* kToothChart = model::sheet::kToothChart.name;
constexpr double kTol = 1e-9;
constexpr int kPoints = 76;

double rad(double deg) { return deg * (kPi / 180); }

// The chamfer settings of set-up column C: Dc 42, 30 degrees, L28 1.
struct Chamfer {
  double Dc = 42, angle = 30, length = 1;
};

class TipChamfer : public CutterWorkbook {
 protected:
  void putChamfer(int col, const Chamfer& c) {
    putSetup(25, col, Value::text(kOn));
    putSetup(26, col, c.Dc);
    putSetup(27, col, c.angle);
    putSetup(28, col, c.length);
  }
  void run(int col, int resCol, int coordCol, int orient) {
    call("runChamferPathCalculation",
         {Value::integer(static_cast<int16_t>(col)), Value::integer(static_cast<int16_t>(resCol)),
          Value::integer(static_cast<int16_t>(coordCol)), Value::integer(static_cast<int16_t>(orient))});
  }
  void runSetup1(int orient) { run(3, 2, 2, orient); }
  TipChamferState& chamfer() { return tipChamferState(); }
  double coord(int column) { return toDouble(sheet(kCoords).cell(8, column)); }
  std::vector<std::string> valueWrites() { return session.log().containing(".Value="); }
};

// The chamfer line of the spur gear: P0 on Dc at lambda from the y axis,
// the line of slope -1/tan(alpha_c) through it, its end on the tip circle.
TEST_F(TipChamfer, ToolFlankAtChamferLengthReachesTheChamferLineOnTheTipCircle) {
  const Chamfer c;
  putChamfer(3, c);
  runSetup1(0);
  ASSERT_TRUE(boxes().empty());

  // orient 0: the machine position of flank 1 is the tool position itself.
  const double t = coord(8), xc = coord(9), yc = coord(10);
  const double T = chamferTool()->HalfWidthAt(c.length);
  // Spur gear: no helix to divide by, the flank end point is (xc - T, yc + L28)
  // before it is turned back by psi = alpha_c - flank angle.
  const double psi = rad(c.angle - 20);
  const double xr = xc - T, yr = yc + c.length;
  const double x1 = xr * std::cos(psi) - yr * std::sin(psi);
  const double y1 = xr * std::sin(psi) + yr * std::cos(psi);
  EXPECT_NEAR(std::hypot(x1, y1), 22, kTol);

  const double db2 = 40 * std::cos(rad(c.angle));
  const double lambda = std::acos(db2 / c.Dc) - rad(c.angle);
  const double px = c.Dc / 2 * std::sin(lambda), py = c.Dc / 2 * std::cos(lambda);
  EXPECT_NEAR(y1 - py, -(x1 - px) / std::tan(rad(c.angle)), 1e-8);
  EXPECT_LT(x1, px);  // the chamfer runs from P0 up towards the tooth centre

  // The rotation is psi on top of the pitch-circle arc (Px + e) as an angle.
  EXPECT_NEAR(t - chamfer().chamferRotation, c.angle - 20, 1e-9);
  EXPECT_GT(chamfer().chamferRotation, 0);

  // The pass table keeps the tool's reference point, half a tip width in.
  const auto& p = chamfer().chamferCentreTable;
  EXPECT_EQ(p.at(0, 0), t);
  EXPECT_NEAR(p.at(0, 1), xc - chamferTool()->TipWidth() / 2, kTol);
  EXPECT_EQ(p.at(0, 2), yc);

  // The chamfer height was solved for Dc on a hob chamfered at alpha_c.
  ASSERT_NE(chamfer().chamferHob, nullptr);
  const auto& hob = *chamfer().chamferHob;
  EXPECT_EQ(hob.Chamfer, "あり");
  EXPECT_EQ(hob.Protuberance, "なし");
  EXPECT_EQ(hob.ChamferAngle, 30);
  EXPECT_NEAR(hob.ChamferStartDiameter(20, 0, 0), c.Dc, 1e-5);
  EXPECT_NEAR(chamfer().chamferRootDiameter, 35, 1e-9);

  // Helix angle of the converted spur gear, in H5.
  EXPECT_EQ(toDouble(sheet(kCoords).cell("H5")), 0);
}

// Both flanks in row 8 for the orientations the calculation knows and one
// it does not: the same pass seen from the other machine axis.
TEST_F(TipChamfer, FlankCoordinatesFollowTheOrientation) {
  putChamfer(3, Chamfer{});
  runSetup1(0);
  const double t = coord(8), x = coord(9), y = coord(10);
  EXPECT_EQ(coord(11), -t);
  EXPECT_EQ(coord(12), -x);
  EXPECT_EQ(coord(13), y);

  runSetup1(90);
  EXPECT_NEAR(coord(8), t - 90, 1e-12);
  EXPECT_NEAR(coord(9), -y, 1e-12);
  EXPECT_NEAR(coord(10), x, 1e-12);
  EXPECT_NEAR(coord(11), -180 - (t - 90), 1e-12);
  EXPECT_EQ(coord(12), coord(9));
  EXPECT_EQ(coord(13), -coord(10));

  runSetup1(45);
  EXPECT_NEAR(coord(8), t - 45, 1e-12);
  EXPECT_NEAR(std::hypot(coord(9), coord(10)), std::hypot(x, y), 1e-12);
  for (int column = 11; column <= 13; ++column) EXPECT_EQ(sheet(kCoords).cell(8, column), Value::number(0));
}

TEST_F(TipChamfer, ChartArraysHoldOneBlockAndLandInTheChamferColumns) {
  putChamfer(3, Chamfer{});
  for (int orient : {0, 90, 45}) {
    SCOPED_TRACE(orient);
    runSetup1(orient);
    const auto& st = state();
    const auto& turned = chamfer().chamferTurnedOutline;
    const auto& placedOutline = chamfer().chamferPlacedOutline;
    ASSERT_EQ(turned.rows(), kPoints);
    ASSERT_EQ(st.placedToolOutline.rows(), kPoints);
    ASSERT_EQ(st.placedToolOutline.columns(), 5);
    ASSERT_EQ(st.rotatedToolOutline.rows(), kPoints);
    ASSERT_EQ(st.rotatedToolOutline.columns(), 4);
    const double A = coord(8), X = coord(9), R = coord(10);
    const auto& p = chamfer().chamferCentreTable;
    const double phi = p.at(0, 0) * kPiOver180;
    for (int j : {1, 38, kPoints}) {
      SCOPED_TRACE(j);
      const double x = toDouble(turned.x(turned.base() + j - 1)) + X;
      const double y = toDouble(turned.y(turned.base() + j - 1)) + R;
      const auto& placed = st.placedToolOutline;
      EXPECT_EQ(placed.at(j, 1), Value::number(A));
      EXPECT_EQ(placed.at(j, 2), Value::number(x));
      EXPECT_EQ(placed.at(j, 3), Value::number(y));
      // Flank 2: mirrored in x at orient 0, mirrored in y at orient 90 (the
      // tooth run draws y - R there), nothing at another orientation.
      if (orient == 0) {
        EXPECT_EQ(placed.at(j, 4), Value::number(-x));
        EXPECT_EQ(placed.at(j, 5), Value::number(y));
      } else if (orient == 90) {
        EXPECT_EQ(placed.at(j, 4), Value::number(x));
        EXPECT_EQ(placed.at(j, 5), Value::number(-y));
      } else {
        EXPECT_TRUE(placed.at(j, 4).isEmpty());
        EXPECT_TRUE(placed.at(j, 5).isEmpty());
      }
      const double u = toDouble(placedOutline.x(placedOutline.base() + j - 1)) + p.at(0, 1);
      const double v = toDouble(placedOutline.y(placedOutline.base() + j - 1)) + p.at(0, 2);
      const auto& rotated = st.rotatedToolOutline;
      EXPECT_NEAR(toDouble(rotated.at(j, 1)), u * std::cos(phi) - v * std::sin(phi), 1e-12);
      EXPECT_NEAR(toDouble(rotated.at(j, 2)), u * std::sin(phi) + v * std::cos(phi), 1e-12);
      EXPECT_EQ(toDouble(rotated.at(j, 3)), -toDouble(rotated.at(j, 1)));
      EXPECT_EQ(rotated.at(j, 4), rotated.at(j, 2));

      // O7:AA82: the chamfer outlines, then the two chart arrays; empty
      // elements become 0.
      auto& chart = sheet(kToothChart);
      const int row = 6 + j;
      const auto& outline = chamfer().chamferOutline;
      EXPECT_EQ(chart.cell(row, 15), outline.x(outline.base() + j - 1));
      EXPECT_EQ(chart.cell(row, 18), placedOutline.y(placedOutline.base() + j - 1));
      for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(chart.cell(row, 18 + c), Value::number(toDouble(placed.at(j, c))));
      for (int c = 1; c <= 4; ++c) EXPECT_EQ(chart.cell(row, 23 + c), rotated.at(j, c));
    }
  }
}

TEST_F(TipChamfer, RunSwitchesProtectionAndWritesOnlyTheChamferBlocks) {
  putChamfer(3, Chamfer{});
  sheet(kCoords).put("B8", 1.5);  // the tooth path's own results stay
  sheet(kToothChart).put("B7", 2.5);
  session.log().clear();
  runSetup1(90);
  ASSERT_TRUE(boxes().empty());

  const auto& lines = session.log().lines();
  const std::vector<std::string> switches = {"ｼﾝｸﾞﾙｶｯﾀｰ創成図.Unprotect",
                                             "ｼﾝｸﾞﾙｶｯﾀｰ加工座標.Unprotect",
                                             "計算結果（ｼﾝｸﾞﾙｶｯﾀｰ歯面）.Unprotect",
                                             "計算結果（ｼﾝｸﾞﾙｶｯﾀｰ粗加工）.Unprotect",
                                             "Application.ScreenUpdating=False",
                                             "Application.EnableEvents=False",
                                             "Application.ScreenUpdating=True",
                                             "Application.EnableEvents=True",
                                             "ｼﾝｸﾞﾙｶｯﾀｰ創成図.Protect",
                                             "ｼﾝｸﾞﾙｶｯﾀｰ加工座標.Protect",
                                             "計算結果（ｼﾝｸﾞﾙｶｯﾀｰ歯面）.Protect",
                                             "計算結果（ｼﾝｸﾞﾙｶｯﾀｰ粗加工）.Protect",
                                             "ｼﾝｸﾞﾙｶｯﾀｰ創成図.Select"};
  int at = 0;
  for (const auto& line : switches) {
    const int next = session.log().indexOf(line, at);
    ASSERT_GE(next, 0) << line;
    at = next + 1;
  }
  EXPECT_EQ(at, static_cast<int>(lines.size()));  // the select is the last call

  const auto writes = valueWrites();
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].rfind("ｼﾝｸﾞﾙｶｯﾀｰ加工座標!H8:M8.Value=", 0), 0u) << writes[0];
  EXPECT_EQ(writes[1].rfind("ｼﾝｸﾞﾙｶｯﾀｰ加工座標!H5.Value=", 0), 0u) << writes[1];
  EXPECT_EQ(writes[2].rfind("計算結果（ｼﾝｸﾞﾙｶｯﾀｰ歯面）!O7:AA82.Value=", 0), 0u) << writes[2];
  // Between the switches: every write comes while events are off.
  EXPECT_LT(session.log().indexOf("Application.EnableEvents=False"), session.log().indexOf(writes[0]));
  EXPECT_GT(session.log().indexOf("Application.ScreenUpdating=True"), session.log().indexOf(writes[2]));

  EXPECT_EQ(sheet(kCoords).cell("B8"), Value::number(1.5));
  EXPECT_EQ(sheet(kToothChart).cell("B7"), Value::number(2.5));
  EXPECT_TRUE(sheet(kCoords).cell("H9").isEmpty());
  EXPECT_TRUE(sheet(kToothChart).cell("O83").isEmpty());
}

// Finishing set-ups 2 and 3 have no chamfer block: their offsets would land
// on set-up 3's results and on the rough set-ups' coordinates.
TEST_F(TipChamfer, OtherSetupsGetNoChamferPath) {
  const struct { int col, resCol, coordCol; } others[] = {{4, 28, 14}, {5, 41, 20}};
  for (const auto& o : others) {
    SCOPED_TRACE(o.col);
    putChamfer(o.col, Chamfer{});
    session.log().clear();
    run(o.col, o.resCol, o.coordCol, 90);
    EXPECT_TRUE(session.log().lines().empty());
    EXPECT_TRUE(sheet(kCoords).cell(8, o.coordCol + 6).isEmpty());
    EXPECT_TRUE(sheet(kToothChart).cell(7, o.resCol + 13).isEmpty());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(chamfer().chamferGear, nullptr);
  }
}

TEST_F(TipChamfer, RefusalsStopBeforeAnythingIsWritten) {
  const struct {
    Chamfer c;
    const char* message;
  } cases[] = {
      {{44.001, 30, 1}, "面取り発生径が外径より大きいです。"},
      {{35, 30, 1}, "面取り発生径が歯底径より小さいです。"},  // Dc equal to df
      {{34, 30, 1}, "面取り発生径が歯底径より小さいです。"},
      {{42, 20, 1}, "面取り圧力角がホブ圧力角より小さいです。"},  // alpha_c equal to alpha_n
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.message);
    session.user().clearRecords();
    putChamfer(3, k.c);
    session.log().clear();
    runSetup1(90);
    expectOnlyMessage(k.message, "計算を中止します。");
    EXPECT_TRUE(valueWrites().empty());
    // The refusal puts back what the run switched.
    EXPECT_TRUE(session.application().enableEvents());
    EXPECT_TRUE(sheet(kCoords).isProtected());
    // The stopped run leaves the module as new.
    EXPECT_EQ(chamfer().chamferGear, nullptr);
    EXPECT_EQ(chamferTool(), nullptr);
  }
}

TEST_F(TipChamfer, OutsideDiameterItselfIsAnAcceptedStart) {
  putChamfer(3, Chamfer{44, 30, 1});
  runSetup1(90);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(valueWrites().size(), 3u);
}

// The chamfer is cut on the tooth that still carries the stock: a larger
// stock narrows the space, raises the profile shift and so the root circle.
TEST_F(TipChamfer, StockAllowanceRaisesTheShiftAndTheRootDiameter) {
  putChamfer(3, Chamfer{36, 30, 1});
  putSetup(12, 3, 0.1);
  call("readChamferInputs", {Value::integer(3)});
  ASSERT_TRUE(boxes().empty());
  // With this tool the geometry fails further on (a root of a negative
  // number), and says so; the shift and df are set before that.
  session.user().answer(model::kAnswerOk);
  call("computeChamferGeometry", {Value::integer(90)});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(vel::testing::isFailureNotice(boxes()[0].prompt));
  session.user().clearRecords();
  const double shift = chamfer().chamferGear->NormalProfileShift();
  const double df = chamfer().chamferRootDiameter;
  EXPECT_NEAR(shift, 0.1, 1e-12);
  EXPECT_NEAR(df, 35.4, 1e-9);

  // 0.05 mm on each flank of the base circle: the shift grows by the
  // allowance over mn sin(alpha_n) for a spur gear.
  putSetup(13, 3, 0.05);
  call("readChamferInputs", {Value::integer(3)});
  EXPECT_NEAR(chamfer().chamferGear->NormalProfileShift(), 0.1 + 0.05 / (2 * std::sin(rad(20))), 1e-9);

  // Dc 36 lies above df with no stock; with 0.2 mm it no longer does.
  putSetup(12, 3, 0.0);
  putSetup(13, 3, 0.2);
  call("readChamferInputs", {Value::integer(3)});
  call("computeChamferGeometry", {Value::integer(90)});
  expectOnlyMessage("面取り発生径が歯底径より小さいです。", "計算を中止します。");
}

TEST_F(TipChamfer, UnknownToolStopsTheRunWithAMessageAndNoWrites) {
  putChamfer(3, Chamfer{});
  sheet(kSetup).put("M2", Value::text("SC-9"));
  session.log().clear();
  runSetup1(90);
  expectOnlyMessage("選択された工具が工具リストにありません。", "計算を中止します。");
  EXPECT_TRUE(valueWrites().empty());
}

TEST_F(TipChamfer, StepsNeedTheirPredecessors) {
  // Each step called on its own before the chamfer inputs exist fails,
  // says so and writes nothing.
  for (int i = 0; i < 5; ++i) session.user().answer(model::kAnswerOk);
  for (const char* step : {"computeChamferGeometry", "buildChamferToolOutlines", "placeChamferToolAtPasses"})
    call(step, {Value::integer(90)});
  call("rotateChamferToolAtPasses");
  call("writeChamferResults", {Value::number(3), Value::number(2), Value::number(2)});
  EXPECT_TRUE(valueWrites().empty());
  ASSERT_EQ(boxes().size(), 5u);
  for (const auto& b : boxes()) EXPECT_TRUE(vel::testing::isFailureNotice(b.prompt));
}

TEST_F(TipChamfer, ReversingTheSinglePassChangesNothing) {
  putChamfer(3, Chamfer{});
  runSetup1(90);
  const auto before = chamfer().chamferCoordinates;
  call("tipChamfer_reversePassOrder");
  EXPECT_EQ(chamfer().chamferCoordinates, before);
}

// Set-up 1's run hands over to the chamfer path, which writes beside the
// tooth path's blocks and leaves them as the tooth run wrote them.
TEST_F(TipChamfer, ToothRunThenChamferKeepsTheToothResults) {
  putChamfer(3, Chamfer{});
  call("runSingleCutterCalculation",
       {Value::integer(3), Value::integer(2), Value::integer(2), Value::integer(90)});
  ASSERT_TRUE(boxes().empty());
  const int passes = static_cast<int>(state().machiningCoordinates.upper1()) + 1;
  ASSERT_GT(passes, 1);
  for (int row = 8; row < 8 + passes; ++row) EXPECT_FALSE(sheet(kCoords).cell(row, 2).isEmpty()) << row;
  EXPECT_EQ(sheet(kCoords).cell(passes + 7, 2),
            Value::number(state().machiningCoordinates.at(passes - 1, 0)));
  EXPECT_FALSE(sheet(kToothChart).cell(6 + passes * (kPoints + 2) - 2, 6).isEmpty());
  // The chamfer's single row and its chart block.
  EXPECT_EQ(sheet(kCoords).cell("H8"), Value::number(chamfer().chamferCoordinates.at(0, 0)));
  EXPECT_TRUE(sheet(kCoords).cell("H9").isEmpty());
  EXPECT_EQ(state().placedToolOutline.rows(), kPoints);
  EXPECT_EQ(sheet(kToothChart).cell(82, 19), state().placedToolOutline.at(kPoints, 1));
}

}  // namespace
}  // namespace vel::singlecutter
