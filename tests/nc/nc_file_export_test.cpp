// NC program files written from the program columns of NCﾌﾟﾛｸﾞﾗﾑ into a
// temporary folder.
#include "nc/nc_file_export.h"

#include <gtest/gtest.h>

#include "host/model/workbook_sheets.h"
#ifndef _WIN32
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "nc/nc_state.h"
#include "tests/support/failure_notice.h"
#include "tests/support/temp_folder.h"

namespace vel::nc {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = model::sheet::kNcProgram.name;
constexpr int kOkStop = 16;
constexpr int kOkInformation = 64;
constexpr int kOkExclamation = 48;

// The export target is a subfolder, so a test can also list the parent and notice a file that
// landed one level too high.
fs::path uniqueTempDir() {
  fs::path p = vel::testing::makeTempFolder("vel-nc-export-");
  fs::create_directories(p / "out");
  return p;
}

// Binary mode keeps CR LF pairs and CP932 bytes as they are on disk, which the exact comparisons
// depend on.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class NcFileExport : public ::testing::Test {
 protected:
  // Members are initialised in the order of declaration: out and the session's workbook both use
  // root, so root has to stay first.
  fs::path root = uniqueTempDir();
  fs::path out = root / "out";
  hostsim::Session session{[](const std::string& n) { return velFindEntry(n.c_str()); },
                           hostsim::makeStandardWorkbook(root.string())};

  void SetUp() override {
    session.bind();
    // Each program starts in row 3, in columns B, D and F. A test that needs another situation
    // overwrites single cells of this layout, so a change here alters the expected bytes in many
    // tests.
    auto& p = *session.sheet(kProgram);
    p.put("B3", Value::text("O0001(ABC)"));
    p.put("B4", Value::text("G90"));
    p.put("B6", Value::text("M99"));  // B5 empty inside the program
    p.put("D3", Value::text("O1234(ABC)"));
    p.put("D4", Value::text("M30"));
    p.put("F3", Value::text("O7001(ABC)"));
    p.put("F4", 12.5);  // a line the host took for a number
    p.put("F5", Value::text("M99"));
  }
  // The session is closed before its folder is deleted. The error_code overload makes a failed
  // removal silent instead of throwing out of TearDown.
  void TearDown() override {
    session.tearDown();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }
  std::vector<std::string> prompts() {
    std::vector<std::string> out;
    for (const auto& b : session.user().messageBoxes()) out.push_back(b.prompt);
    return out;
  }
  void answerOk(int times) {
    for (int i = 0; i < times; ++i) session.user().answer(model::kAnswerOk);
  }
  static std::string noEndRefusal(const std::string& name) {
    return name + " のプログラムには終わり（M02、M30 または M99）がありません。\r\n処理を中止します。";
  }
  // The message that tells why a file could not be written.
  static std::string notWritten(const std::string& name, const std::string& reason, const fs::path& file) {
    return name + " を作成できませんでした。\r\n" + reason + "\r\n" + file.string();
  }
  // After a Yes to replacing O0001.txt: its failure told, the other two
  // columns written.
  std::vector<std::string> mainProgramNotReplaced(const std::string& reason) {
    return {"O0001 は既に存在します。\r\n上書きしますか？", notWritten("O0001", reason, out / "O0001.txt"),
            "O1234 を作成しました。", "O7001 を作成しました。"};
  }
  Value writeB(const Value& folder, const char* extension = "txt") {
    return writeOne(folder,
                    {Value::text("True"), Value::text("True"), Value::text("True"), Value::text(extension)});
  }
  Value writeOne(const Value& folder, std::vector<Value> more) {
    std::vector<Value> args{folder, Value::text(kProgram), Value::integer(3), Value::integer(2)};
    for (auto& v : more) args.push_back(std::move(v));
    return session.call("writeNcProgramFile", args);
  }
};

// The gap at B5 has to come out as a blank line between G90 and M99, and the number in F4 as its
// plain text 12.5. Three files mean three messages, hence three queued answers.
TEST_F(NcFileExport, WritesTheThreeColumnsAsPercentFramedFiles) {
  session.user().chooseFolder(out.string());
  answerOk(3);
  session.call("writeAllNcProgramFiles");

  EXPECT_EQ(readFile(out / "O0001.txt"), "%\r\nO0001(ABC)\r\nG90\r\n\r\nM99\r\n%\r\n");
  EXPECT_EQ(readFile(out / "O1234.txt"), "%\r\nO1234(ABC)\r\nM30\r\n%\r\n");
  EXPECT_EQ(readFile(out / "O7001.txt"), "%\r\nO7001(ABC)\r\n12.5\r\nM99\r\n%\r\n");
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001.txt", "O1234.txt", "O7001.txt"}));

  EXPECT_EQ(prompts(), (std::vector<std::string>{"O0001 を作成しました。", "O1234 を作成しました。",
                                                 "O7001 を作成しました。"}));
  for (const auto& b : session.user().messageBoxes()) {
    EXPECT_EQ(b.buttons, kOkInformation);
    EXPECT_FALSE(b.title.has_value());
  }
  // The folder dialog is handed the workbook's own folder, root, while the user picks root/out.
  // The chosen path, not the proposed one, is what ncState() has to keep afterwards.
  EXPECT_TRUE(session.log().contains(
      "Shell.BrowseForFolder(\"NCプログラムを格納するフォルダを選んでください\",17,\"" + root.string() +
      "\")=\"" + out.string() + "\""));
  EXPECT_EQ(ncState().outputFolder, Value::text(out.string()));
  EXPECT_TRUE(session.user().unexpected().empty());
}

// A cancelled dialog gives one stop message, and the remembered folder stays empty, so the cancel
// is not mistaken for a choice.
TEST_F(NcFileExport, CancelledFolderChoiceWritesNothing) {
  session.user().cancelFolderBrowser();
  answerOk(1);
  session.call("writeAllNcProgramFiles");
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_EQ(session.user().messageBoxes()[0].prompt, "処理を中止します。");
  EXPECT_EQ(session.user().messageBoxes()[0].buttons, kOkStop);
  EXPECT_TRUE(filesIn(out).empty());
  EXPECT_TRUE(ncState().outputFolder.isEmpty());
}

TEST_F(NcFileExport, ExistingFileIsReplacedOnlyAfterYes) {
  // The old text has 36 bytes and the new program 30, so writing over it without truncation would
  // leave a visible tail after the Yes answer.
  const std::string old = "%\r\nOLD\r\nOLD\r\nOLD\r\nOLD\r\nOLD\r\nOLD\r\n%\r\n";
  std::ofstream(out / "O0001.txt", std::ios::binary) << old;

  // No: the file stays as it was and the other columns are still written.
  session.user().chooseFolder(out.string()).answer(model::kAnswerNo);
  // Four boxes come up in this run: the question, answered No, then the notice of refusal and two
  // success messages, which take these three OKs.
  answerOk(3);
  session.call("writeAllNcProgramFiles");
  EXPECT_EQ(readFile(out / "O0001.txt"), old);
  EXPECT_EQ(prompts(), (std::vector<std::string>{"O0001 は既に存在します。\r\n上書きしますか？",
                                                 "O0001 の上書きを中止しました。", "O1234 を作成しました。",
                                                 "O7001 を作成しました。"}));
  const auto& question = session.user().messageBoxes()[0];
  EXPECT_EQ(question.buttons, model::kMsgYesNoQuestion);
  EXPECT_EQ(question.title, std::optional<std::string>(""));
  EXPECT_EQ(session.user().messageBoxes()[1].buttons, kOkStop);
  EXPECT_FALSE(session.user().messageBoxes()[1].title.has_value());

  // Yes: replaced completely, no old lines at its end.
  session.user().clearRecords();
  // The Yes has to be queued before the OK, since the question comes before the success message.
  session.user().answer(model::kAnswerYes);
  answerOk(1);
  writeOne(Value::text(out.string()),
           {Value::text("True"), Value::text("True"), Value::text("True"), Value::text("txt")});
  EXPECT_EQ(readFile(out / "O0001.txt"), "%\r\nO0001(ABC)\r\nG90\r\n\r\nM99\r\n%\r\n");
  EXPECT_EQ(prompts().back(), "O0001 を作成しました。");
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001.txt", "O1234.txt", "O7001.txt"}));
}

// In column B the O999 sits inside parentheses and is passed over, which leaves O0001. In column D
// two O words stand outside them, and the later one, O1240, names the file.
TEST_F(NcFileExport, FileNameIsTheLastOWordOutsideParentheses) {
  auto& p = *session.sheet(kProgram);
  p.put("B3", Value::text("O0001(O999 TITLE)"));
  p.put("D3", Value::text("O1234(TITLE)O1240"));
  session.user().chooseFolder(out.string());
  answerOk(3);
  session.call("writeAllNcProgramFiles");
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001.txt", "O1240.txt", "O7001.txt"}));
}

TEST_F(NcFileExport, ColumnsWithoutProgramNumberAreNamedInOneMessage) {
  // As after a G100 program that failed: D is empty, F has a title only.
  session.sheet(kProgram)->put("D3", Value());
  // D4 is cleared as well, so column D is wholly empty, whereas column F still has its lines below
  // a title without an O word. Both count as having no program number.
  session.sheet(kProgram)->put("D4", Value());
  session.sheet(kProgram)->put("F3", Value::text("(NO NUMBER)"));
  session.user().chooseFolder(out.string());
  // One OK is for the file from column B, the other for the single message that names D and F
  // together.
  answerOk(2);
  session.call("writeAllNcProgramFiles");
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001.txt"}));
  const std::string skipped =
      "NCﾌﾟﾛｸﾞﾗﾑ の D列、F列 にはプログラム番号（O）が無いため、ファイルを作成しませんでした。";
  EXPECT_EQ(prompts(), (std::vector<std::string>{"O0001 を作成しました。", skipped}));
  EXPECT_EQ(session.user().messageBoxes()[1].buttons, kOkExclamation);
  EXPECT_FALSE(session.user().messageBoxes()[1].title.has_value());

  // The file entry on its own names its one column.
  session.user().clearRecords();
  answerOk(1);
  // Row 3 and column 6 address F3, the title without a number.
  std::vector<Value> args{Value::text(out.string()), Value::text(kProgram), Value::integer(3),
                          Value::integer(6),         Value::text("True"),   Value::text("True"),
                          Value::text("True"),       Value::text("txt")};
  session.call("writeNcProgramFile", args);
  EXPECT_EQ(prompts(),
            (std::vector<std::string>{
                "NCﾌﾟﾛｸﾞﾗﾑ の F列 にはプログラム番号（O）が無いため、ファイルを作成しませんでした。"}));
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001.txt"}));
}

// What a run stopped by a failure leaves: a main program without its end.
TEST_F(NcFileExport, AProgramWithoutItsEndIsRefused) {
  const std::string old = "%\r\nOLD\r\n%\r\n";
  std::ofstream(out / "O0001.txt", std::ios::binary) << old;
  session.sheet(kProgram)->put("B6", Value());  // the M99 line is missing
  session.user().chooseFolder(out.string());
  answerOk(1);
  session.call("writeAllNcProgramFiles");
  EXPECT_EQ(prompts(), (std::vector<std::string>{noEndRefusal("O0001")}));
  EXPECT_EQ(session.user().messageBoxes()[0].buttons, kOkStop);
  EXPECT_EQ(readFile(out / "O0001.txt"), old);
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001.txt"}));  // the run ended there
  EXPECT_TRUE(ncState().outputFolder.isEmpty());

  // The end words the control knows, with or without a comment after them.
  const struct {
    const char* last;
    bool ends;
  } cases[] = {{"M99", true},       {"M30", true},  {"M02", true},    {"M2", true},    {"M30(END)", true},
               {"M98P1012", false}, {"M01", false}, {"(M99)", false}, {"M990", false}, {"G90", false}};
  for (const auto& c : cases) {
    session.user().clearRecords();
    fs::remove(out / "O0001.txt");
    session.sheet(kProgram)->put("B6", Value::text(c.last));
    answerOk(1);
    writeOne(Value::text(out.string()),
             {Value::text("True"), Value::text("True"), Value::text("True"), Value::text("txt")});
    EXPECT_EQ(fs::exists(out / "O0001.txt"), c.ends) << c.last;
    ASSERT_EQ(prompts().size(), 1u) << c.last;
    EXPECT_EQ(prompts()[0].find("を作成しました") != std::string::npos, c.ends) << c.last;
  }
}

// The host writes text files in its code page, CP932: the title's kanji as
// two bytes, half-width katakana as one byte each.
TEST_F(NcFileExport, FilesAreWrittenInTheCodePage932) {
  // U+FF61..U+FF9F, half-width katakana, are the single bytes 0xA1..0xDF.
  const auto halfWidth = [](char32_t c) { return std::string(1, static_cast<char>(0xA1 + (c - 0xFF61))); };
  // Mixes one kanji with half-width katakana, where the voicing mark ﾞ is a character of its own
  // and therefore a byte of its own.
  session.sheet(kProgram)->put("B3", Value::text("O0001(歯ｷﾞｱ)"));
  answerOk(1);
  writeOne(Value::text(out.string()),
           {Value::text("True"), Value::text("True"), Value::text("True"), Value::text("txt")});
  // For ｷ, U+FF77, the offset from U+FF61 is 0x16, and 0xA1 + 0x16 gives 0xB7. The next line
  // checks the helper's result against literal bytes, so an error in the helper cannot hide an
  // error in the writer.
  const std::string title = std::string("\x8E\x95") + halfWidth(U'ｷ') + halfWidth(U'ﾞ') + halfWidth(U'ｱ');
  EXPECT_EQ(title, "\x8E\x95\xB7\xDE\xB1");
  EXPECT_EQ(readFile(out / "O0001.txt"), "%\r\nO0001(" + title + ")\r\nG90\r\n\r\nM99\r\n%\r\n");
}

// Among them the characters that some converters map one way onto the bytes
// of another (U+2212 onto those of U+FF0D): refused in every build alike.
TEST_F(NcFileExport, ACharacterWithoutACodePage932FormWritesNothing) {
  const std::string old = "%\r\nOLD\r\n%\r\n";
  std::ofstream(out / "O0001.txt", std::ios::binary) << old;
  const char* characters[] = {"é", "\u2212", "\u301C", "\u2014", "\u2016", "\u00A2", "\u00A5", "\u203E"};
  for (const char* c : characters) {
    SCOPED_TRACE(c);
    session.user().clearRecords();
    session.sheet(kProgram)->put("B4", Value::text(std::string("G90(") + c + ")"));
    session.user().chooseFolder(out.string());
    answerOk(1);
    session.call("writeAllNcProgramFiles");
    EXPECT_EQ(prompts(), (std::vector<std::string>{
                             "O0001 は作成できません。NCﾌﾟﾛｸﾞﾗﾑ の B4 に CP932 で書けない文字があります。\r\n"
                             "処理を中止します。"}));
    ASSERT_EQ(session.user().messageBoxes().size(), 1u);
    EXPECT_EQ(session.user().messageBoxes()[0].buttons, kOkStop);
    EXPECT_EQ(readFile(out / "O0001.txt"), old);
    EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001.txt"}));
  }
}

// Of the three switches only the middle one is spelled exactly "True". The closing % line
// therefore stays, while the opening % line and the O in the file name are dropped.
TEST_F(NcFileExport, SwitchesAreOnOnlyForExactTrue) {
  answerOk(1);
  writeOne(Value::text(out.string()),
           {Value::text("true"), Value::text("True"), Value::text("TRUE"), Value::text("nc")});
  EXPECT_EQ(readFile(out / "0001.nc"), "O0001(ABC)\r\nG90\r\n\r\nM99\r\n%\r\n");
  EXPECT_EQ(prompts(), (std::vector<std::string>{"0001 を作成しました。"}));
}

// Each is told, naming the file, and nothing is written anywhere.
TEST_F(NcFileExport, NoFolderOrAnUnsafeNameIsToldAndWritesNothing) {
  const fs::path cwd = fs::current_path();
  const fs::path missing = root / "missing";
  const struct {
    const char* what;
    Value folder;
    const char* extension;
    std::string reason;
    fs::path file;
  } cases[] = {
      {"no folder chosen yet", Value(), "txt", "出力フォルダが選ばれていません。", "O0001.txt"},
      {"empty folder text", Value::text(""), "txt", "出力フォルダが選ばれていません。", "O0001.txt"},
      {"folder that does not exist", Value::text(missing.string()), "txt", "フォルダがありません。",
       missing / "O0001.txt"},
      {"extension with a separator", Value::text(out.string()), "txt/../../escaped",
       "ファイル名に使えない文字があります。", out / "O0001.txt/../../escaped"},
      {"extension with a backslash", Value::text(out.string()), "txt\\x",
       "ファイル名に使えない文字があります。", out / "O0001.txt\\x"},
      {"extension with a control character", Value::text(out.string()), "t\nxt",
       "ファイル名に使えない文字があります。", out / "O0001.t\nxt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    session.user().clearRecords();
    answerOk(1);
    writeB(c.folder, c.extension);
    EXPECT_EQ(prompts(), (std::vector<std::string>{notWritten("O0001", c.reason, c.file)}));
    ASSERT_EQ(session.user().messageBoxes().size(), 1u);
    EXPECT_EQ(session.user().messageBoxes()[0].buttons, kOkStop);
  }
  EXPECT_TRUE(filesIn(out).empty());
  EXPECT_TRUE(filesIn(root) == (std::set<std::string>{"out"}));
  EXPECT_FALSE(fs::exists(cwd / "O0001.txt"));
  EXPECT_FALSE(fs::exists(fs::path("/") / "O0001.txt"));
}

TEST_F(NcFileExport, FailureWhileCollectingLinesLeavesTheOldFile) {
  const std::string old = "%\r\nOLD\r\n%\r\n";
  std::ofstream(out / "O0001.txt", std::ios::binary) << old;
  session.sheet(kProgram)->put("B5", Value::error());  // a cell that has no text
  answerOk(1);
  writeOne(Value::text(out.string()),
           {Value::text("True"), Value::text("True"), Value::text("True"), Value::text("txt")});
  EXPECT_EQ(readFile(out / "O0001.txt"), old);
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001.txt"}));  // no temporary file left either
  // The lines are read before the question; no success, the failure told.
  ASSERT_EQ(prompts().size(), 1u);
  EXPECT_TRUE(vel::testing::isFailureNotice(prompts()[0]));

  // A read-only program is not replaced behind the user's back.
  session.user().clearRecords();
  session.sheet(kProgram)->put("B5", Value());
  fs::permissions(out / "O0001.txt",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  session.user().answer(model::kAnswerYes);
  answerOk(1);
  writeB(Value::text(out.string()));
  EXPECT_EQ(readFile(out / "O0001.txt"), old);
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001.txt"}));
  ASSERT_EQ(prompts().size(), 2u);
  EXPECT_EQ(prompts()[1], notWritten("O0001", "読み取り専用のファイルです。", out / "O0001.txt"));

  // The rename onto the target fails (a folder of that name): the temporary
  // file goes again and nothing is reported as created.
  fs::permissions(out / "O0001.txt", fs::perms::owner_write, fs::perm_options::add);
  fs::remove(out / "O0001.txt");
  fs::create_directories(out / "O0001.txt" / "keep");
  session.user().clearRecords();
  answerOk(1);
  writeB(Value::text(out.string()));
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001.txt"}));
  EXPECT_TRUE(fs::is_directory(out / "O0001.txt" / "keep"));
  EXPECT_EQ(
      prompts(),
      (std::vector<std::string>{notWritten("O0001", "同じ名前のフォルダがあります。", out / "O0001.txt")}));
}

// A read-only program, a missing folder: each file that fails is told with
// the reason, the old file stays whole with no temporary file beside it, and
// the later columns are still written.
TEST_F(NcFileExport, AFileThatCannotBeWrittenIsToldAndTheNextColumnsAreTried) {
  const std::string old = "%\r\nOLD\r\n%\r\n";
  std::ofstream(out / "O0001.txt", std::ios::binary) << old;
  fs::permissions(out / "O0001.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  session.user().chooseFolder(out.string()).answer(model::kAnswerYes);
  answerOk(3);
  session.call("writeAllNcProgramFiles");
  EXPECT_EQ(prompts(), mainProgramNotReplaced("読み取り専用のファイルです。"));
  EXPECT_EQ(readFile(out / "O0001.txt"), old);
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001.txt", "O1234.txt", "O7001.txt"}));

  // A missing folder: each of the three is told.
  session.user().clearRecords();
  const fs::path gone = root / "gone";
  session.user().chooseFolder(gone.string());
  answerOk(3);
  session.call("writeAllNcProgramFiles");
  EXPECT_EQ(prompts(),
            (std::vector<std::string>{notWritten("O0001", "フォルダがありません。", gone / "O0001.txt"),
                                      notWritten("O1234", "フォルダがありません。", gone / "O1234.txt"),
                                      notWritten("O7001", "フォルダがありません。", gone / "O7001.txt")}));
  EXPECT_FALSE(fs::exists(gone));
}

// A disk that fills up while the main program is written, simulated by a
// file size limit of 8 kB for this process: a 27 kB program gets as far as
// the limit. The old program stays as it was (it is not written in place),
// nothing cut short is put in its place or reported as created, and the
// short G100 and G65 programs are still written.
TEST_F(NcFileExport, ADiskThatFillsUpLeavesTheOldProgramWhole) {
#ifdef _WIN32
  GTEST_SKIP() << "a file size limit for this process (RLIMIT_FSIZE) is POSIX's, and wine offers no disk "
                  "that fills up to a test";
#else
  std::string old;
  for (int i = 0; i < 1000; ++i) old += "OLD LINE " + std::to_string(i) + "\r\n";
  std::ofstream(out / "O0001.txt", std::ios::binary) << old;
  auto& p = *session.sheet(kProgram);
  for (int row = 4; row < 1500; ++row) p.put(row, 2, Value::text("X" + std::to_string(row) + ".000Y-12.345"));
  p.put(1500, 2, Value::text("M99"));

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 8192) GTEST_SKIP() << "file size limit below 8 kB";
  rlimit limited = saved;
  limited.rlim_cur = 8192;
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);  // a failing write, not a signal
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  session.user().chooseFolder(out.string()).answer(model::kAnswerYes);
  answerOk(3);
  session.call("writeAllNcProgramFiles");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(prompts(), mainProgramNotReplaced("ファイルが大きすぎます。"));
  EXPECT_EQ(readFile(out / "O0001.txt"), old);
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001.txt", "O1234.txt", "O7001.txt"}));

  // Without the limit the whole program goes in.
  session.user().clearRecords();
  session.user().answer(model::kAnswerYes);
  answerOk(1);
  writeB(Value::text(out.string()));
  EXPECT_EQ(prompts(), (std::vector<std::string>{"O0001 は既に存在します。\r\n上書きしますか？",
                                                 "O0001 を作成しました。"}));
  EXPECT_GT(fs::file_size(out / "O0001.txt"), 27000u);
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001.txt", "O1234.txt", "O7001.txt"}));
#endif
}

// A name as long as the folder takes (255 bytes) is written: the temporary
// file beside it has a name no longer than the target's.
TEST_F(NcFileExport, ANameAsLongAsTheFolderTakesIsWritten) {
  const std::string extension(255 - std::string("O0001.").size(), 'x');
  answerOk(1);
  writeB(Value::text(out.string()), extension.c_str());
  EXPECT_EQ(prompts(), (std::vector<std::string>{"O0001 を作成しました。"}));
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001." + extension}));
  // Replaced the same way, and again nothing left beside it.
  session.user().clearRecords();
  session.user().answer(model::kAnswerYes);
  answerOk(1);
  writeB(Value::text(out.string()), extension.c_str());
  EXPECT_EQ(prompts(), (std::vector<std::string>{"O0001 は既に存在します。\r\n上書きしますか？",
                                                 "O0001 を作成しました。"}));
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001." + extension}));
}

// Two columns that would give the same file: the second would replace the
// first within one export. Refused before any file, as is a column that
// cannot be written as a whole, even after a column that could.
TEST_F(NcFileExport, ColumnsGivingTheSameFileAreRefusedBeforeAnyFile) {
  session.sheet(kProgram)->put("F3", Value::text("O0001(G65)"));
  session.user().chooseFolder(out.string());
  answerOk(1);
  session.call("writeAllNcProgramFiles");
  EXPECT_EQ(prompts(), (std::vector<std::string>{"NCﾌﾟﾛｸﾞﾗﾑ の B列、F列 のプログラムが同じファイル O0001.txt "
                                                 "になります。\r\n処理を中止します。"}));
  EXPECT_EQ(session.user().messageBoxes()[0].buttons, kOkStop);
  EXPECT_TRUE(filesIn(out).empty());

  session.sheet(kProgram)->put("F3", Value::text("O7001(G65)"));
  session.sheet(kProgram)->put("F5", Value());  // F's program has lost its end
  session.user().clearRecords();
  session.user().chooseFolder(out.string());
  answerOk(1);
  session.call("writeAllNcProgramFiles");
  EXPECT_EQ(prompts(), (std::vector<std::string>{noEndRefusal("O7001")}));
  EXPECT_TRUE(filesIn(out).empty());
}

#ifndef _WIN32
// Runs `check` as a user without root's right to write any file: in a child
// process that has given up root for the unprivileged user when this one is
// root, else here. The result is true when `check` held.
bool asUnprivilegedUser(const std::function<bool()>& check) {
  if (::geteuid() != 0) return check();
  constexpr uid_t kNobody = 65534;
  const pid_t child = ::fork();
  if (child == -1) return false;
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return false;
  return WEXITSTATUS(status) == 0;
}
#endif

// A program that belongs to another user and that this process may not
// write is not replaced, even though its owner may write it and the folder
// lets anyone rename over it; the user is told. Only root can hand a file to
// another user.
TEST_F(NcFileExport, AnotherUsersProgramIsNotReplaced) {
#ifdef _WIN32
  GTEST_SKIP() << "a file of another user and a process that gives up root are POSIX's; on Windows the "
                  "read-only program (FailureWhileCollectingLinesLeavesTheOldFile) is what is not replaced";
#else
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the program file to another user";
  const std::string old = "%\r\nOLD\r\n%\r\n";
  std::ofstream(out / "O0001.txt", std::ios::binary) << old;
  fs::permissions(out / "O0001.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                         fs::perms::others_read);  // 0644, root's
  fs::permissions(root, fs::perms::all);
  fs::permissions(out, fs::perms::all);  // anyone may create and rename here
  session.user().answer(model::kAnswerYes);
  answerOk(1);
  const std::string told = notWritten("O0001", "このファイルに書き込む権限がありません。", out / "O0001.txt");
  EXPECT_TRUE(asUnprivilegedUser([&] {
    writeB(Value::text(out.string()));
    return prompts().size() == 2 && prompts()[1] == told;
  }));
  EXPECT_EQ(readFile(out / "O0001.txt"), old);
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"O0001.txt"}));
#endif
}

// A folder in which this user may not create a file: each column is told
// and the export goes on to the next.
TEST_F(NcFileExport, AFolderWithoutTheRightToCreateIsTold) {
#ifdef _WIN32
  GTEST_SKIP() << "a folder's create right is its access list on Windows, which wine does not keep; the "
                  "POSIX mode 0555 this test sets means nothing there";
#else
  fs::permissions(root, fs::perms::all);
  fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);  // 0555
  session.user().chooseFolder(out.string());
  answerOk(3);
  const std::string reason = "フォルダにファイルを作る権限がありません。";
  const std::vector<std::string> told = {notWritten("O0001", reason, out / "O0001.txt"),
                                         notWritten("O1234", reason, out / "O1234.txt"),
                                         notWritten("O7001", reason, out / "O7001.txt")};
  EXPECT_TRUE(asUnprivilegedUser([&] {
    session.call("writeAllNcProgramFiles");
    return prompts() == told;
  }));
  fs::permissions(out, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(filesIn(out).empty());
#endif
}

// Single dots inside a name are fine, as in O1.5.txt, but two in a row are refused even where they
// are no path step, as in O..txt. The colon is refused because of drive prefixes, and 0x7F counts
// as a control character like the tab.
TEST(NcFileNames, PlainNamesOnly) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {
      {"O0001.txt", true}, {"O1.5.txt", true},  {"0001.nc", true},     {"", false},
      {"..", false},       {"O..txt", false},   {"a/b.txt", false},    {"a\\b.txt", false},
      {"C:x.txt", false},  {"O1\t.txt", false}, {"O1\x7f.txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isPlainFileName(c.name), c.plain) << c.name;
}

}  // namespace
}  // namespace vel::nc
