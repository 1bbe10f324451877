// The library working on a stand-in workbook in-process: a function that
// reads cells, and a change handler that stops the run that wrote the cell.
#include <gtest/gtest.h>

#include "host/entry/entry.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/run.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "tests/support/entry_call.h"

namespace vel {
namespace {

using hostsim::Session;

class OnWorkbook : public ::testing::Test {
 protected:
  void SetUp() override { session.bind(); }
  void TearDown() override {
    EXPECT_TRUE(session.user().unexpected().empty());
    session.tearDown();
  }
  Session session{[](const std::string& name) { return velFindEntry(name.c_str()); }};
};

TEST_F(OnWorkbook, FindLastFilledRow) {
  auto sheet = session.sheet(model::sheet::kSingleCutterDiagram.name);
  sheet->put("G13", Value::number(1));
  sheet->put("H14", Value::number(2));  // one filled cell of the block counts
  sheet->put("G15", Value::text("x"));
  sheet->put("G17", Value::number(4));  // below a gap: not reached
  const auto call = [&](double start, double col, double n) {
    return session.call("findLastFilledRow",
                        {Value::text(model::sheet::kSingleCutterDiagram.name), start, col, n});
  };
  EXPECT_EQ(call(13, 7, 2), Value::integer(15));
  EXPECT_EQ(call(13, 7, 1), Value::integer(13));  // H14 is outside the block
  EXPECT_EQ(call(16, 7, 2), Value::integer(15));  // an empty start row: startRow - 1
  EXPECT_TRUE(testing::isValueError(call(13, 0, 2)));  // column 0 is no cell
  EXPECT_TRUE(testing::isValueError(session.call("findLastFilledRow", {Value::text("no such sheet"), 1.0, 1.0, 1.0})));
}

int handlerRuns = 0;
bool outerWentOn = false;

Value stopInHandler(entry::Args&) {
  ++handlerRuns;
  endRun();
}

// A run that writes a cell of a sheet whose change handler stops the run.
Value writeThenGoOn(entry::Args&) {
  auto sheet = documentSheet(model::sheet::kHobGeneration.documentType);
  sheet->range("S17")->setValue(Value::number(40));
  outerWentOn = true;
  return Value::number(1);
}

TEST_F(OnWorkbook, AChangeHandlerThatStopsTheRunStopsTheOuterRun) {
  handlerRuns = 0;
  outerWentOn = false;
  session.sheet(model::sheet::kHobGeneration.name)->setChangeHandler([](std::shared_ptr<model::Range>) {
    entry::Args none({});
    entry::guarded(entry::Kind::EventHandler, &stopInHandler, none);
  });
  application().setEnableEvents(true);
  entry::Args none({});
  EXPECT_EQ(entry::guarded(entry::Kind::Function, &writeThenGoOn, none), Value());
  EXPECT_EQ(handlerRuns, 1);
  EXPECT_FALSE(outerWentOn);
  EXPECT_EQ(session.sheet(model::sheet::kHobGeneration.name)->cell("S17"),
            Value::number(40));  // written cells stay written
  EXPECT_FALSE(runState().stopRequested);

  // With events off the write runs no handler and the run goes on.
  application().setEnableEvents(false);
  EXPECT_EQ(entry::guarded(entry::Kind::Function, &writeThenGoOn, none), Value::number(1));
  EXPECT_EQ(handlerRuns, 1);
}

TEST_F(OnWorkbook, DocumentObjectsOutsideTheTableAreIgnored) {
  auto sheet = session.sheet(model::sheet::kNcProgram.name);
  session.call("registerDocumentObject", {Value::number(4), Value::object(sheet)});
  EXPECT_THROW(documentSheet(4), Failure);
  EXPECT_NO_THROW(documentSheet(model::sheet::kHobGeneration.documentType));
  EXPECT_EQ(documentSheet(model::sheet::kHobResults.documentType)->name(), model::sheet::kHobResults.name);
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

TEST_F(OnWorkbook, UnknownThicknessKindIsRefusedAndStopsTheRun) {
  testing::Instance gear("ToothThickness");
  gear.let("NumberOfTeeth", 30.0);
  gear.let("NormalModule", 2.0);
  gear.let("NormalPressureAngle", 20.0);
  for (const char* kind : {"obd", "OBD ", "", "ﾏﾀｷﾞ歯厚 "}) {
    session.user().clearRecords();
    session.user().answer(model::kAnswerOk).answer(model::kAnswerOk);
    gear.let("ThicknessKind", kind);
    EXPECT_EQ(gear.get("NormalProfileShift"), Value::number(0)) << kind;  // plain Double after a stop
    EXPECT_EQ(gear.get("BallCirclePoints", {3.5}), Value()) << kind;     // host value: Empty
    const auto& boxes = session.user().messageBoxes();
    ASSERT_EQ(boxes.size(), 2u) << kind;
    EXPECT_EQ(boxes[0].prompt, "歯厚入力選択が正しく有りません。\r\n処理を中止します。");
    EXPECT_EQ(boxes[0].buttons, model::kMsgOk);
    EXPECT_FALSE(boxes[0].title.has_value());
    EXPECT_EQ(boxes[1].prompt, boxes[0].prompt);
  }
  session.user().clearRecords();
  gear.let("ThicknessKind", "ﾋﾟｯﾁ円上円弧歯厚");
  gear.let("ThicknessValue", 3.14159265358979);
  EXPECT_NEAR(testing::number(gear.get("NormalProfileShift")), 0, 1e-12);
  EXPECT_TRUE(session.user().messageBoxes().empty());
}

}  // namespace
}  // namespace vel
