// The scripted user, dialogs and a session bound to the library in-process.
#include <gtest/gtest.h>

#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "tests/support/test_entry.h"

namespace vel::hostsim {
namespace {

// Each box takes the oldest queued answer. Two answers serve the first two boxes; the third finds
// the queue empty, gets a default and is noted in unexpected() as well as in the ordinary record
// of boxes.
TEST(ScriptedUser, AnswersInOrderAndRecordsUnexpectedBoxes) {
  auto wb = makeStandardWorkbook();
  Application& app = wb->app();
  app.user().answer(model::kAnswerYes).answer(model::kAnswerNo);
  EXPECT_EQ(app.msgBox("保存しますか？", model::kMsgYesNoQuestion, std::string("確認")), model::kAnswerYes);
  EXPECT_EQ(app.msgBox("本当に？", model::kMsgYesNoQuestion, std::string("確認")), model::kAnswerNo);
  EXPECT_TRUE(app.user().unexpected().empty());
  EXPECT_EQ(app.msgBox("計算を中止します。", model::kMsgOk, std::nullopt), model::kAnswerOk);

  const auto& boxes = app.user().messageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].title, std::optional<std::string>("確認"));
  EXPECT_FALSE(boxes[2].title.has_value());
  EXPECT_FALSE(boxes[2].scripted);
  ASSERT_EQ(app.user().unexpected().size(), 1u);
  EXPECT_NE(app.user().unexpected()[0].find("計算を中止します。"), std::string::npos);
  // The log shows buttons and answers as numbers: 36 for the Yes/No question, then 6 for Yes, 7
  // for No and 1 for OK. A box without a title logs one argument fewer, as the third line shows.
  EXPECT_EQ(app.log().lines(), (std::vector<std::string>{"MsgBox(\"保存しますか？\",36,\"確認\")=6",
                                                         "MsgBox(\"本当に？\",36,\"確認\")=7",
                                                         "MsgBox(\"計算を中止します。\",0)=1"}));
}

// One dialog object is shown three times, and each show() takes the next scripted outcome. It
// returns -1 for a choice and 0 for a cancel, so the script gives -1, then 0, then 0 again for
// want of an entry.
TEST(ScriptedUser, PickersAnswerFromTheScriptOrCancel) {
  auto wb = makeStandardWorkbook();
  Application& app = wb->app();
  app.user().chooseFile("/data/records.accdb").cancelFileDialog();
  auto d = app.fileDialog(1);
  EXPECT_EQ(d->show(), -1);
  EXPECT_EQ(d->selectedCount(), 1);
  EXPECT_EQ(d->selectedItem(1), "/data/records.accdb");
  EXPECT_EQ(d->show(), 0);
  // A cancelled showing drops the earlier choice: the count falls from 1 to 0, and asking for item
  // 1 fails instead of returning the old path.
  EXPECT_EQ(d->selectedCount(), 0);
  EXPECT_THROW(d->selectedItem(1), Failure);
  EXPECT_TRUE(app.user().unexpected().empty());
  EXPECT_EQ(d->show(), 0);  // nothing scripted: cancelled, and noted
  EXPECT_EQ(app.user().unexpected().size(), 1u);

  ShellApplication shell(app.user(), app.log());
  app.user().chooseFolder("/out");
  auto folder = shell.browseForFolder(0, "出力先", 17, wb->path());
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->selfPath(), "/out");
  app.user().cancelFolderBrowser();
  // A cancelled folder browser is a null pointer, not a return code, so a caller has to test the
  // result before it asks for selfPath().
  EXPECT_EQ(shell.browseForFolder(0, "出力先", 17, wb->path()), nullptr);
}

TEST(Forms, ControlsRaiseChangeOnlyWhenTheValueChanges) {
  ScriptedForm form(3, "StandardProfileDialog");
  auto& combo = form.addControl("ComboBox1", ControlKind::ComboBox);
  auto& check = form.addControl("CheckBox1", ControlKind::CheckBox);
  std::vector<std::string> events;
  combo.onChange = [&](ScriptedControl& c) { events.push_back("combo=" + c.value().rawText()); };
  check.onChange = [&](ScriptedControl& c) {
    events.push_back(std::string("check=") + (c.value().rawBool() ? "1" : "0"));
  };
  // Filling the list raises no event. Indexes count from 0, so setListIndex(2) selects "C" and
  // gives the first entry.
  combo.addItem("A");
  combo.addItem("B");
  combo.addItem("C");
  combo.setListIndex(2);
  combo.setValue("C");  // same value: no event
  combo.setValue("not listed");
  // The click turns the box on and raises the event. Setting True afterwards changes nothing, so a
  // single check entry is expected.
  check.click();
  check.setValue(Value::boolean(true));
  EXPECT_EQ(events, (std::vector<std::string>{"combo=C", "combo=not listed", "check=1"}));
  // A text outside the list is kept as the value but matches no item, hence -1. With three items
  // the last index is 2, so 3 is refused.
  EXPECT_EQ(combo.listIndex(), -1);
  EXPECT_THROW(combo.setListIndex(3), Failure);
  EXPECT_THROW(form.control("NoSuchControl"), Failure);
}

TEST(Forms, ModalShowRunsTheScriptedInteraction) {
  auto wb = makeStandardWorkbook();
  ScriptedUser& user = wb->app().user();
  ScriptedForm form(3, "StandardProfileDialog");
  // This form is made outside a session, so it has to be given the user who holds the dialog
  // scripts, and the log, before it is shown.
  form.attach(&user, &wb->app().log());
  auto& ok = form.addControl("CommandButton_OK", ControlKind::CommandButton);
  int clicks = 0;
  ok.onClick = [&](ScriptedControl&) { ++clicks; };
  // The script is queued under the form's type, 3, and runs inside the modal show(). One entry
  // serves one showing, which is why the second show() below finds none.
  user.inDialog(3, [](ScriptedForm& f) {
    f.get("CommandButton_OK").click();
    // Hiding ends the showing but leaves the form loaded, so the same object can be shown again.
    f.hide();
  });
  form.show();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(form.isShown());
  EXPECT_TRUE(user.unexpected().empty());

  form.show();  // no script left: unexpected, and the dialog is closed
  EXPECT_EQ(user.unexpected().size(), 1u);
  EXPECT_TRUE(form.isUnloaded());

  ScriptedForm menu(5, "NavigationMenu");
  menu.attach(&user, &wb->app().log());
  menu.show(0);  // modeless: returns at once and stays open
  EXPECT_TRUE(menu.isShown());
  // The one entry is still that of the second modal showing: a modeless show() needs no script and
  // adds nothing.
  EXPECT_EQ(user.unexpected().size(), 1u);
}

// A change handler entry of the test: records the address of the range it
// receives as args[0].
std::vector<std::string> changesSeen;
void VEL_CALL recordChange(VelArg* result, VelArg* args, int32_t argCount) {
  vel::testing::emptyResult(result);
  // The host object, taken as a range the way the library takes it.
  const Value arg = argCount > 0 ? vel::testing::argValue(args[0]) : Value();
  auto target =
      arg.isObject() ? model::tryAs<model::Range>(arg.rawObject(), model::ObjectKind::Range) : nullptr;
  changesSeen.push_back(target ? target->worksheet()->name() + "!" + target->address() : "no range");
}

// Doubles args[0] in place, as an entry with a number by reference does.
void VEL_CALL doubleFirst(VelArg* result, VelArg* args, int32_t argCount) {
  vel::testing::emptyResult(result);
  if (argCount < 1) return;
  vel::testing::writeNumber(args[0], 2 * toDouble(vel::testing::argValue(args[0])));
}

// Entry names are tried against the two test entries first and then against the library, so one
// session can call both. Each test calls bind() itself; only the teardown is shared.
class InProcess : public ::testing::Test {
 protected:
  // The global record outlives a test, so events left by an earlier one would spoil the next
  // comparison.
  void SetUp() override { changesSeen.clear(); }
  void TearDown() override { session.tearDown(); }
  Session session{[](const std::string& name) -> VelEntry {
    if (name == "onTestSheetChange") return &recordChange;
    if (name == "doubleFirst") return &doubleFirst;
    return velFindEntry(name.c_str());
  }};
};

TEST_F(InProcess, BindsTheWorkbookAndCallsEntries) {
  session.bind();
  EXPECT_EQ(Session::current(), &session);
  const Value third = session.call("computeArcCos", {Value::number(0.5)});
  ASSERT_EQ(third.type(), ValueType::Double);
  EXPECT_NEAR(third.rawDouble(), 3.14159265358979 / 3, 1e-15);
  EXPECT_THROW(session.call("noSuchEntry"), Failure);

  // The library sees this workbook, its application and the document sheets.
  // Host objects are the same when their identities are (new objects at
  // every look-up, hostsim/new_objects.h).
  using vel::testing::isStandInObject;
  EXPECT_TRUE(isStandInObject(binding().workbook.get(), session.sharedWorkbook()));
  EXPECT_TRUE(isStandInObject(&vel::application(), session.workbook().sharedApp()));
  EXPECT_TRUE(isStandInObject(documentSheet(model::sheet::kHobGeneration.documentType).get(),
                              session.sheet(model::sheet::kHobGeneration.name)));
  EXPECT_EQ(documentSheet(model::sheet::kDatabase.documentType)->name(), model::sheet::kDatabase.name);
  EXPECT_EQ(sheetNamed(model::sheet::kSettings.name)->name(), model::sheet::kSettings.name);
  // A name the workbook lacks fails as the host's Sheets(name) does, also
  // through a worksheet function that takes a sheet name.
  EXPECT_THROW(sheetNamed("無いシート"), Failure);
  const Value missing = session.call(
      "findLastFilledRow", {Value::text("無いシート"), Value::number(1), Value::number(1), Value::number(1)});
  ASSERT_EQ(missing.type(), ValueType::Error);
  EXPECT_EQ(missing.errorCode(), 2015);

  // Host services reach the session.
  debugPrint("SELECT 1");
  EXPECT_EQ(session.debugLines(), std::vector<std::string>{"SELECT 1"});
  msgBox("計算を中止します。");
  EXPECT_EQ(session.user().unexpected().size(), 1u);
  EXPECT_EQ(binding().services.createUserObject(99), nullptr);  // no dialog of that type
  EXPECT_NE(binding().services.createUserObject(3), nullptr);   // the standard profile dialog
  session.user().clearRecords();

  session.registerForm(5, [](Session&) {
    auto f = std::make_shared<ScriptedForm>(5, "NavigationMenu");
    f->setCaption("VELメニュー");
    return f;
  });
  auto menu = binding().services.createUserObject(5);
  ASSERT_TRUE(menu);
  EXPECT_TRUE(isStandInObject(menu.get(), session.form(5)));
  binding().services.unloadDialog(*menu);
  EXPECT_EQ(session.form(5), nullptr);

  auto shell = binding().services.createAutomationObject("Shell.Application");
  ASSERT_TRUE(shell);
  EXPECT_TRUE(model::tryAs<model::ShellApplication>(shell, model::ObjectKind::ShellApplication));

  session.unbind();
  EXPECT_FALSE(binding().modulesInitialized);
}

TEST_F(InProcess, ChangeHandlerEntriesGetTheWrittenRange) {
  session.bind();
  session.setChangeHandler(model::sheet::kHobGeneration.name, "onTestSheetChange");
  auto hob = session.sheet(model::sheet::kHobGeneration.name);
  hob->range("C9")->setValue("OBD");
  session.enter(model::sheet::kHobGeneration.name, "C10", 1.25);
  EXPECT_EQ(session.application().activeCell()->address(), "$C$10");
  session.application().setEnableEvents(false);
  hob->range("C9")->setValue("ﾏﾀｷﾞ歯厚");
  session.application().setEnableEvents(true);
  hob->range("C10:C11")->clearContents();
  EXPECT_EQ(changesSeen,
            (std::vector<std::string>{"ホブ創成図!$C$9", "ホブ創成図!$C$10", "ホブ創成図!$C$10:$C$11"}));

  // A handler naming no entry makes the write fail after the cells changed.
  session.setChangeHandler(model::sheet::kHobGeneration.name, "noSuchHandler");
  EXPECT_THROW(hob->range("C9")->setValue("OBD"), Failure);
  EXPECT_EQ(hob->cell("C9"), Value::text("OBD"));
}

TEST_F(InProcess, ByReferenceNumbersComeBack) {
  // The list has to be a named variable, since changed arguments are written back into it. An
  // argument the entry leaves alone, such as the text, returns as it was.
  std::vector<Value> args = {Value::integer(3), Value::text("keep")};
  session.call("doubleFirst", args);
  EXPECT_EQ(args[0], Value::number(6));
  EXPECT_EQ(args[1], Value::text("keep"));
  // Called with a temporary list, nothing comes back to write into.
  EXPECT_EQ(session.call("doubleFirst", {Value::number(1)}), Value());
}

}  // namespace
}  // namespace vel::hostsim
