// Job files run in-process against the stand-in workbook: what the user does
// by hand (selecting, typing, dialogs, closing), what the job prints, and
// how a bad line stops the job.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_entry.h"

namespace vel::hostsim {
namespace {

constexpr const char* kHob = model::sheet::kHobGeneration.name;
constexpr const char* kSettings = model::sheet::kSettings.name;

// Writes its text argument to the debug output, as the library does.
void VEL_CALL writeDebug(VelArg* result, VelArg* args, int32_t argCount) {
  vel::testing::emptyResult(result);
  const Value text = argCount > 0 ? vel::testing::argValue(args[0]) : Value();
  if (text.isText()) Session::current()->writeDebugLine(text.rawText());
}

struct JobRun {
  int status = 0;
  std::string out, err;
};

class Job : public ::testing::Test {
 protected:
  void SetUp() override { session.bind(); }
  void TearDown() override { session.tearDown(); }

  JobRun run(const std::string& text) {
    std::istringstream job(text);
    std::ostringstream out, err;
    const int status = runJob(session, job, "test.job", out, err);
    return {status, out.str(), err.str()};
  }
  Worksheet& sheet(const char* name) { return *session.sheet(name); }

  Session session{[](const std::string& name) -> VelEntry {
    if (name == "writeDebug") return &writeDebug;
    return velFindEntry(name.c_str());
  }};
};

TEST_F(Job, SelectsAndTypesAsTheUserDoes) {
  std::vector<std::string> changesSeen;  // the ranges the sheet's change event got
  sheet(kHob).setChangeHandler([&](std::shared_ptr<model::Range> target) {
    changesSeen.push_back(target->worksheet()->name() + "!" + target->address());
  });
  auto r =
      run("select ホブ創成図!C5:C7\n"
          "type A1 5\n"
          "type C6 \"2 \"\n"
          "type C9 OBD\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(session.application().active()->name(), kHob);
  EXPECT_EQ(session.application().activeCell()->address(), "$C$9");
  EXPECT_EQ(sheet(kHob).cell("C6"), Value::number(2));  // typed input: a number-looking text is a number
  EXPECT_EQ(sheet(kHob).cell("C9"), Value::text("OBD"));
  // A1 is locked on the protected sheet: refused, nothing written, no event.
  EXPECT_EQ(r.out, "refused: ホブ創成図!A1 is locked on a protected sheet\n");
  EXPECT_TRUE(sheet(kHob).cell("A1").isEmpty());
  EXPECT_EQ(changesSeen, (std::vector<std::string>{"ホブ創成図!$C$6", "ホブ創成図!$C$9"}));

  // With the host's events off the value is written and no handler runs;
  // typing on another sheet activates it first.
  session.application().setEnableEvents(false);
  r = run("type ホブ創成図!C8 0.5\nactivate 設定\nselect P3\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(sheet(kHob).cell("C8"), Value::number(0.5));
  EXPECT_EQ(changesSeen.size(), 2u);
  EXPECT_EQ(session.application().active()->name(), kSettings);
  EXPECT_EQ(session.application().activeCell()->address(), "$P$3");
}

TEST_F(Job, ActsInAModelessDialogAtOnce) {
  const auto r =
      run("call openRoughPassPlacementDialog\n"
          "dialog RoughPassPlacementDialog\n"
          "fill TextBox2 1.5\n"
          "pick ComboBox1 均等\n"
          "closebox\n"
          "print 設定!P4\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("設定!P4 = 1.5\n"), std::string::npos) << r.out;
  EXPECT_EQ(sheet(kSettings).cell("P7"), Value::text("均等"));
  EXPECT_EQ(session.form(0), nullptr);  // closed
  EXPECT_TRUE(session.user().unexpected().empty());
}

TEST_F(Job, ScriptsTheNextModalShowingOfADialog) {
  const auto r =
      run("activate ホブ創成図\n"
          "dialog StandardProfileDialog\n"
          "pick ComboBox1 前加工用歯形\n"
          "pick ComboBox2 プリシェービング歯形\n"
          "press CheckBox2\n"
          "press CommandButton_apply\n"
          "closebox\n"
          "call showStandardProfileDialog 2 20\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(session.log().contains("StandardProfileDialog.Show(1)"));
  EXPECT_EQ(sheet(kHob).cell("C19"), Value::number(1.35 * 2));  // the pre-shaving addendum
  EXPECT_EQ(sheet(kHob).cell("C26"), Value::text("あり"));      // the protuberance box was ticked
  EXPECT_TRUE(session.user().unexpected().empty());
}

TEST_F(Job, ClosingAsksWhetherToSaveAndPrintsByReferenceArguments) {
  // Cancel keeps the workbook open; the host's Cancel came back set.
  auto r =
      run("answer 2\n"
          "call handleBeforeClose 0\n"
          "argument 1\n"
          "answer 2\n"
          "close\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "handleBeforeClose(0) = (Empty)\n"
            "argument 1 of handleBeforeClose = True\n"
            "close: cancelled, the workbook stays open\n");

  // No closes without saving; afterwards only the session's records can be looked at.
  r = run("answer 7\nclose\nmessages\nprint C5\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("close: the workbook is closed\nmessage: データベースにも現在のデータを保存しますか？ "
                       "[buttons 35, title 確認]\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.err, "velcalc: test.job:4: print C5: the workbook is closed\n");
  EXPECT_TRUE(session.user().unexpected().empty());
}

TEST_F(Job, PrintsTheDebugOutputOnce) {
  const auto r = run("call writeDebug \"SELECT 1\"\ndebug\ndebug\ncall writeDebug two\ndebug\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "writeDebug(SELECT 1) = (Empty)\n"
            "debug: SELECT 1\n"
            "writeDebug(two) = (Empty)\n"
            "debug: two\n");
}

TEST_F(Job, OpensTheWorkbookAndPressesMacrosByName) {
  // The open handler selects the database sheet and refreshes its list: the
  // template names no database, which the list refresh says.
  const auto opened = run("answer 1\nanswer 1\nopen\n");
  EXPECT_EQ(opened.status, 0) << opened.err;
  EXPECT_EQ(opened.out.substr(0, 7), "opened\n");
  EXPECT_EQ(session.application().activeSheet()->name(), model::sheet::kDatabase.name);

  // A button's macro runs with the events off; the recovery macro of a
  // sheet's own code switches them back on.
  session.application().setEnableEvents(false);
  const auto pressed = run("macro 歯厚計算.enableEvents\nmacro noSuchMacro\n");
  EXPECT_EQ(pressed.status, 1);
  EXPECT_EQ(pressed.out.rfind("macro 歯厚計算.enableEvents\n", 0), 0u) << pressed.out;
  EXPECT_NE(pressed.err.find("test.job:2"), std::string::npos) << pressed.err;
  EXPECT_TRUE(session.application().enableEvents());
}

TEST_F(Job, PicksFilesAndFoldersThatExist) {
  const auto folder = testing::makeTempFolder("velcalc-job-");
  const auto r = run("folder " + folder.string() + "\ncancel file\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(session.user().nextFolder(), folder.string());
  EXPECT_EQ(session.user().nextFile(), std::nullopt);
  EXPECT_TRUE(session.user().unexpected().empty());
  std::filesystem::remove_all(folder);
}

TEST_F(Job, AnswersEveryBoxWhosePromptItKnowsAndTheOthersInTurn) {
  // The close question matches the standing answer each time it shows; the
  // refusal of the record selection takes the queued answer.
  const auto r =
      run("answer 2 現在のデータを保存しますか\n"
          "answer 1\n"
          "call handleBeforeClose 0\n"
          "argument 1\n"
          "call getSelectedRecordId 0\n"
          "call handleBeforeClose 0\n"
          "argument 1\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "handleBeforeClose(0) = (Empty)\n"
            "argument 1 of handleBeforeClose = True\n"
            "getSelectedRecordId(0) = (Empty)\n"
            "handleBeforeClose(0) = (Empty)\n"
            "argument 1 of handleBeforeClose = True\n");
  const auto& boxes = session.user().messageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].prompt.rfind("データのある行を選択してください。", 0), 0u);
  EXPECT_EQ((std::vector<int>{boxes[0].answer, boxes[1].answer, boxes[2].answer}),
            (std::vector<int>{2, 1, 2}));
  EXPECT_EQ(session.user().pendingAnswers(), 0u);
  EXPECT_TRUE(session.user().unexpected().empty());
}

TEST_F(Job, MakesFoldersAndFullPathsFromTheFolderItRunsIn) {
  const auto folder = testing::makeTempFolder("velcalc-job-");
  const auto nc = folder / "gear-job" / "nc";
  // A folder that is there already is kept.
  const auto r =
      run("newfolder " + nc.string() + "\nnewfolder " + nc.string() + "\nfolder " + nc.string() + "\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(nc));
  EXPECT_EQ(session.user().nextFolder(), nc.string());

  EXPECT_EQ(jobValue("path:build/../records.db"),
            Value::text((std::filesystem::current_path() / "records.db").string()));
  EXPECT_EQ(jobValue("path:" + (nc / "records.db").string()), Value::text((nc / "records.db").string()));
  EXPECT_EQ(jobValue("text:path:x"), Value::text("path:x"));
  std::filesystem::remove_all(folder);
}

// Each bad line stops the job with a message naming it; the lines before it
// stay done and printed, the lines after it do not run.
TEST_F(Job, BadLinesStopTheJobThere) {
  struct Case {
    std::string lines;     // the bad line is the last one
    std::string reported;  // the line the message names, with its number
    std::string why;
  };
  const Case cases[] = {
      {"frobnicate 1", "3: frobnicate 1", "there is no command frobnicate"},
      {"cell ZZZZ1 5", "3: cell ZZZZ1 5", "bad range address"},
      {"print A0", "3: print A0", "bad range address"},
      {"type XFE1 1", "3: type XFE1 1", "bad range address"},
      {"cell A1 5", "3: cell A1 5", "locked cell"},
      {"sheet 存在しない", "3: sheet 存在しない", "no sheet named 存在しない"},
      {"select 存在しない!A1", "3: select 存在しない!A1", "no sheet named"},
      {"cell C5", "3: cell C5", "cell takes 2 fields"},
      {"type C5 \"30", "3: type C5 \"30", "no closing quote"},
      {"answer yes", "3: answer yes", "yes is no whole number"},
      {"file /no/such/records.accdb", "3: file /no/such/records.accdb", "there is no file"},
      {"folder /no/such/folder", "3: folder /no/such/folder", "there is no folder"},
      {"newfolder /dev/null/nc", "3: newfolder /dev/null/nc", "cannot make the folder /dev/null/nc"},
      {"answer 1 a b", "3: answer 1 a b", "answer takes 1 to 2 fields"},
      {"call noSuchEntry 1", "3: call noSuchEntry 1", "no entry noSuchEntry"},
      {"member nobody Value", "3: member nobody Value", "there is no object nobody"},
      {"argument 1", "3: argument 1", "no call came before it"},
      {"call computeArcCos 0.5\nargument 2", "4: argument 2", "was called with 1 arguments"},
      {"press CommandButton1", "3: press CommandButton1", "no dialog line came before it"},
      {"dialog NoSuchDialog", "3: dialog NoSuchDialog", "the workbook has no dialog NoSuchDialog"},
      {"call openRoughPassPlacementDialog\ndialog RoughPassPlacementDialog\nfill TextBox9 1",
       "5: fill TextBox9 1", "dialog RoughPassPlacementDialog has no control TextBox9"},
      // In a modal showing the failing control line is named once the call is back.
      {"dialog StandardProfileDialog\npress CommandButton_none\ncall showStandardProfileDialog 2 20",
       "4: press CommandButton_none", "dialog StandardProfileDialog has no control CommandButton_none"},
      {"dialog StandardProfileDialog\npick ComboBox1 その他\ncall showStandardProfileDialog 2 20",
       "4: pick ComboBox1 その他", "ComboBox1 has no item その他"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    sheet(kHob).put("C5", Value());
    const auto r = run("cell C5 7\nprint C5\n" + c.lines + "\ncell C5 8\nprint C5\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("ホブ創成図!C5 = 7\n", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("C5 = 8"), std::string::npos) << r.out;
    EXPECT_EQ(sheet(kHob).cell("C5"), Value::number(7));
    EXPECT_EQ(r.err.rfind("velcalc: test.job:" + c.reported + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    for (int type : {0, 3})
      if (auto f = session.form(type)) f->unload();
  }

  // Lines for a modal showing that never came: the job runs to its end,
  // then names the first of them.
  const auto r = run("dialog StandardProfileDialog\nclosebox\ncall computeArcCos 1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "computeArcCos(1) = 0\n");
  EXPECT_EQ(r.err, "velcalc: test.job:2: closebox: the dialog was not shown for this line\n");
}

TEST_F(Job, DumpIsTheSameTextOnEveryPlatform) {
  const std::string folder = session.workbook().path();
  Worksheet& settings = sheet(kSettings);
  settings.put("B2", Value::number(0.1));
  settings.put("A2", Value::text(folder + "\\nc\\a.nc\tx"));
  settings.put("C1", Value::boolean(true));
  session.user().answer(model::kAnswerYes);
  session.application().msgBox("消しますか", model::kMsgYesNoQuestion, std::nullopt);
  session.writeDebugLine("wrote " + folder + "/x");
  session.clearDebugLines();  // the dump keeps every line all the same

  std::ostringstream out;
  dumpSession(session, out);
  const std::string dump = out.str();
  const std::string lines[] = {
      "cell\t設定\tC1\tBoolean\tTrue\n",
      "cell\t設定\tA2\tString\t<folder>/nc/a.nc\\tx\n",
      "cell\t設定\tB2\tDouble\t0.10000000000000001\n",
      "message\t消しますか\t36\t(default)\t6\n",
      "debug\twrote <folder>/x\n",
  };
  std::size_t last = 0;
  for (const auto& line : lines) {
    const std::size_t at = dump.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_GE(at, last) << line;  // sheet order, then row, then column; boxes, then debug lines
    last = at;
  }
}

}  // namespace
}  // namespace vel::hostsim
