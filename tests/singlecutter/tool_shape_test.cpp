// ToolShape: tip geometry, the outline in the tool frame, the placed and
// turned outlines, and the refusals and warnings through the class entries.
#include "singlecutter/tool_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/runtime/arith.h"
#include "host/runtime/failure.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "tests/support/entry_call.h"

namespace vel::singlecutter {
namespace {

using gear::PointList;

constexpr double kDeg = kPi / 180;

// A well-formed cutter tooth (no warning): r 0.5, 20 degree flanks, tip
// width 2, blade and shoulder at 3, body corners at 5.
ToolShape sampleTool() {
  ToolShape t;
  t.Kind = "disk_hob";
  t.FlankAngle = 20;
  t.TipRadius = 0.5;
  t.setTipWidth(2);
  t.RootWidth = 2 + 2 * 3 * std::tan(20 * kDeg);
  t.BladeHeight = 3;
  t.ShoulderHeight = 3;
  t.LowerBodyHeight = 5;
  t.UpperBodyHeight = 5;
  t.RightInnerX = 6;
  t.RightMiddleX = 6.5;
  t.RightOuterX = 7;
  t.LeftInnerX = -6;
  t.LeftMiddleX = -6.5;
  t.LeftOuterX = -7;
  t.LeftSideHeight = 4;
  return t;
}

double X(const PointList& l, int row) { return l.x(row).rawDouble(); }
double Y(const PointList& l, int row) { return l.y(row).rawDouble(); }

// ---- derived values ---------------------------------------------------------

TEST(ToolShapeValues, TipGeometryOfTheSampleTooth) {
  ToolShape t = sampleTool();
  const double F = 2 * 0.5 * std::tan(35 * kDeg);
  EXPECT_NEAR(t.FlankAngleRad(), 20 * kDeg, 1e-16);
  EXPECT_NEAR(t.TipRadiusHeight(), 0.5 - 0.5 * std::sin(20 * kDeg), 1e-15);
  EXPECT_NEAR(t.FullRadiusTipWidth(), F, 1e-15);
  EXPECT_EQ(t.TipWidth(), 2);
  EXPECT_NEAR(t.FlatTipWidth(), 2 - F, 1e-15);
  EXPECT_NEAR(t.MaxTipRadius(), 1 / std::tan(35 * kDeg), 1e-14);
  // Half width of the virtual sharp flank: w/2 at the tip line, growing by tan theta.
  EXPECT_NEAR(t.HalfWidthAt(0), 1, 1e-15);
  EXPECT_NEAR(t.HalfWidthAt(3), 1 + 3 * std::tan(20 * kDeg), 1e-14);  // BladeHeight itself is allowed
}

TEST(ToolShapeValues, ReadingTheTipWidth) {
  ToolShape t = sampleTool();
  const double F = t.FullRadiusTipWidth();
  // 0 means a full-radius tip: read as F, no flat, and the radius is the largest that fits.
  t.setTipWidth(0);
  EXPECT_EQ(t.TipWidth(), F);
  EXPECT_EQ(t.FlatTipWidth(), 0);
  EXPECT_NEAR(t.MaxTipRadius(), t.TipRadius, 1e-15);
  EXPECT_EQ(t.TipWidthValue, 0);  // the stored value is not replaced
  // F itself and anything wider are read back unchanged.
  for (double w : {F, F + 1e-9, 3.0}) {
    t.setTipWidth(w);
    EXPECT_EQ(t.TipWidth(), w);
  }
}

TEST(ToolShapeValues, RightAngleFlankHasNoMaxTipRadius) {
  ToolShape t = sampleTool();
  t.FlankAngle = 90;  // half-angle 0: tan 0 as divisor
  EXPECT_THROW(t.MaxTipRadius(), Failure);
}

// ---- outline in the tool frame ------------------------------------------------

TEST(ToolShapeOutline, RowsFollowTheToothFromRightBodyToLeftBody) {
  const ToolShape t = sampleTool();
  const int n = 30;
  const PointList l = t.OutlinePoints(n);
  ASSERT_EQ(l.base(), 1);
  ASSERT_EQ(l.rows(), 76);
  EXPECT_EQ(l.array().lower2(), 1);
  EXPECT_EQ(l.array().upper2(), 2);

  const double r = 0.5, f = t.FlatTipWidth(), th = 20 * kDeg, rw = t.RootWidth;
  const std::vector<std::pair<int, std::pair<double, double>>> fixed = {{1, {7, 5}},
                                                                        {2, {6.5, 5}},
                                                                        {3, {6, 5}},
                                                                        {4, {rw / 2, 5}},
                                                                        {5, {rw / 2, 3}},
                                                                        {n + 8, {f / 2, 0}},
                                                                        {n + 9, {0, 0}},
                                                                        {2 * n + 12, {-rw / 2, 3}},
                                                                        {2 * n + 13, {-rw / 2, 5}},
                                                                        {2 * n + 14, {-6, 5}},
                                                                        {2 * n + 15, {-6.5, 5}},
                                                                        {2 * n + 16, {-7, 5}}};
  for (auto [row, p] : fixed) {
    EXPECT_NEAR(X(l, row), p.first, 1e-14) << "row " << row;
    EXPECT_NEAR(Y(l, row), p.second, 1e-14) << "row " << row;
  }
  // Flank tops on the virtual sharp flank x = w/2 + y tan theta.
  EXPECT_NEAR(X(l, 6), 1 + 3 * std::tan(th), 1e-14);
  EXPECT_EQ(Y(l, 6), 3);
  // The right arc: centred on (f/2, r), from its touch point on the flank
  // (which lies on the flank line) down to the tip line.
  for (int row = 7; row <= n + 7; ++row)
    EXPECT_NEAR(std::hypot(X(l, row) - f / 2, Y(l, row) - r), r, 1e-14) << "row " << row;
  EXPECT_NEAR(X(l, 7), 1 + Y(l, 7) * std::tan(th), 1e-14);
  EXPECT_NEAR(Y(l, 7), t.TipRadiusHeight(), 1e-15);
  EXPECT_NEAR(X(l, n + 7), f / 2, 1e-14);
  EXPECT_NEAR(Y(l, n + 7), 0, 1e-14);
  EXPECT_EQ(X(l, n + 10), -f / 2);
  EXPECT_EQ(Y(l, n + 10), 0);
  // The left side mirrors the right one, row for row from the tip outwards.
  for (int k = 0; k <= n + 1; ++k) {
    const int right = 6 + k, left = 2 * n + 11 - k;
    EXPECT_NEAR(X(l, left), -X(l, right), 1e-14) << "rows " << right << "/" << left;
    EXPECT_NEAR(Y(l, left), Y(l, right), 1e-14) << "rows " << right << "/" << left;
  }
}

TEST(ToolShapeOutline, FullRadiusTipClosesAtTheCentre) {
  ToolShape t = sampleTool();
  t.setTipWidth(0);
  const int n = 10;
  const PointList l = t.OutlinePoints(n);
  for (int row : {n + 8, n + 9, n + 10}) {
    EXPECT_EQ(X(l, row), 0) << "row " << row;
    EXPECT_EQ(Y(l, row), 0) << "row " << row;
  }
  EXPECT_NEAR(X(l, n + 7), 0, 1e-15);
  EXPECT_NEAR(Y(l, n + 7), 0, 1e-15);
}

TEST(ToolShapeOutline, OnlyTheExactKindDiskRaisesTheLeftBody) {
  const struct {
    const char* kind;
    double inner, middle, outer;
  } cases[] = {
      {"disk", 4, 4, 4}, {"Disk", 5, 7, 7}, {"disk_hob", 5, 7, 7}, {"endmil", 5, 7, 7}, {"", 5, 7, 7}};
  for (const auto& c : cases) {
    ToolShape t = sampleTool();
    t.Kind = c.kind;
    t.UpperBodyHeight = 7;
    t.ShoulderHeight = 3;
    const PointList l = t.OutlinePoints(4);
    EXPECT_EQ(Y(l, 22), c.inner) << c.kind;
    EXPECT_EQ(Y(l, 23), c.middle) << c.kind;
    EXPECT_EQ(Y(l, 24), c.outer) << c.kind;
    EXPECT_EQ(Y(l, 1), 7) << c.kind;  // the right side never changes
  }
}

TEST(ToolShapeOutline, ArcStepsAndTheBuffer) {
  const ToolShape t = sampleTool();
  // Whole numbers give 2n + 16 rows; fractions are made whole first, halves to even.
  const std::pair<double, int> rows[] = {{1, 18}, {30, 76}, {92, 200}, {2.5, 20}, {3.5, 24}, {2.4, 20}};
  for (auto [n, m] : rows) {
    const PointList l = t.OutlinePoints(n);
    EXPECT_EQ(l.rows(), m) << "n " << n;
    for (int row = 1; row <= l.rows(); ++row) EXPECT_FALSE(l.isGap(row)) << "n " << n << " row " << row;
  }
  // The made-whole count also sets the step: the right arc still ends on the tip line.
  const PointList half = t.OutlinePoints(2.5);
  EXPECT_NEAR(Y(half, 9), 0, 1e-15);
  // 0 (also 0.4) divides by zero, 93 needs 202 points of the 201, a negative
  // count would fold the rows onto each other.
  for (double n : {0.0, 0.4, 93.0, 1000.0, -1.0, -8.0})
    EXPECT_THROW(t.OutlinePoints(n), Failure) << "n " << n;
}

TEST(ToolShapeOutline, TipArcAtBladeHeightPassesTheStopCheck) {
  ToolShape t = sampleTool();
  t.BladeHeight = t.TipRadiusHeight();
  EXPECT_EQ(t.OutlinePoints(5).rows(), 26);
}

// ---- placed and turned outlines -------------------------------------------------

void rotate(double x, double y, double c, double& X, double& Y) {
  X = x * std::cos(c) - y * std::sin(c);
  Y = x * std::sin(c) + y * std::cos(c);
}

TEST(ToolShapePlaced, UninclinedOutlineMovesToTheLeftSharpCorner) {
  const ToolShape t = sampleTool();
  const PointList l = t.OutlinePoints(8);
  const double w = t.TipWidth();
  const PointList flat = t.PlacedOutlinePoints(8, 0, 0, 0);
  ASSERT_EQ(flat.rows(), l.rows());
  EXPECT_EQ(flat.base(), 1);
  // Across the helix the tooth is stretched by 1/cos b.
  const double b = 25 * kDeg;
  const PointList stretched = t.PlacedOutlinePoints(8, 0, 0, 25);
  for (int row = 1; row <= l.rows(); ++row) {
    EXPECT_NEAR(X(flat, row), X(l, row) + w / 2, 1e-13) << "row " << row;
    EXPECT_NEAR(Y(flat, row), Y(l, row), 1e-13) << "row " << row;
    EXPECT_NEAR(X(stretched, row), (X(l, row) + w / 2) / std::cos(b), 1e-13) << "row " << row;
    EXPECT_NEAR(Y(stretched, row), Y(l, row), 1e-13) << "row " << row;
  }
  const ToolOffset o = t.ReferenceOffset(0, 0);
  EXPECT_NEAR(o.X, w / 2, 1e-15);
  EXPECT_NEAR(o.Y, 0, 1e-15);
  EXPECT_NEAR(t.ReferenceOffset(0, 25).X, (w / 2) / std::cos(b), 1e-14);
}

TEST(ToolShapePlaced, InclinedToothIsRotatedRigidlyAndTurned) {
  const ToolShape t = sampleTool();
  const int n = 8;
  const double a = 10 * kDeg, th = 20 * kDeg;
  const PointList l = t.OutlinePoints(n);
  const PointList p = t.PlacedOutlinePoints(n, 0, 10, 0);
  // A rigid motion: distances between rows are kept.
  for (auto [i, j] : {std::pair{1, n + 9}, std::pair{6, 2 * n + 11}, std::pair{3, 2 * n + 16}}) {
    EXPECT_NEAR(std::hypot(X(p, i) - X(p, j), Y(p, i) - Y(p, j)),
                std::hypot(X(l, i) - X(l, j), Y(l, i) - Y(l, j)), 1e-13);
  }
  // The origin is the left virtual sharp corner of the inclined tooth: the
  // top of the left flank lies on the ray from it at 90 + theta + a degrees.
  const double dir = 0.5 * kPi + th + a;
  const int top = 2 * n + 11;
  EXPECT_NEAR(X(p, top) * std::sin(dir) - Y(p, top) * std::cos(dir), 0, 1e-13);
  // The middle of the tip line lands on ReferenceOffset.
  const ToolOffset o = t.ReferenceOffset(10, 15);
  const PointList ph = t.PlacedOutlinePoints(n, 0, 10, 15);
  EXPECT_NEAR(X(ph, n + 9), o.X, 1e-14);
  EXPECT_NEAR(Y(ph, n + 9), o.Y, 1e-14);
  // turnDeg turns the whole placed list counter-clockwise about the origin.
  for (int turn : {30, 90, -45}) {
    const PointList q = t.PlacedOutlinePoints(n, static_cast<int16_t>(turn), 10, 15);
    for (int row : {1, 6, n + 9, 2 * n + 16}) {
      double ex, ey;
      rotate(X(ph, row), Y(ph, row), turn * kDeg, ex, ey);
      EXPECT_NEAR(X(q, row), ex, 1e-13) << "turn " << turn << " row " << row;
      EXPECT_NEAR(Y(q, row), ey, 1e-13) << "turn " << turn << " row " << row;
    }
  }
}

TEST(ToolShapeTurned, ScaledAcrossThenTurned) {
  const ToolShape t = sampleTool();
  const int n = 6;
  const double cb = std::cos(20 * kDeg);
  const PointList l = t.OutlinePoints(n);
  const PointList t0 = t.TurnedOutlinePoints(n, 0, 20);
  const PointList t90 = t.TurnedOutlinePoints(n, 90, 20);
  const PointList t30 = t.TurnedOutlinePoints(n, 30, 20);
  ASSERT_EQ(t90.rows(), 2 * n + 16);
  for (int row = 1; row <= l.rows(); ++row) {
    EXPECT_NEAR(X(t0, row), X(l, row) * cb, 1e-14);
    EXPECT_EQ(Y(t0, row), Y(l, row));
    EXPECT_NEAR(X(t90, row), -Y(l, row), 1e-13);
    EXPECT_NEAR(Y(t90, row), X(l, row) * cb, 1e-13);
  }
  for (int row : {1, n + 7}) {
    double ex, ey;
    rotate(X(l, row) * cb, Y(l, row), 30 * kDeg, ex, ey);
    EXPECT_NEAR(X(t30, row), ex, 1e-14);
    EXPECT_NEAR(Y(t30, row), ey, 1e-14);
  }
}

// ---- entries, messages and their order ------------------------------------------

const std::string kTipWidthStop = "仮想刃先幅が刃先フル時より小さいです。\r\n描画を中止します。";
const std::string kHalfWidthStop = "工具の使用長さが長すぎます\r\n歯先面取の描画を中止します。";
const std::string kBladeStop = "工具の刃丈に不整合が有ります\r\n描画を中止します。";
const std::string kCarryOn = "描画は継続しますが、工具形状に問題が有れば、工具入力値を訂正してください。";
const std::string kHeightWarning = "工具の刃丈方向に形状不整合の可能性が有ります\r\n" + kCarryOn;
const std::string kAxialWarning = "工具の歯幅・軸方向に形状不整合の可能性が有ります\r\n" + kCarryOn;

class ToolShapeHost : public ::testing::Test {
 public:
  void SetUp() override {
    session.bind();
    makeTool();
  }
  void TearDown() override {
    session.call("ToolShape.Release", {tool});
    session.tearDown();
  }
  // A new sample tool in place of the current one.
  void freshTool() {
    session.call("ToolShape.Release", {tool});
    makeTool();
  }
  void makeTool() {
    tool = session.call("ToolShape.Create");
    const ToolShape s = sampleTool();
    let("Kind", Value::text(s.Kind));
    const std::pair<const char*, double> numbers[] = {{"FlankAngle", s.FlankAngle},
                                                      {"TipRadius", s.TipRadius},
                                                      {"LeftSideHeight", s.LeftSideHeight},
                                                      {"TipWidth", s.TipWidthValue},
                                                      {"RootWidth", s.RootWidth},
                                                      {"BladeHeight", s.BladeHeight},
                                                      {"ShoulderHeight", s.ShoulderHeight},
                                                      {"LowerBodyHeight", s.LowerBodyHeight},
                                                      {"UpperBodyHeight", s.UpperBodyHeight},
                                                      {"RightInnerX", s.RightInnerX},
                                                      {"RightMiddleX", s.RightMiddleX},
                                                      {"RightOuterX", s.RightOuterX},
                                                      {"LeftInnerX", s.LeftInnerX},
                                                      {"LeftMiddleX", s.LeftMiddleX},
                                                      {"LeftOuterX", s.LeftOuterX}};
    for (auto [p, v] : numbers) let(p, Value::number(v));
  }
  void let(const std::string& p, Value v) { session.call("ToolShape." + p + ".Let", {tool, std::move(v)}); }
  void let(const std::string& p, double v) { let(p, Value::number(v)); }
  Value member(const std::string& m, std::vector<Value> args = {}) {
    args.insert(args.begin(), tool);
    return session.call("ToolShape." + m, std::move(args));
  }
  // A tip width just below the full-radius width.
  void narrowTip() { let("TipWidth", 2 * 0.5 * std::tan(35 * kDeg) - 1e-6); }
  std::vector<std::string> prompts() {
    std::vector<std::string> out;
    for (const auto& box : session.user().messageBoxes()) {
      EXPECT_EQ(box.buttons, model::kMsgOk);
      EXPECT_EQ(box.title, std::nullopt);
      out.push_back(box.prompt);
    }
    session.user().clearRecords();
    return out;
  }
  void answers(int count) {
    for (int i = 0; i < count; ++i) session.user().answer(model::kAnswerOk);
  }

  hostsim::Session session{[](const std::string& name) { return velFindEntry(name.c_str()); }};
  Value tool;
};

using Prompts = std::vector<std::string>;

TEST_F(ToolShapeHost, PropertiesStartEmptyAndReadBack) {
  const Value fresh = session.call("ToolShape.Create");
  EXPECT_EQ(session.call("ToolShape.Kind", {fresh}), Value::text(""));
  for (const char* p : {"FlankAngle", "TipRadius", "RootWidth", "LeftOuterX", "UpperBodyHeight"})
    EXPECT_EQ(session.call(std::string("ToolShape.") + p, {fresh}), Value::number(0)) << p;
  session.call("ToolShape.Release", {fresh});

  let("Kind", Value::number(5));  // any host value, as text
  EXPECT_EQ(member("Kind"), Value::text("5"));
  let("RightMiddleX", 6.25);
  EXPECT_EQ(member("RightMiddleX"), Value::number(6.25));
  EXPECT_EQ(member("TipWidth"), Value::number(2));
  let("TipWidth", 0.0);
  EXPECT_EQ(member("TipWidth"), member("FullRadiusTipWidth"));
  EXPECT_NEAR(testing::number(member("TipWidth")), 0.7002075382097097, 1e-15);
  EXPECT_TRUE(prompts().empty());
}

TEST_F(ToolShapeHost, ListsAndOffsetAsTheHostSeesThem) {
  const Value list = member("OutlinePoints", {30.0});
  ASSERT_TRUE(list.isArray());
  EXPECT_EQ(list.rawArray()->rows(), 76);
  EXPECT_EQ(list.rawArray()->lower1(), 1);
  EXPECT_EQ(list.rawArray()->lower2(), 1);
  const Value placed = member("PlacedOutlinePoints", {30.0, Value::integer(0), 0.0, 0.0});
  ASSERT_TRUE(placed.isArray());
  EXPECT_NEAR(placed.rawArray()->at(39, 1).rawDouble(), 1, 1e-14);  // tip middle at w/2
  const Value turned = member("TurnedOutlinePoints", {30.0, Value::integer(90), 0.0});
  ASSERT_TRUE(turned.isArray());
  EXPECT_EQ(turned.rawArray()->rows(), 76);
  const Value offset = member("ReferenceOffset", {0.0, 0.0});
  ASSERT_TRUE(offset.isArray());
  EXPECT_EQ(offset.rawArray()->lower2(), 1);
  EXPECT_EQ(offset.rawArray()->upper2(), 2);
  EXPECT_NEAR(offset.rawArray()->at(1, 1).rawDouble(), 1, 1e-15);
  EXPECT_EQ(offset.rawArray()->at(1, 2).rawDouble(), 0);
  EXPECT_NEAR(testing::number(member("HalfWidthAt", {3.0})), 1 + 3 * std::tan(20 * kDeg), 1e-14);
  EXPECT_TRUE(prompts().empty());
}

TEST_F(ToolShapeHost, FailuresWithoutAMessage) {
  EXPECT_TRUE(testing::isValueError(member("OutlinePoints", {0.0})));
  EXPECT_TRUE(testing::isValueError(member("PlacedOutlinePoints", {93.0, Value::integer(0), 0.0, 0.0})));
  EXPECT_TRUE(testing::isValueError(member("TurnedOutlinePoints", {-2.0, Value::integer(0), 0.0})));
  let("FlankAngle", 90.0);
  let("TipWidth", 1.0);
  EXPECT_TRUE(std::isnan(testing::number(member("MaxTipRadius"))));
  EXPECT_TRUE(prompts().empty());
}

TEST_F(ToolShapeHost, RefusalsStopTheRun) {
  struct Case {
    const char* what;
    std::function<void(ToolShapeHost&)> setup;
    std::string member;
    std::vector<Value> args;
    Value stopped;  // Empty for host-value members, 0 for Double ones
  };
  const Value none, zero = Value::number(0);
  const auto narrow = [](ToolShapeHost& h) { h.narrowTip(); };
  const auto lowBlade = [](ToolShapeHost& h) { h.let("BladeHeight", 0.3); };
  const Case cases[] = {
      {"tip width get", narrow, "TipWidth", {}, zero},
      {"max tip radius", narrow, "MaxTipRadius", {}, zero},
      {"flat tip width", narrow, "FlatTipWidth", {}, zero},
      {"reference offset", narrow, "ReferenceOffset", {0.0, 0.0}, none},
      {"outline", narrow, "OutlinePoints", {30.0}, none},
      {"half width", [](ToolShapeHost&) {}, "HalfWidthAt", {3.0000001}, zero},
      {"half width before tip", narrow, "HalfWidthAt", {4.0}, zero},
      {"blade", lowBlade, "OutlinePoints", {30.0}, none},
      {"blade placed", lowBlade, "PlacedOutlinePoints", {30.0, Value::integer(0), 0.0, 0.0}, none},
      {"blade turned", lowBlade, "TurnedOutlinePoints", {30.0, Value::integer(90), 0.0}, none},
  };
  const std::string expected[] = {kTipWidthStop,  kTipWidthStop,  kTipWidthStop, kTipWidthStop, kTipWidthStop,
                                  kHalfWidthStop, kHalfWidthStop, kBladeStop,    kBladeStop,    kBladeStop};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    freshTool();
    c.setup(*this);
    answers(1);
    EXPECT_EQ(member(c.member, c.args), c.stopped) << c.what;
    EXPECT_EQ(prompts(), Prompts{expected[i]}) << c.what;
  }
}

TEST_F(ToolShapeHost, WarningsLetTheOutlineBeDrawn) {
  struct Case {
    const char* property;
    double value;
    Prompts shown;
  };
  const Case cases[] = {
      {"ShoulderHeight", 5.5, {kHeightWarning}},  // above the lower body (and above the blade: fine)
      {"BladeHeight", 3.5, {kHeightWarning}},     // above the shoulder
      {"ShoulderHeight", 5, {}},                  // equal heights pass
      {"RightInnerX", 6.6, {kAxialWarning}},      // inner beyond middle
      {"RightMiddleX", 7.5, {kAxialWarning}},     // middle beyond outer
      {"RootWidth", 12.5, {kAxialWarning}},       // shoulder beyond the inner corner
      {"RightMiddleX", 6, {}},                    // equal x values pass
      {"LeftInnerX", 3, {}},                      // the left side is never tested
      {"LeftOuterX", 9, {}},
  };
  for (const Case& c : cases) {
    freshTool();
    let(c.property, c.value);
    answers(static_cast<int>(c.shown.size()));
    const Value list = member("OutlinePoints", {30.0});
    ASSERT_TRUE(list.isArray()) << c.property;
    EXPECT_EQ(list.rawArray()->rows(), 76) << c.property;
    EXPECT_EQ(prompts(), c.shown) << c.property << " " << c.value;
  }
}

TEST_F(ToolShapeHost, OrderOfTheChecksInsideTheOutline) {
  // Both warnings, each once, in order; all three axial conditions count once.
  let("BladeHeight", 3.5);
  let("RightInnerX", 8.0);
  let("RootWidth", 20.0);
  answers(2);
  EXPECT_TRUE(member("OutlinePoints", {30.0}).isArray());
  EXPECT_EQ(prompts(), (Prompts{kHeightWarning, kAxialWarning}));

  // The stop check comes before the warnings.
  let("BladeHeight", 0.3);
  answers(1);
  EXPECT_EQ(member("OutlinePoints", {30.0}), Value());
  EXPECT_EQ(prompts(), Prompts{kBladeStop});

  // Warnings, then the zero step count fails before the tip width is read.
  let("BladeHeight", 3.5);
  narrowTip();
  answers(2);
  EXPECT_TRUE(testing::isValueError(member("OutlinePoints", {0.0})));
  EXPECT_EQ(prompts(), (Prompts{kHeightWarning, kAxialWarning}));

  // The tip width stops at the flank top, before the buffer overflows.
  answers(3);
  EXPECT_EQ(member("OutlinePoints", {93.0}), Value());
  EXPECT_EQ(prompts(), (Prompts{kHeightWarning, kAxialWarning, kTipWidthStop}));
}

TEST_F(ToolShapeHost, EachOutlineCallWarnsAgain) {
  let("BladeHeight", 3.5);
  answers(3);
  EXPECT_TRUE(member("OutlinePoints", {30.0}).isArray());
  EXPECT_TRUE(member("PlacedOutlinePoints", {30.0, Value::integer(0), 2.0, 15.0}).isArray());
  EXPECT_TRUE(member("TurnedOutlinePoints", {30.0, Value::integer(90), 15.0}).isArray());
  EXPECT_EQ(prompts(), (Prompts{kHeightWarning, kHeightWarning, kHeightWarning}));
  EXPECT_TRUE(session.user().unexpected().empty());
}

}  // namespace
}  // namespace vel::singlecutter
