// A velcalc job works on a workbook with its formulas and event wiring, as
// every session does: the built library's change handler runs inside a
// job's cell write, and F10 of ホブ創成図 follows the typed specification.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

TEST(VelcalcWorkbookJob, ChangeHandlersAndFormulasTakePart) {
  const auto folder = vel::testing::makeTempFolder("velcalc-workbook-job-");
  const auto job = folder / "wiring.job";
  const auto output = folder / "output.txt";
  std::ofstream(job) << "sheet ｼﾝｸﾞﾙｶｯﾀｰ創成図\n"
                        "cell C32 あり\n"
                        "print C32:E32\n"
                        "sheet ホブ創成図\n"
                        "cell C8 18\n"
                        "cell C9 軸直転位係数\n"
                        "cell C10 0.5\n"
                        "print F10\n"
                        "type ホブ創成図!C9 OBD\n"
                        "print B10:B12\n";
  const std::string command =
      std::string(VELCALC_COMMAND_PATH) + " run " + job.string() + " > " + output.string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(output);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The handler made the three conversion switches equal.
  EXPECT_NE(text.find("ｼﾝｸﾞﾙｶｯﾀｰ創成図!C32:E32 = (Array 1 To 1, 1 To 3)\nあり\tあり\tあり\n"),
            std::string::npos)
      << text;
  // A transverse coefficient of 0.5 on an 18 degree helix: xn = 0.5 / cos 18 degrees.
  const std::size_t at = text.find("ホブ創成図!F10 = ");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_NEAR(std::stod(text.substr(at + std::string("ホブ創成図!F10 = ").size())), 0.525731112119134, 1e-12);
  // Picking the kind in C9 relabelled the block through the sheet's handler.
  EXPECT_NE(text.find("ホブ創成図!B10:B12 = (Array 1 To 3, 1 To 1)\nOBD（歯切時）\nOBD（完成）\nﾎﾞｰﾙ径\n"),
            std::string::npos)
      << text;
  std::filesystem::remove_all(folder);
}

}  // namespace
