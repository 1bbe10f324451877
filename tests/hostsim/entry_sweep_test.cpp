// Every entry of the table against hostile arguments: texts where numbers
// belong, zeros, huge and negative values, error values, switch and kind
// texts in the wrong places. Each call must return (no crash, no hang, no
// escaping failure), and no function may answer an infinity or a NaN.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "host/runtime/convert.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "tests/support/failure_notice.h"

namespace vel {
namespace {

std::vector<Value> hostileValues() {
  return {Value::number(0),     Value::number(1),         Value::number(-1),    Value::number(2),
          Value::number(3.5),   Value::number(20),        Value::number(30),    Value::number(90),
          Value::number(-90),   Value::number(0.5),       Value::number(1e-300), Value::number(1e300),
          Value::number(-1e300), Value::number(1e6),      Value::integer(0),    Value(),
          Value::text("abc"),   Value::text(""),          Value::text("あり"),  Value::text("なし"),
          Value::text("OBD"),   Value::text("歯直転位係数"), Value::text("ﾏﾀｷﾞ歯厚"), Value::text("RH"),
          Value::text("plus"),  Value::boolean(true),     Value::error(2015),   Value::text("2.5")};
}

bool isSafeResult(int kind, const Value& r) {
  if (r.type() != ValueType::Double) return true;
  const double d = r.rawDouble();
  // A plain-Double member answers a failure with NaN; nothing answers an infinity.
  return std::isfinite(d) || (kind == VEL_KIND_DOUBLE_MEMBER && std::isnan(d));
}

// A dialog's entries handed numbers where the dialog belongs: each returns
// and tells the user with the failure notice.
TEST(EntrySweep, DialogEntriesAnswerNumbersWithTheNotice) {
  hostsim::Session session([](const std::string& name) { return velFindEntry(name.c_str()); });
  session.bind();
  for (const char* name : {"onRoughPassPlacementDialogInitialize", "onRoughPassPlacementDialogQueryClose",
                           "onRoughPassPlacementOkClick", "placeRoughPasses", "onRoughPassPlacementDialogTerminate"}) {
    session.user().clearRecords();
    session.call(name, {Value::number(2), Value::number(3)});
    EXPECT_EQ(testing::failureNoticesIn(session.user().messageBoxes()), 1) << name;
  }
  session.tearDown();
}

TEST(EntrySweep, EveryEntrySurvivesHostileArguments) {
  hostsim::Session session([](const std::string& name) { return velFindEntry(name.c_str()); });
  session.bind();
  const auto pool = hostileValues();
  std::mt19937 rng(20261221);
  // Mostly numbers, so that the work gets past the argument conversions.
  const std::size_t numbers = 14;
  auto pick = [&] {
    const std::size_t limit = rng() % 4 == 0 ? pool.size() : numbers;
    return pool[std::uniform_int_distribution<std::size_t>(0, limit - 1)(rng)];
  };

  double slowest = 0;
  std::string slowestName;
  for (int32_t i = 0; i < velEntryCount(); ++i) {
    const std::string name = velEntryName(i);
    const int kind = velEntryKind(i);
    if (name == "SetThisWorkbook" || name == "TearDown" || name == "registerDocumentObject" ||
        name == "registerHostService" || kind == VEL_KIND_CLASS_CREATE || kind == VEL_KIND_CLASS_RELEASE)
      continue;
    const bool member = name.find('.') != std::string::npos;
    const std::string cls = member ? name.substr(0, name.find('.')) : "";
    // The count the entry declares, so that most calls get past the count
    // check into the work; the others get any count.
    const std::string params = toText(session.call("velEntryParameters", {Value::text(name)}));
    const int declared = params.empty() ? 0 : 1 + static_cast<int>(std::count(params.begin(), params.end(), ','));
    for (int trial = 0; trial < 300; ++trial) {
      std::vector<Value> args;
      Value handle;
      if (member) {
        handle = session.call(cls + ".Create");
        // Random properties through every let of the class.
        for (int32_t j = 0; j < velEntryCount(); ++j) {
          const std::string other = velEntryName(j);
          if (other.rfind(cls + ".", 0) == 0 && velEntryKind(j) == VEL_KIND_PROPERTY_LET && rng() % 3 != 0)
            session.call(other, {handle, pick()});
        }
        args.push_back(handle);
      }
      const int n = rng() % 4 != 0 ? declared : static_cast<int>(rng() % 8);
      for (int k = 0; k < n; ++k) args.push_back(pick());
      session.user().clearRecords();
      const auto start = std::chrono::steady_clock::now();
      const Value r = session.call(name, args);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (seconds > slowest) slowest = seconds, slowestName = name;
      EXPECT_TRUE(isSafeResult(kind, r)) << name << " trial " << trial;
      if (member) session.call(cls + ".Release", {handle});
    }
  }
  // No single call may take long: every loop of the library is bounded.
  EXPECT_LT(slowest, 20.0) << slowestName;
  std::printf("slowest call: %s, %.3f s\n", slowestName.c_str(), slowest);
  session.tearDown();
}

TEST(EntrySweep, AWrongArgumentCountIsRefusedBeforeTheWork) {
  // An argument left out read as Empty and one too many was ignored: the
  // work ran on a plausible value. Now a function answers #VALUE!, a
  // plain-Double member NaN and a procedure the failure notice.
  hostsim::Session session([](const std::string& name) { return velFindEntry(name.c_str()); });
  session.bind();
  const Value n = Value::number(1);
  const std::vector<std::pair<const char*, std::vector<Value>>> functions = {
      {"getAddressValue", {Value::text("O123")}},
      {"extractNcWord", {Value::text("G01X5."), Value::text("X")}},
      {"getPreShavingStock", {}},
      {"computeOffsetTransverseAngleDeg", {Value::number(20), Value::number(0)}},
      {"findSelectedToolColumn", {n}},
      {"isIntersecting", {n}},
      // A range parameter takes a range, not a number.
      {"isIntersecting", {n, n}},
  };
  for (const auto& [name, args] : functions) EXPECT_EQ(session.call(name, args), Value::error()) << name;

  const Value hob = session.call("HobProfile.Create");
  EXPECT_TRUE(std::isnan(session.call("HobProfile.RootDiameter", {hob, Value::number(30), n}).rawDouble()));
  EXPECT_TRUE(std::isnan(session.call("HobProfile.HalfPitch", {hob, n}).rawDouble()));
  session.call("HobProfile.Release", {hob});

  const std::vector<std::pair<const char*, std::vector<Value>>> procedures = {
      {"setChartAxes", {n, n, n, n}},
      {"runSingleCutterCalculation", {n, n, n}},
      {"writePathBody", {}},
      {"recalculateHobGeneration", {n}},
      {"openDatabase", {}},
      {"makeDiskTool", {n, n, n, n, n, n, n, n}},
  };
  for (const auto& [name, args] : procedures) {
    session.user().clearRecords();
    session.user().answer(model::kAnswerOk);
    session.call(name, args);
    const auto& boxes = session.user().messageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << name;
    EXPECT_TRUE(testing::isFailureNotice(boxes[0].prompt)) << name;
    EXPECT_NE(boxes[0].prompt.find("引数の数が正しくありません。"), std::string::npos) << name;
  }
  EXPECT_TRUE(session.user().unexpected().empty());
  session.tearDown();
}

}  // namespace
}  // namespace vel
