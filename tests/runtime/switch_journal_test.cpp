// A run that fails or is stopped puts back what it switched, and a
// procedure that fails says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/entry/entry.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/run.h"
#include "hostsim/call_count.h"
#include "hostsim/hostsim.h"
#include "tests/support/failure_notice.h"

namespace vel {
namespace {

using entry::Args;
using entry::guarded;
using entry::Kind;

constexpr const char* kDatabase = model::sheet::kDatabase.name;
constexpr const char* kHob = model::sheet::kHobGeneration.name;
constexpr const char* kSettings = model::sheet::kSettings.name;
const model::ProtectOptions kDatabaseOptions{true, true, true, true};

std::vector<std::string> debugLines;

class SwitchJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = binding();
    binding().application = wb->sharedApp();
    binding().services = {};
    binding().services.writeDebugLine = [](const std::string& l) { debugLines.push_back(l); };
    debugLines.clear();
    wb->sheet(kDatabase)->protect(kDatabaseOptions);
    wb->sheet(kHob)->protect();
    wb->sheet(kSettings)->unprotect();
  }
  void TearDown() override {
    binding() = saved_;
    EXPECT_TRUE(wb->app().user().unexpected().empty());
  }
  hostsim::Application& app() { return wb->app(); }
  const std::vector<hostsim::MessageBoxRecord>& boxes() { return app().user().messageBoxes(); }
  void expectAllPutBack() {
    EXPECT_TRUE(app().enableEvents());
    EXPECT_TRUE(app().screenUpdating());
    EXPECT_EQ(app().calculation(), model::kCalculationAutomatic);
    EXPECT_TRUE(wb->sheet(kHob)->isProtected());
    EXPECT_EQ(wb->sheet(kHob)->protectOptions(), model::ProtectOptions{});
    EXPECT_TRUE(wb->sheet(kDatabase)->isProtected());
    EXPECT_EQ(wb->sheet(kDatabase)->protectOptions(), kDatabaseOptions);
    EXPECT_FALSE(wb->sheet(kSettings)->isProtected());  // open before the run: left so
  }

  std::shared_ptr<hostsim::Workbook> wb = hostsim::makeStandardWorkbook("/tmp/jobs");
  HostBinding saved_;
};

// Switches everything a run can switch, twice over for one sheet.
void switchEverything() {
  auto& a = application();
  a.setScreenUpdating(false);
  a.setEnableEvents(false);
  a.setCalculation(model::kCalculationManual);
  sheetNamed(kDatabase)->unprotect();
  sheetNamed(kHob)->unprotect();
  sheetNamed(kHob)->protect();
  sheetNamed(kHob)->unprotect();
  sheetNamed(kSettings)->unprotect();
  a.setEnableEvents(true);
  a.setEnableEvents(false);
}

Value failingRun(Args&) {
  switchEverything();
  fail(ErrorNumber::DivisionByZero, "the divisor was 0");
}
Value refusedRun(Args&) {
  switchEverything();
  endRun();
}
Value finishedRun(Args&) {
  switchEverything();
  return Value();
}

TEST_F(SwitchJournal, AFailedProcedureSaysSoOnceAndPutsEverythingBack) {
  for (Kind kind : {Kind::Procedure, Kind::EventHandler}) {
    app().user().clearRecords();
    debugLines.clear();
    app().user().answer(model::kAnswerOk);
    Args none({});
    EXPECT_TRUE(guarded(kind, &failingRun, none).isEmpty());
    expectAllPutBack();
    ASSERT_EQ(boxes().size(), 1u);
    const std::string& prompt = boxes()[0].prompt;
    EXPECT_TRUE(testing::isFailureNotice(prompt));
    EXPECT_NE(prompt.find("0 で割る計算になりました。"), std::string::npos);
    EXPECT_NE(prompt.find("the divisor was 0"), std::string::npos);
    EXPECT_EQ(debugLines, std::vector<std::string>{prompt});
  }
}

int listedRuns = 0;
Value listedRun(Args&) {
  ++listedRuns;
  return Value();
}

TEST_F(SwitchJournal, AProcedureCalledWithAWrongArgumentCountSaysSoAndDoesNothing) {
  static constexpr entry::Definition row = entry::row("text sheetName, int16 row", &listedRun);
  listedRuns = 0;
  app().user().answer(model::kAnswerOk);
  Args one({Value::text(model::sheet::kSettings.name)});
  guarded(Kind::Procedure, row, one);
  EXPECT_EQ(listedRuns, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(testing::isFailureNotice(boxes()[0].prompt));
  EXPECT_NE(boxes()[0].prompt.find("引数の数が正しくありません。"), std::string::npos);
  Args two({Value::text(model::sheet::kSettings.name), Value::integer(3)});
  guarded(Kind::Procedure, row, two);
  EXPECT_EQ(listedRuns, 1);
  EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(SwitchJournal, ARefusalPutsEverythingBackAndAddsNoMessage) {
  Args none({});
  EXPECT_TRUE(guarded(Kind::Procedure, &refusedRun, none).isEmpty());
  expectAllPutBack();
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SwitchJournal, AFailedFunctionAnswersValueErrorWithoutAMessage) {
  Args none({});
  EXPECT_EQ(guarded(Kind::Function, &failingRun, none), Value::error(2015));
  expectAllPutBack();
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SwitchJournal, AFinishedRunIsLeftAsItEnded) {
  Args none({});
  guarded(Kind::Procedure, &finishedRun, none);
  EXPECT_FALSE(app().enableEvents());
  EXPECT_FALSE(wb->sheet(kDatabase)->isProtected());
  EXPECT_TRUE(boxes().empty());
}

// A handler run by the outer run's write fails: its own switches go back,
// the outer run's stay as the outer run set them and it goes on; when the
// outer run then fails, both go back to what they were before either.
Value failingHandler(Args&) {
  application().setScreenUpdating(false);
  sheetNamed(kHob)->unprotect();
  fail(ErrorNumber::HostCall, "handler");
}
Value outerRun(Args&) {
  application().setEnableEvents(false);
  Args none({});
  guarded(Kind::EventHandler, &failingHandler, none);
  EXPECT_TRUE(application().screenUpdating());
  EXPECT_TRUE(sheetNamed(kHob)->isProtected());
  EXPECT_FALSE(application().enableEvents());
  application().setScreenUpdating(false);
  sheetNamed(kDatabase)->unprotect();
  fail(ErrorNumber::HostCall, "outer");
}

TEST_F(SwitchJournal, ANestedFailurePutsBackItsOwnSwitchesOnly) {
  app().user().answer(model::kAnswerOk).answer(model::kAnswerOk);
  Args none({});
  guarded(Kind::Procedure, &outerRun, none);
  expectAllPutBack();
  EXPECT_EQ(boxes().size(), 2u);
}

// Handlers that finish hand what they switched to the run, also when the run
// (and a handler between) had switched nothing yet: the run that then fails
// puts it all back.
Value innerHandlerThatSwitches(Args&) {
  application().setScreenUpdating(false);
  sheetNamed(kHob)->unprotect();
  return Value();
}
Value middleHandlerThatSwitchesNothing(Args&) {
  Args none({});
  guarded(Kind::EventHandler, &innerHandlerThatSwitches, none);
  return Value();
}
Value runThatSwitchesAfterItsHandlers(Args&) {
  Args none({});
  guarded(Kind::EventHandler, &middleHandlerThatSwitchesNothing, none);
  EXPECT_FALSE(application().screenUpdating());
  application().setEnableEvents(false);
  sheetNamed(kDatabase)->unprotect();
  fail(ErrorNumber::HostCall, "outer");
}

TEST_F(SwitchJournal, AFailedRunPutsBackWhatItsFinishedHandlersSwitched) {
  app().user().answer(model::kAnswerOk);
  Args none({});
  guarded(Kind::Procedure, &runThatSwitchesAfterItsHandlers, none);
  expectAllPutBack();
  EXPECT_EQ(boxes().size(), 1u);
}

// The run knows what it set: a handler run by its write, and the run's own
// later changes, take the switches and a document sheet's protection from
// there, and still put back what the run had set when the handler fails.
Value handlerAfterTheRunsChanges(Args&) {
  application().setEnableEvents(true);
  documentSheet(model::sheet::kHobGeneration.documentType)->unprotect();
  fail(ErrorNumber::HostCall, "handler");
}
Value runThatKnowsWhatItSet(Args&) {
  auto hob = documentSheet(model::sheet::kHobGeneration.documentType);
  application().setEnableEvents(false);
  hob->unprotect();
  hob->protect();
  Args none({});
  guarded(Kind::EventHandler, &handlerAfterTheRunsChanges, none);
  EXPECT_FALSE(application().enableEvents());
  EXPECT_TRUE(hob->isProtected());
  application().setEnableEvents(true);
  application().setEnableEvents(false);
  fail(ErrorNumber::HostCall, "outer");
}

TEST_F(SwitchJournal, ARunAsksTheHostOnlyForWhatItHasNotSet) {
  binding().documents[model::sheet::kHobGeneration.documentType] = wb->sheet(kHob);
  app().user().answer(model::kAnswerOk).answer(model::kAnswerOk).answer(model::kAnswerOk);
  hostsim::resetCallCounts();
  Args none({});
  {
    hostsim::LibraryEntryScope counted;
    guarded(Kind::Procedure, &runThatKnowsWhatItSet, none);
  }
  // The first change's, and the run's own check after the handler.
  EXPECT_EQ(hostsim::callCounts().of("Application.EnableEvents get"), 2);
  EXPECT_EQ(hostsim::callCounts().of("Worksheet.Protection"), 1);
  expectAllPutBack();
  // The next run starts knowing nothing: the user may have changed it all.
  wb->app().doSetEnableEvents(false);
  guarded(Kind::Procedure, &failingRun, none);
  EXPECT_FALSE(app().enableEvents());
}

}  // namespace
}  // namespace vel
