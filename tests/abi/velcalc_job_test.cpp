// The velcalc command on a job that stops at a bad line: the exit status,
// the output printed before it and the message naming the line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

struct Ran {
  int status = -1;
  std::string output;  // stdout and stderr
};

Ran runCommand(const std::string& command) {
  Ran r;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe)) r.output += buf;
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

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

}  // namespace
