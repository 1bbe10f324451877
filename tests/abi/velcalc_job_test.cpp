// The velcalc command on job files: a job that stops at a bad line (the exit
// status, the output printed before it and the message naming the line), and
// the main example job, which prepares one gear as NC files and a stored
// record and is run twice in the same folder, as a user runs it again.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/support/command_run.h"
#include "tests/support/temp_folder.h"

namespace {

using vel::testing::fileBytes;
using vel::testing::ncFiles;
using vel::testing::Ran;
using vel::testing::runCommand;

TEST(VelcalcJob, StopsAtABadLineWithTheOutputSoFar) {
  const auto folder = vel::testing::makeTempFolder("velcalc-job-");
  const auto job = folder / "bad.job";
  std::ofstream(job) << "call computeArcCos 1\n"
                        "# a comment\n"
                        "cell C99999999 1\n"
                        "call computeArcCos 0\n";
  const std::string cmd = std::string(VELCALC_COMMAND_PATH) + " run ";
  const Ran bad = runCommand(cmd + job.string());
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.output,
            "computeArcCos(1) = 0\n"
            "velcalc: " +
                job.string() + ":3: cell C99999999 1: bad range address: \"C99999999\"\n")
      << bad.output;

  const Ran missing = runCommand(cmd + (folder / "none.job").string());
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("cannot read"), std::string::npos) << missing.output;
  std::filesystem::remove_all(folder);
}

TEST(VelcalcJob, CountCallsPrintsTheHostCallsAfterTheJobsOutput) {
  const auto folder = vel::testing::makeTempFolder("velcalc-count-");
  const auto job = folder / "count.job";
  // The set-up lines are the job's, not the library's (and the sheet has no
  // change handler): no host call counts.
  std::ofstream(job) << "sheet 設定\nunprotect\ncell C5 31\ncall computeArcCos 1\n";
  const Ran ran = runCommand(std::string(VELCALC_COMMAND_PATH) + " run --count-calls " + job.string());
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.output.rfind("computeArcCos(1) = 0\nvelcalc: host calls of " + job.string() + ":\n" +
                                 "         0  host calls in all\n",
                             0),
            0u)
      << ran.output;
  std::filesystem::remove_all(folder);
}

namespace fs = std::filesystem;

// The rows of ALL_DATA as "ID|ToolName" lines, read with SQLite itself.
std::string storedRecords(const fs::path& database) {
  sqlite3* db = nullptr;
  std::string rows;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT ID, ToolName FROM ALL_DATA ORDER BY ID", -1, &st, nullptr) ==
        SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* tool = sqlite3_column_text(st, 1);
        rows += std::to_string(sqlite3_column_int64(st, 0)) + "|" +
                (tool ? reinterpret_cast<const char*>(tool) : "(null)") + "\n";
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

// Both runs of the main job in one fresh folder, which is the folder the
// command runs in and so the workbook's folder.
class MainJob : public ::testing::Test {
 protected:
  struct Run {
    Ran ran;
    std::map<std::string, std::string> files;
    std::string records;
  };

  static void SetUpTestSuite() {
    folder_ = new fs::path(vel::testing::makeTempFolder("velcalc-main-job-"));
    const auto cmd = [](const std::string& options) {
      return "cd '" + folder_->string() + "' && " + VELCALC_COMMAND_PATH + " run " + options +
             VELCALC_EXAMPLES_DIR + "/gear-job.job";
    };
    for (Run& r : runs_) {
      r.ran = runCommand(cmd(""));
      r.files = ncFiles(*folder_ / "build/gear-job/nc");
      r.records = storedRecords(*folder_ / "build/gear-job/records.db");
    }
    // One run more, as the second, with its host calls counted.
    counted_ = new Ran(runCommand(cmd("--count-calls ")));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*folder_);
    delete folder_;
    delete counted_;
  }

  static inline fs::path* folder_ = nullptr;
  static inline Run runs_[2];
  static inline Ran* counted_ = nullptr;
};

// Every host call is a late-bound call on the real host: a run of the job
// again stays within two thirds of the 2,719 calls it once made.
TEST_F(MainJob, RunsAgainWithinTwoThirdsOfItsFormerHostCalls) {
  ASSERT_EQ(counted_->status, 0) << counted_->output;
  const std::string& out = counted_->output;
  const auto total = out.find("  host calls in all\n");
  ASSERT_NE(total, std::string::npos) << out;
  const auto lineStart = out.rfind('\n', total) + 1;
  EXPECT_LE(std::stol(out.substr(lineStart, total - lineStart)), 2719 * 2 / 3) << out;
  // The same run as the second: the stored job loaded, the files replaced.
  EXPECT_NE(counted_->output.find("message: データベースにID1を更新しました。"), std::string::npos)
      << counted_->output;
}

TEST_F(MainJob, RunsAgainAsAnUpdateOfTheSameRecordAndTheSameFiles) {
  for (const Run& r : runs_) {
    EXPECT_EQ(r.ran.status, 0) << r.ran.output;
    // Every message box was answered and no line was bad.
    EXPECT_EQ(r.ran.output.find("velcalc:"), std::string::npos) << r.ran.output;
    EXPECT_EQ(r.records, "1|SC-1\n");
    // The list the save refreshed shows that one record.
    EXPECT_NE(r.ran.output.find("データベース!C2 = 1\nデータベース!B14:B15 = (Array 1 To 2, 1 To 1)\n1\n\n"),
              std::string::npos)
        << r.ran.output;
  }
  const Ran& first = runs_[0].ran;
  const Ran& second = runs_[1].ran;
  EXPECT_NE(first.output.find("message: 空のデータベースです。"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("ID1として追加しました。"), std::string::npos) << first.output;
  // The second run loaded the stored job without saving the empty one,
  // replaced each file after its question and updated the record.
  EXPECT_NE(second.output.find("message: データベースに現在のデータを保存しますか？"), std::string::npos)
      << second.output;
  for (const char* name : {"O70031", "O131", "O7031"})
    EXPECT_NE(second.output.find(std::string("message: ") + name + " は既に存在します。"), std::string::npos)
        << name;
  EXPECT_NE(second.output.find("message: データベースにID1を更新しました。"), std::string::npos)
      << second.output;

  ASSERT_EQ(runs_[0].files.size(), 3u);
  for (const char* name : {"O70031.txt", "O131.txt", "O7031.txt"})
    ASSERT_TRUE(runs_[0].files.count(name)) << name;
  EXPECT_EQ(runs_[1].files, runs_[0].files);
}

TEST_F(MainJob, PreparesTheHelicalGearWithTheSameDigitsInEveryBuild) {
  const std::string& out = runs_[0].ran.output;
  // Hob generation: outside diameter, form and root diameter of the shifted gear.
  EXPECT_NE(out.find("ホブ創成図!S5:S11 = (Array 1 To 7, 1 To 1)\n69.39\n1.39737593358961\n0\n0\nなし\n"
                     "61.8264610507578\n60.3871231854252\n"),
            std::string::npos)
      << out;
  // Finishing set-up 1: tip and root pass counts and the first pass.
  EXPECT_NE(out.find("ｼﾝｸﾞﾙｶｯﾀｰ創成図!C17:C18 = (Array 1 To 2, 1 To 1)\n17\n9\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n-72.3269321203098\t-30.1935615927126\t9.57763288079574\n"), std::string::npos) << out;
  // The passes the dialog placed for rough set-up 2: the top layer, the deepest row.
  EXPECT_NE(out.find("ｼﾝｸﾞﾙｶｯﾀｰ創成図!I13:J27 = (Array 1 To 15, 1 To 2)\n3.5\t0\n3.5\t0.78\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n0.5\t-0.17\n0.3\t0\n"), std::string::npos) << out;

  const auto& files = runs_[0].files;
  const std::string main = files.count("O70031.txt") ? files.at("O70031.txt") : "";
  EXPECT_EQ(
      main.rfind("%\r\nO70031(HG-31-2)\r\nM98P1007(BEGINING OF PROGRAM)\r\n#500=31(NUMBER OF TEETH)\r\n", 0),
      0u)
      << main;
  EXPECT_NE(main.find("\r\n#502=-752.5673(LEAD SPUR=0 LH=+ RH=-)\r\n"), std::string::npos);
  EXPECT_NE(main.find("\r\nM98P1008(PRECALCULATION) \r\n"), std::string::npos);
  // Every subprogram call carries its number: no bare M98 line.
  EXPECT_EQ(main.find("\nM98\r"), std::string::npos) << main;
  // The sections in machining order, each opened by its process counter.
  const auto rough = main.find("\r\nN1\r\n#535=1(PROCESS COUNTER)\r\n(ROUGH PROCESS)\r\n");
  const auto root = main.find("\r\nN2\r\n#535=2(PROCESS COUNTER)\r\n(ROOT PROCESS)\r\n");
  const auto finish =
      main.find("\r\nN3\r\n#535=3(PROCESS COUNTER)\r\n(TOOTH FINISH)\r\nS300M03(CUTTER RPM) \r\n");
  ASSERT_NE(rough, std::string::npos) << main;
  ASSERT_NE(root, std::string::npos) << main;
  ASSERT_NE(finish, std::string::npos) << main;
  EXPECT_LT(rough, root);
  EXPECT_LT(root, finish);
  EXPECT_NE(main.find("\r\nM98P1004\r\n", rough), std::string::npos);
  // The first finishing point: both flanks, each with its own subprogram.
  EXPECT_NE(main.find("\r\n#513=-72.3269\r\n#514=-30.1936\r\n#515=19.1553+26/26*#525*2\r\nM98P1005\r\n"
                      "#515=19.1553+26/26*#526*2\r\nM98P1006\r\n",
                      finish),
            std::string::npos)
      << main;
  const std::string end = "\r\nM01\r\n\r\nM98P1012(END OF PROGRAM)\r\nM99\r\n%\r\n";
  EXPECT_TRUE(main.size() > end.size() && main.compare(main.size() - end.size(), end.size(), end) == 0)
      << main;

  EXPECT_EQ(files.count("O131.txt") ? files.at("O131.txt") : "",
            "%\r\nO131(HG-31-2)\r\n#627=0.000\r\n#106=752.567\r\n"
            "G100Q131M0Z31D69.390I0B15.000W0R250F1H0T31J31X15.0K0\r\nM30\r\n%\r\n");
  EXPECT_EQ(files.count("O7031.txt") ? files.at("O7031.txt") : "",
            "%\r\nO7031(HG-31-2)\r\n#110=2(1 DRY 2 WET)\r\nG65P9000M0A0J0D100C0H10U0V0W0\r\nM99\r\n%\r\n");
}

}  // namespace
