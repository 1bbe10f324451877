// The chart range dialog on the stand-in workbook: opened from the hob
// generation sheet, pressed as the user presses its buttons.
#include "workbook/chart_range_dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/entry/entry.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/run.h"
#include "tests/support/failure_notice.h"
#include "tests/workbook/chart_workbook.h"
#include "workbook/result_column_toggles.h"

namespace vel::workbook {
namespace {

constexpr const char* kHob = model::sheet::kHobGeneration.name;
constexpr const char* kZoomRefused = "これ以上拡大出来ません。\r\n拡大を中止します。";
// The axis types are 2 for values and 1 for categories, as in the logged `Axes(2)` and `Axes(1)`.
// The move test relies on this when it gets the other axis as 3 - axis.
constexpr int kValue = model::kValueAxis;
constexpr int kCategory = model::kCategoryAxis;

// The buttons of the stand-in form, in the dialog's order.
const std::map<std::string, const char*> kButtons = {
    {"up", "CommandButton1"},    {"down", "CommandButton2"},   {"left", "CommandButton3"},
    {"right", "CommandButton4"}, {"zoomIn", "CommandButton5"}, {"zoomOut", "CommandButton6"}};

// Needs no return value because endRun() does not come back.
Value stopTheRun(entry::Args&) { endRun(); }

// Each test starts with the dialog open from the hob sheet, that sheet active, and both axes of
// its first chart at 0 to 10.
class ChartRangeDialogTest : public testing::ChartWorkbook {
 protected:
  void SetUp() override {
    ChartWorkbook::SetUp();
    sheet(kHob)->select();
    session.call("openChartRangeDialog");
    form = session.form(kChartRangeDialogType);
    ASSERT_NE(form, nullptr);
    setBounds(kHob, 1, kValue, 0, 10);
    setBounds(kHob, 1, kCategory, 0, 10);
  }
  // at() throws for a button name that is not in the table, so a typo cannot pass as a press
  // without effect.
  void press(const std::string& button) { form->get(kButtons.at(button)).click(); }
  void setSteps(const std::string& move, const std::string& zoom) {
    form->get("ComboBox1").userSets(Value::text(move));
    form->get("ComboBox2").userSets(Value::text(zoom));
    // Cleared after the steps are chosen, so the log then holds only what the next press does.
    session.log().clear();
  }
  // The axis writes of the last press on chart `chart` of `sheetName`.
  std::vector<std::string> axisWrites(const std::string& sheetName = kHob,
                                      const std::string& chart = "グラフ 2") {
    // Chart names do not follow the index: on the hob sheet chart object 1 is called グラフ 2, and
    // object 2 is called グラフ 1. The default argument therefore means the chart the fixture
    // prepares.
    return session.log().containing(sheetName + "!" + chart + ".Axes(");
  }
  // Expects the first chart's axes at 0 to 10 beforehand and a log cleared just before the press.
  // Looking at the log as well as the bounds also catches a write that was undone and a sheet that
  // was unprotected for nothing.
  void expectNothingChanged(const std::string& what) {
    EXPECT_TRUE(session.log().containing("Axes(").empty()) << what;
    EXPECT_TRUE(session.log().containing("Unprotect").empty()) << what;
    EXPECT_EQ(bounds(kHob, 1, kValue), (std::vector<double>{0, 10})) << what;
    EXPECT_EQ(bounds(kHob, 1, kCategory), (std::vector<double>{0, 10})) << what;
    EXPECT_TRUE(sheet(kHob)->isProtected()) << what;
  }

  // Shared ownership keeps a closed form alive, so it can still be compared with a later one.
  std::shared_ptr<hostsim::ScriptedForm> form;
};

TEST_F(ChartRangeDialogTest, OpensModelessForChartOneWithStepOneChosen) {
  EXPECT_EQ(form->caption(), "グラフ表示範囲の調整");
  EXPECT_EQ(form->get("TextBox1").value(), Value::text("1"));
  const std::vector<std::string> steps = {"0.01", "0.1", "1", "10"};
  for (const char* box : {"ComboBox1", "ComboBox2"}) {
    EXPECT_EQ(form->get(box).items(), steps) << box;
    // The list index counts from zero, so 2 is the third step, "1".
    EXPECT_EQ(form->get(box).listIndex(), 2) << box;
    EXPECT_EQ(form->get(box).value(), Value::text("1")) << box;
  }
  EXPECT_TRUE(form->isShown());
  // Show style 0 is modeless: the user can go on working in the sheet while the dialog is open.
  EXPECT_EQ(form->lastShowStyle(), 0);

  // Opened again while open (from the second button): the same dialog, the
  // steps appended once more.
  session.call("openChartRangeDialog2");
  EXPECT_EQ(session.form(kChartRangeDialogType), form);
  // Four steps from the first opening and four more from the second; the chosen entry stays at
  // index 2.
  EXPECT_EQ(form->get("ComboBox1").items().size(), 8u);
  EXPECT_EQ(form->get("ComboBox2").items().size(), 8u);
  EXPECT_EQ(form->get("ComboBox2").listIndex(), 2);

  // Closed, it is forgotten: the next opening builds a fresh one.
  form->closeBox();
  EXPECT_EQ(chartRangeDialogState().defaultInstance, nullptr);
  session.call("openChartRangeDialog");
  auto fresh = session.form(kChartRangeDialogType);
  ASSERT_NE(fresh, nullptr);
  // `form` still holds the old object, so the new one cannot have taken its address by chance.
  EXPECT_NE(fresh, form);
  EXPECT_EQ(fresh->get("ComboBox1").items(), steps);
}

TEST_F(ChartRangeDialogTest, MovesShiftBothBoundsOfOneAxisByTheMoveStep) {
  struct Case {
    const char* button;
    const char* step;
    int axis;
    std::vector<double> bounds;
  };
  // The step is added to or taken from both bounds: left by 10 turns 0..10 into -10..0, right by
  // 0.1 into 0.1..10.1.
  const Case cases[] = {
      {"up", "1", kValue, {1, 11}},
      {"down", "1", kValue, {-1, 9}},
      {"left", "10", kCategory, {-10, 0}},
      {"right", "0.1", kCategory, {0.1, 10.1}},
  };
  for (const Case& c : cases) {
    setBounds(kHob, 1, kValue, 0, 10);
    setBounds(kHob, 1, kCategory, 0, 10);
    setSteps(c.step, "1");
    press(c.button);
    EXPECT_EQ(bounds(kHob, 1, c.axis), c.bounds) << c.button;
    // 3 - axis is the other axis, which a move must leave alone.
    EXPECT_EQ(bounds(kHob, 1, 3 - c.axis), (std::vector<double>{0, 10})) << c.button;
    // One write for each bound, with none spent on the axis that stays.
    EXPECT_EQ(axisWrites().size(), 2u) << c.button;
    // The sheet is protected, so it is opened before the writes and protected again after them;
    // selecting A1 comes last.
    expectInOrder({"ホブ創成図.Unprotect", "ホブ創成図.Protect", "ホブ創成図!A1.Select"});
    EXPECT_TRUE(session.log().containing("MajorUnit").empty());
  }
}

// With a step of 10 on 0..2, moving up has to write the maximum first: 0..12, then 10..12. Minimum
// first would pass through 10..2. Moving down needs the reverse order: -10..2, then -10..-8.
TEST_F(ChartRangeDialogTest, AMoveLargerThanTheSpanNeverPutsTheMinimumAboveTheMaximum) {
  for (const char* button : {"up", "down", "left", "right"}) {
    setBounds(kHob, 1, kValue, 0, 2);
    setBounds(kHob, 1, kCategory, 0, 2);
    setSteps("10", "1");
    press(button);
    // Replays the axis writes from 0..2.
    std::map<int, std::vector<double>> axes = {{kValue, {0, 2}}, {kCategory, {0, 2}}};
    const auto writes = axisWrites();
    EXPECT_EQ(writes.size(), 2u) << button;
    for (const auto& w : writes) {
      // The 6 skips the characters of ".Axes(", leaving for example "2).MaximumScale=12": the
      // first digit is the axis and the number after '=' the new bound.
      const std::string what = w.substr(w.find(".Axes(") + 6);
      const int type = what[0] - '0';
      const double v = std::stod(what.substr(what.find('=') + 1));
      axes[type][what.find("MinimumScale") != std::string::npos ? 0 : 1] = v;
      // Checked after each single write, because the final bounds would be in order whichever was
      // written first.
      EXPECT_LE(axes[type][0], axes[type][1]) << button << " after " << w;
    }
  }
}

// The active sheet is protected again with the options it had.
TEST_F(ChartRangeDialogTest, EachPressKeepsTheOptionsOfTheSheetsProtection) {
  const model::ProtectOptions options{true, false, true, true};
  sheet(kHob)->protect(options);
  for (const char* button : {"up", "zoomIn", "zoomOut"}) {
    press(button);
    EXPECT_TRUE(sheet(kHob)->isProtected()) << button;
    EXPECT_EQ(sheet(kHob)->protectOptions(), options) << button;
  }
  EXPECT_EQ(bounds(kHob, 1, kValue), (std::vector<double>{1, 11}));
}

TEST_F(ChartRangeDialogTest, ZoomInNarrowsBothAxesMaximaFirst) {
  // No step is set here, so the zoom step is the 1 chosen at opening: 0 + 1 and 10 - 1 give 1..9.
  press("zoomIn");
  EXPECT_EQ(bounds(kHob, 1, kValue), (std::vector<double>{1, 9}));
  EXPECT_EQ(bounds(kHob, 1, kCategory), (std::vector<double>{1, 9}));
  const std::string a = "ホブ創成図!グラフ 2.Axes(";
  // Both maxima come before both minima, and within each pair the value axis before the category
  // axis.
  EXPECT_EQ(axisWrites(), (std::vector<std::string>{a + "2).MaximumScale=9", a + "1).MaximumScale=9",
                                                    a + "2).MinimumScale=1", a + "1).MinimumScale=1"}));
  expectInOrder(
      {"ホブ創成図.Unprotect", a + "2).MaximumScale=9", "ホブ創成図.Protect", "ホブ創成図!A1.Select"});
}

TEST_F(ChartRangeDialogTest, ZoomInThatWouldCloseEitherAxisIsRefusedAndOnlyReturns) {
  struct Case {
    const char* what;
    std::vector<double> value, category;
    const char* zoomStep = "1";
  };
  const Case cases[] = {
      {"category axis closes", {0, 10}, {0, 2}},
      {"value axis turns over", {0, 1}, {0, 10}},
      {"value axis closes", {0, 2}, {0, 10}},
      // 0.999996..1.000004: open, but narrower than the margin of 0.00001.
      {"category axis left narrower than the margin", {0, 10}, {0, 2}, "0.999996"},
  };
  for (const Case& c : cases) {
    setSteps("1", c.zoomStep);
    setBounds(kHob, 1, kValue, c.value[0], c.value[1]);
    setBounds(kHob, 1, kCategory, c.category[0], c.category[1]);
    session.user().clearRecords();
    session.user().answer(model::kAnswerOk);
    // Module state a stopped run would reset.
    resultColumnToggleState().hobGeneration.rememberedSheetName = "kept";
    press("zoomIn");
    ASSERT_EQ(session.user().messageBoxes().size(), 1u) << c.what;
    const auto& box = session.user().messageBoxes()[0];
    EXPECT_EQ(box.prompt, kZoomRefused) << c.what;
    EXPECT_EQ(box.buttons, model::kMsgOk) << c.what;
    EXPECT_FALSE(box.title.has_value()) << c.what;
    EXPECT_TRUE(session.log().containing("Axes(").empty()) << c.what;
    EXPECT_TRUE(session.log().containing("Unprotect").empty()) << c.what;
    EXPECT_EQ(bounds(kHob, 1, kValue), c.value) << c.what;
    EXPECT_EQ(bounds(kHob, 1, kCategory), c.category) << c.what;
    EXPECT_TRUE(form->isShown()) << c.what;
    EXPECT_EQ(resultColumnToggleState().hobGeneration.rememberedSheetName, "kept") << c.what;
  }
  // An axis left just wider than the margin (0.00001) is open.
  setBounds(kHob, 1, kValue, 0, 10);
  setBounds(kHob, 1, kCategory, 0, 2);
  setSteps("1", "0.99999");
  session.user().clearRecords();
  press("zoomIn");
  EXPECT_TRUE(session.user().messageBoxes().empty());
  EXPECT_EQ(axisWrites().size(), 4u);
}

TEST_F(ChartRangeDialogTest, ZoomOutWidensBothAxesMaximaFirst) {
  // The two steps differ so that the result shows which one zooming uses: 10 gives -10..20, while
  // the move step 1 would give -1..11.
  setSteps("1", "10");
  press("zoomOut");
  EXPECT_EQ(bounds(kHob, 1, kValue), (std::vector<double>{-10, 20}));
  EXPECT_EQ(bounds(kHob, 1, kCategory), (std::vector<double>{-10, 20}));
  const std::string a = "ホブ創成図!グラフ 2.Axes(";
  EXPECT_EQ(axisWrites(), (std::vector<std::string>{a + "2).MaximumScale=20", a + "1).MaximumScale=20",
                                                    a + "2).MinimumScale=-10", a + "1).MinimumScale=-10"}));
}

TEST_F(ChartRangeDialogTest, TheChartIsTheOneTextBox1NamesOnTheSheetActiveAtThePress) {
  // A number in the box is the chart object's index, other text its name.
  setBounds(kHob, 2, kValue, 0, 10);
  form->get("TextBox1").userSets(Value::text("2"));
  press("up");
  EXPECT_EQ(bounds(kHob, 2, kValue), (std::vector<double>{1, 11}));
  form->get("TextBox1").userSets(Value::text("グラフ 1"));  // chart object 2 of ホブ創成図
  press("up");
  EXPECT_EQ(bounds(kHob, 2, kValue), (std::vector<double>{2, 12}));
  EXPECT_EQ(bounds(kHob, 1, kValue), (std::vector<double>{0, 10}));

  // Another sheet, the same reference.
  form->get("TextBox1").userSets(Value::text("1"));
  const std::string diagram = model::sheet::kSingleCutterDiagram.name;
  setBounds(diagram, 1, kCategory, 0, 10);
  sheet(diagram)->select();
  press("right");
  EXPECT_EQ(bounds(diagram, 1, kCategory), (std::vector<double>{1, 11}));
  EXPECT_EQ(bounds(kHob, 1, kCategory), (std::vector<double>{0, 10}));
  EXPECT_TRUE(sheet(diagram)->isProtected());
}

TEST_F(ChartRangeDialogTest, StepsComeFromTheDefaultDialogTheReferenceFromThePressedOne) {
  // A second dialog the host made: not the default one.
  session.createUserObject(kChartRangeDialogType);
  // The session now returns the newer form for this type, while `form` remains the default
  // instance.
  auto second = session.form(kChartRangeDialogType);
  ASSERT_NE(second, form);
  second->get("TextBox1").preset(Value::text("1"));
  second->get("ComboBox1").preset(Value::text("10"));
  form->get("TextBox1").preset(Value::text("2"));
  // The two dialogs disagree on purpose. With the second one's step the result would be 10..20;
  // with the default one's reference chart 2 would move instead of chart 1.
  second->get("CommandButton1").click();
  EXPECT_EQ(bounds(kHob, 1, kValue), (std::vector<double>{1, 11}));  // the default's step 1, chart 1
}

TEST_F(ChartRangeDialogTest, BadInputChangesNothing) {
  struct Case {
    const char* what;
    const char* box;
    const char* text;
    const char* active;
  };
  const Case cases[] = {
      {"no such chart", "TextBox1", "グラフ 9", kHob},
      {"chart index too high", "TextBox1", "3", kHob},
      {"sheet without charts", "TextBox1", "1", model::sheet::kMachiningTime.name},
  };
  answerFailureNotices();
  for (const Case& c : cases) {
    form->get("ComboBox1").userSets(Value::text("1"));
    form->get("TextBox1").userSets(Value::text("1"));
    form->get(c.box).userSets(Value::text(c.text));
    sheet(c.active)->select();
    session.log().clear();
    session.user().clearRecords();
    EXPECT_NO_THROW(press("up")) << c.what;
    expectNothingChanged(c.what);
    EXPECT_EQ(failureNotices(), 1) << c.what;  // told, and nothing else shown
    sheet(kHob)->select();
  }
}

// A step is a distance: one that is no number or below 0 is refused with a
// message, before the sheet is unprotected. A negative zoom-out step would
// zoom in past the zoom-in test and turn both axes over.
TEST_F(ChartRangeDialogTest, AStepThatIsNoNumberOrNegativeIsRefusedAndNothingChanges) {
  constexpr const char* kMoveRefused = "移動量には0以上の数値を入力してください。\r\n移動を中止します。";
  constexpr const char* kZoomStep = "拡大縮小量には0以上の数値を入力してください。\r\n";
  struct Case {
    const char* button;
    const char* move;
    const char* zoom;
    std::string message;
  };
  const Case cases[] = {
      {"up", "abc", "1", kMoveRefused},
      {"right", "", "1", kMoveRefused},
      {"down", "-1", "1", kMoveRefused},
      {"left", "-0.01", "1", kMoveRefused},
      {"zoomIn", "1", "zoom", std::string(kZoomStep) + "拡大を中止します。"},
      {"zoomIn", "1", "-1", std::string(kZoomStep) + "拡大を中止します。"},
      {"zoomOut", "1", "-10", std::string(kZoomStep) + "縮小を中止します。"},
      {"zoomOut", "1", "", std::string(kZoomStep) + "縮小を中止します。"},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.button) + " " + c.move + "/" + c.zoom;
    setSteps(c.move, c.zoom);
    session.user().clearRecords();
    session.user().answer(model::kAnswerOk);
    press(c.button);
    ASSERT_EQ(session.user().messageBoxes().size(), 1u) << what;
    const auto& box = session.user().messageBoxes()[0];
    EXPECT_EQ(box.prompt, c.message) << what;
    EXPECT_EQ(box.buttons, model::kMsgOk) << what;
    EXPECT_FALSE(box.title.has_value()) << what;
    expectNothingChanged(what);
    EXPECT_TRUE(form->isShown()) << what;
  }
  // A step of 0 is a distance too: it changes no bound.
  setSteps("0", "0");
  press("up");
  press("zoomOut");
  EXPECT_EQ(bounds(kHob, 1, kValue), (std::vector<double>{0, 10}));
  EXPECT_EQ(bounds(kHob, 1, kCategory), (std::vector<double>{0, 10}));
}

TEST_F(ChartRangeDialogTest, AShownDialogOutlivesAStoppedRun) {
  entry::Args none({});
  // Runs the stopping procedure through the same guard as an entry, so the end of the run is
  // caught there and the test goes on.
  entry::guarded(entry::Kind::Procedure, &stopTheRun, none);
  press("up");
  // The press still finds its chart and its step, so the stopped run has taken neither the form
  // nor the default dialog's choices.
  EXPECT_EQ(bounds(kHob, 1, kValue), (std::vector<double>{1, 11}));
  session.call("openChartRangeDialog");
  // The default instance is still known as well: opening again returns the same form and builds no
  // second one.
  EXPECT_EQ(session.form(kChartRangeDialogType), form);
}

}  // namespace
}  // namespace vel::workbook
