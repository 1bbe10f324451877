// The tool builders through their entries: the tool each kind makes, the
// shoulder-angle refusal, a zero side angle, and the two paths' own slots.
#include "singlecutter/tool_setup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/singlecutter/cutter_workbook.h"
#include "tests/support/failure_notice.h"

namespace vel::singlecutter {
namespace {

using testing::CutterWorkbook;

// Absolute tolerance for dimensions of up to a few tens, there to absorb rounding only.
constexpr double kTol = 1e-12;

double tanDeg(double deg) { return std::tan(kPiOver180 * deg); }

// The tests call a builder by its entry name and read the tool from the slot it fills,
// state().cutterTool for the cutter path and chamferTool() for the chamfer path.
class ToolSetup : public CutterWorkbook {};

// Filled by position, so the order of the fields must stay in step with the initialiser lists in
// the tests.
struct Expected {
  const char* kind;
  double flank, tipRadius, leftSide, tipWidth, rootWidth, blade, shoulder, lower, upper;
  double rightInner, rightMiddle, rightOuter, leftInner, leftMiddle, leftOuter;
};

void expectTool(const ToolShape* t, const Expected& e) {
  // Stops this helper before the null pointer is used; the calling test still continues.
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Kind, e.kind);
  // The index printed on a mismatch counts through this list from 0, so property 5 is BladeHeight
  // and 9 is RightInnerX.
  const std::pair<double, double> values[] = {
      {t->FlankAngle, e.flank},        {t->TipRadius, e.tipRadius},      {t->LeftSideHeight, e.leftSide},
      {t->TipWidthValue, e.tipWidth},  {t->RootWidth, e.rootWidth},      {t->BladeHeight, e.blade},
      {t->ShoulderHeight, e.shoulder}, {t->LowerBodyHeight, e.lower},    {t->UpperBodyHeight, e.upper},
      {t->RightInnerX, e.rightInner},  {t->RightMiddleX, e.rightMiddle}, {t->RightOuterX, e.rightOuter},
      {t->LeftInnerX, e.leftInner},    {t->LeftMiddleX, e.leftMiddle},   {t->LeftOuterX, e.leftOuter}};
  for (std::size_t i = 0; i < std::size(values); ++i)
    EXPECT_NEAR(values[i].first, values[i].second, kTol) << "property " << i;
}

TEST_F(ToolSetup, DiskHobToolFromSixDimensions) {
  // Full-radius tip: W is the full-radius width plus the flanks' spread.
  call("makeDiskHobTool", {1.0, 0.0, 20.0, 5.0, 10.0, 30.0});
  // A tip width of 0 asks for the full-radius tip: 2 * tan 35 = 1.40042, with 35 = (90 - 20) / 2,
  // plus 2 * 5 * tan 20 = 3.63970 for both flanks.
  const double full = 2 * 1 * tanDeg(35) + 10 * tanDeg(20);
  EXPECT_NEAR(full, 5.04012, 1e-5);
  expectTool(state().cutterTool.get(),
             {"disk_hob", 20, 1, 0, 0, full, 5, 5, 10, 10, 15, 15, 15, -15, -15, -15});

  // A given tip width of 2 replaces the 1.40042 of the full-radius tip; the flanks add the same
  // 3.63970.
  call("makeDiskHobTool", {1.0, 2.0, 20.0, 5.0, 10.0, 30.0});
  const double flat = 2 + 10 * tanDeg(20);
  EXPECT_NEAR(flat, 5.63970, 1e-5);
  EXPECT_NEAR(state().cutterTool->RootWidth, flat, kTol);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ToolSetup, DiskToolPlacesTheRightBodySideAndAStraightLeftSide) {
  // d5 = 10, d9 = 14: the inner corner lies 0.5 * 4 / tan 30 inward of the middle one.
  call("makeDiskTool", {1.0, 2.0, 20.0, 5.0, 10.0, 30.0, 30.0, 1.5, 14.0});
  // In numbers w = 5.63970, the middle corner is at 2.81985 + 1.5 = 4.31985 and the inner one
  // 3.46410 further in, at 0.85575. The outer side is 15 + 1.5.
  const double w = 2 + 10 * tanDeg(20);
  const double middle = w * 0.5 + 1.5;
  expectTool(state().cutterTool.get(), {"disk", 20, 1, 15, 2, w, 5, 5, 10, 8, middle - 2 / tanDeg(30), middle,
                                        16.5, -w / 2, -w / 2, -w / 2});
}

TEST_F(ToolSetup, DiskToolWithAZeroSideAngleFails) {
  EXPECT_THROW(makeDiskTool(1, 2, 20, 5, 10, 30, 0, 1.5, 14), Failure);
  // Through the entry the failure ends the call and is told.
  session.user().answer(model::kAnswerOk);
  call("makeDiskTool", {1.0, 2.0, 20.0, 5.0, 10.0, 30.0, 0.0, 1.5, 14.0});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(vel::testing::isFailureNotice(boxes()[0].prompt));
}

TEST_F(ToolSetup, EndmillShoulderClimbsOverTheShoulderAngle) {
  call("makeEndmillTool", {1.0, 2.0, 20.0, 5.0, 12.0, 30.0, 8.0, 20.0});
  const double w = 2 + 10 * tanDeg(20);
  // The root width 8 exceeds w = 5.63970 by 1.18015 on each side; over tan 30 that adds 2.04408 to
  // the blade height 5.
  const double shoulder = 5 + ((8 - w) * 0.5) / tanDeg(30);
  EXPECT_NEAR(shoulder, 7.04408, 1e-5);
  expectTool(state().cutterTool.get(),
             {"endmil", 20, 1, 0, 2, 8, 5, shoulder, 12, 12, 10, 10, 10, -10, -10, -10});
}

TEST_F(ToolSetup, EndmillWithoutShoulderAngleNeedsTheExactRootWidth) {
  // Without an angle no slope can bridge a difference in width, so the root width has to equal
  // this value; even 1e-9 more is refused below.
  const double w = 2 + 2 * 5 * std::tan(kPiOver180 * 20);
  call("makeEndmillTool", {1.0, 2.0, 20.0, 5.0, 12.0, 0.0, w, 20.0});
  ASSERT_NE(state().cutterTool, nullptr);
  EXPECT_EQ(state().cutterTool->ShoulderHeight, 5);
  EXPECT_TRUE(boxes().empty());

  // Any other root width: refused, the run ends and no tool is kept.
  call("makeEndmillTool", {1.0, 2.0, 20.0, 5.0, 12.0, 0.0, w + 1e-9, 20.0});
  expectOnlyMessage("肩角（ash）が 0 のため形状が成立しません。", "描画を中止します。");
  // The first call had stored a tool, so null here means that the refusal also empties the slot.
  EXPECT_EQ(state().cutterTool, nullptr);
}

TEST_F(ToolSetup, EachPathFillsOnlyItsOwnTool) {
  call("makeDiskHobTool", {1.0, 0.0, 20.0, 5.0, 10.0, 30.0});
  call("tipChamfer_makeDiskHobTool", {1.0, 0.0, 20.0, 5.0, 10.0, 30.0});
  ASSERT_NE(chamferTool(), nullptr);
  ASSERT_NE(state().cutterTool, nullptr);
  // Equal dimensions but two separate objects, so replacing one tool cannot change the other.
  EXPECT_NE(chamferTool().get(), state().cutterTool.get());
  EXPECT_EQ(chamferTool()->RootWidth, state().cutterTool->RootWidth);
  EXPECT_EQ(chamferTool()->LowerBodyHeight, state().cutterTool->LowerBodyHeight);

  // The chamfer copies of the other two kinds leave the cutter alone.
  call("tipChamfer_makeDiskTool", {1.0, 2.0, 20.0, 5.0, 10.0, 30.0, 30.0, 1.5, 14.0});
  EXPECT_EQ(chamferTool()->Kind, "disk");
  call("tipChamfer_makeEndmillTool", {1.0, 2.0, 20.0, 5.0, 12.0, 30.0, 8.0, 20.0});
  EXPECT_EQ(chamferTool()->Kind, "endmil");
  EXPECT_EQ(state().cutterTool->Kind, "disk_hob");
  // Still the disk hob's 5.04012; the two later tools would have left 5.63970 or 8 here.
  EXPECT_NEAR(state().cutterTool->RootWidth, 2 * tanDeg(35) + 10 * tanDeg(20), kTol);
}

}  // namespace
}  // namespace vel::singlecutter
