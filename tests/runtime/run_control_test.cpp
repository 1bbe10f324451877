// Entry guards: failure results per entry kind, the run stop and the state
// reset, nested entries.
#include <gtest/gtest.h>

#include <cmath>

#include "host/entry/entry.h"
#include "host/runtime/run.h"

namespace vel {
namespace {

using entry::Args;
using entry::guarded;
using entry::Kind;

int resets = 0;
int nestedCalls = 0;

class RunControl : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = modules();
    resets = 0;
    nestedCalls = 0;
    registerModules({{"counter", nullptr, nullptr, [] { ++resets; }}});
  }
  void TearDown() override { registerModules(saved_); }
  std::vector<ModuleDescriptor> saved_;
};

Value failing(Args&) { fail(ErrorNumber::DivisionByZero, "x"); }
Value stopping(Args&) { endRun(); }
Value unexpected(Args&) { throw std::logic_error("bug"); }
Value answering(Args&) { return Value::number(2.5); }
Value overflowing(Args&) { return Value::number(1e300 * 1e300); }
Value overflowingList(Args&) {
  Array2D a(0, 1, 0, 1);
  a.at(1, 1) = Value::number(-1e300 * 1e300);
  return Value(a);
}

TEST_F(RunControl, FailureAndStopResultsPerKind) {
  struct Case {
    Kind kind;
    Value onFailure;
    Value onStop;
  } cases[] = {
      {Kind::Function, Value::error(2015), Value()},     {Kind::PropertyGet, Value::error(2015), Value()},
      {Kind::ValueMember, Value::error(2015), Value()},  {Kind::DoubleMember, Value(), Value::number(0)},
      {Kind::Procedure, Value(), Value()},               {Kind::PropertyLet, Value(), Value()},
      {Kind::EventHandler, Value(), Value()},
  };
  for (const auto& c : cases) {
    Args a({});
    const Value f = guarded(c.kind, &failing, a);
    if (c.kind == Kind::DoubleMember) {
      ASSERT_EQ(f.type(), ValueType::Double);
      EXPECT_TRUE(std::isnan(f.rawDouble()));
    } else {
      EXPECT_EQ(f, c.onFailure) << static_cast<int>(c.kind);
    }
    EXPECT_EQ(guarded(c.kind, &stopping, a), c.onStop) << static_cast<int>(c.kind);
    EXPECT_EQ(guarded(c.kind, &unexpected, a).isError(), c.onFailure.isError());
  }
  EXPECT_EQ(resets, 7);  // one reset per stopped run
  EXPECT_EQ(runState().depth, 0);
  Args a({});
  EXPECT_EQ(guarded(Kind::Function, &answering, a), Value::number(2.5));
}

TEST_F(RunControl, AListedRowRefusesAnotherArgumentCount) {
  // A member's handle comes before its listed parameters.
  static constexpr entry::Definition function = entry::row("number x, text hand", &answering);
  static constexpr entry::Definition member = entry::memberRow("number dp", &answering);
  static constexpr entry::Definition unlisted = entry::row(&answering);
  for (std::size_t n : {0u, 1u, 3u}) {
    Args a(n, [](std::size_t) { return Value::number(1); });
    EXPECT_EQ(guarded(Kind::Function, function, a), Value::error(2015)) << n;
    EXPECT_EQ(guarded(Kind::Function, unlisted, a), Value::number(2.5)) << n;
    if (n != 2) {
      EXPECT_TRUE(std::isnan(guarded(Kind::DoubleMember, member, a).rawDouble())) << n;
    }
  }
  Args two({Value::number(1), Value::text("RH")});
  EXPECT_EQ(guarded(Kind::Function, function, two), Value::number(2.5));
  EXPECT_EQ(guarded(Kind::DoubleMember, member, two), Value::number(2.5));
}

// The outer run makes a "host call" that runs a nested entry; the nested
// entry stops the run, and the outer run stops at the return of that call.
Value nestedStop(Args&) {
  ++nestedCalls;
  endRun();
}
Value outerRun(Args&) {
  Args inner({});
  guarded(Kind::EventHandler, &nestedStop, inner);
  throwIfRunStopped();  // what every host call that can run an entry does
  ADD_FAILURE() << "the outer run went on after the nested stop";
  return Value::number(1);
}

TEST_F(RunControl, NonFiniteResultsAreFailures) {
  Args a({});
  EXPECT_EQ(guarded(Kind::Function, &overflowing, a), Value::error(2015));
  EXPECT_EQ(guarded(Kind::ValueMember, &overflowingList, a), Value::error(2015));
  EXPECT_TRUE(std::isnan(guarded(Kind::DoubleMember, &overflowing, a).rawDouble()));
}

TEST_F(RunControl, NestedStopStopsTheOuterRun) {
  Args a({});
  EXPECT_EQ(guarded(Kind::Function, &outerRun, a), Value());
  EXPECT_EQ(nestedCalls, 1);
  EXPECT_EQ(resets, 1);  // only the outermost entry resets
  EXPECT_FALSE(runState().stopRequested);
  // The next run is not affected.
  EXPECT_EQ(guarded(Kind::Function, &answering, a), Value::number(2.5));
}

// A nested stop after the last host call of the outer run still stops it.
Value outerWithoutFurtherCalls(Args&) {
  Args inner({});
  guarded(Kind::EventHandler, &nestedStop, inner);
  return Value::number(1);
}

TEST_F(RunControl, NestedStopAfterTheLastHostCall) {
  Args a({});
  EXPECT_EQ(guarded(Kind::DoubleMember, &outerWithoutFurtherCalls, a), Value::number(0));
  EXPECT_EQ(resets, 1);
}

struct Thing : entry::ClassObject {
  static constexpr int kObjectType = 99;
  int objectType() const override { return kObjectType; }
};

TEST(ClassHandles, ReleaseTwiceAndUnknownHandlesAreHarmless) {
  const int32_t h = entry::createHandle(std::make_unique<Thing>());
  Args a({Value::longValue(h)});
  EXPECT_EQ(&a.self<Thing>(), entry::findHandle(h));
  entry::releaseHandle(h);
  entry::releaseHandle(h);
  EXPECT_THROW(a.self<Thing>(), Failure);
  Args bad({Value::text("x")});
  EXPECT_THROW(bad.self<Thing>(), Failure);
}

}  // namespace
}  // namespace vel
