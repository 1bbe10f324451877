// A refused hob profile through the class entries, with the stand-in host
// showing the message box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/runtime/arith.h"
#include "hostsim/hostsim.h"

namespace vel::hob {
namespace {

using hostsim::Session;

// Holds one hob object, created through its entry and filled with a valid profile, so a test has
// to spoil only the fields it is about. The object lives in the session: the session is bound
// before Create, and Release runs before the session is torn down.
class HobRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    session.bind();
    hob = session.call("HobProfile.Create");
    const std::pair<const char*, double> numbers[] = {{"Module", 2},      {"PressureAngle", 20}, {"Addendum", 2.5},
                                                      {"Thickness", kPi}, {"WholeDepth", 4.5},   {"TipRadius", 0.75}};
    for (auto [p, v] : numbers) let(p, Value::number(v));
    let("Chamfer", Value::text("なし"));
    let("Protuberance", Value::text("なし"));
  }
  void TearDown() override {
    session.call("HobProfile.Release", {hob});
    session.tearDown();
  }
  void let(const std::string& p, Value v) { session.call("HobProfile." + p + ".Let", {hob, std::move(v)}); }
  // Member entries take the object as their first argument, so the handle is put in front of the
  // caller's arguments.
  Value member(const std::string& m, std::vector<Value> args) {
    args.insert(args.begin(), hob);
    return session.call("HobProfile." + m, std::move(args));
  }

  Session session{[](const std::string& name) { return velFindEntry(name.c_str()); }};
  Value hob;
};

TEST_F(HobRefusal, OnlyTheFirstFailingCheckSpeaksAndTheRunStops) {
  // No root land (whole depth 7) and a tip radius above 0.94: the root land speaks.
  let("WholeDepth", Value::number(7));
  // The root land vanishes because the 4.5 below the datum line widens each flank by 4.5 * tan 20
  // = 1.638, more than the pi/2 = 1.571 available. Both faults are present at once, so one box
  // shows that the checks stop at the first.
  let("TipRadius", Value::number(1));
  session.user().answer(model::kAnswerOk);
  EXPECT_EQ(member("GeneratedToothPoints", {5.0, 20.0, 0.0, 0.0, 1.0, 10.0}), Value());  // stopped: Empty
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  const hostsim::MessageBoxRecord& box = session.user().messageBoxes()[0];
  EXPECT_EQ(box.prompt, "ホブの刃底が成立していません。\r\n刃丈や歯先面取りを見直してください。\r\n描画を中止します。");
  EXPECT_EQ(box.buttons, model::kMsgOk);
  EXPECT_EQ(box.title, std::nullopt);

  // Mended, the same object draws; the tip radius is still too large.
  let("WholeDepth", Value::number(4.5));
  // Clearing the records makes the count of one below belong to this run alone.
  session.user().clearRecords();
  session.user().answer(model::kAnswerOk);
  EXPECT_EQ(member("ToothProfilePoints", {5.0}), Value());
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_EQ(session.user().messageBoxes()[0].prompt, "刃先Rが大きすぎます。\r\n刃先Rを見直して下さい。\r\n描画を中止します。");

  // Back at 0.75, under the limit of 0.94382, the profile passes and the call returns a point
  // array without any box.
  let("TipRadius", Value::number(0.75));
  session.user().clearRecords();
  const Value list = member("TransverseProfilePoints", {5.0, 0.0, 0.0});
  ASSERT_TRUE(list.isArray());
  EXPECT_EQ(list.rawArray()->rows(), 40);
  EXPECT_TRUE(session.user().messageBoxes().empty());
}

}  // namespace
}  // namespace vel::hob
