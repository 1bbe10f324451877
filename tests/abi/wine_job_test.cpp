// Every example job through each Windows DLL under wine, against the same
// job through this native build: the cross-built velcalc.exe drives the
// stand-in workbook, served to the DLL through IDispatch, and the DLL's
// entries take Variants. Every cell of every sheet after the job, every
// message box and debug line, the printed output and the NC files must be
// byte for byte the native run's, on the first run (a new records database)
// and on the second (the main job's stored job loaded and its record
// updated).
//
// The Windows builds are looked for under $VELCALC_WINDOWS_BUILDS (the
// build folder holding win64/ and win32/); without it the test is skipped.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/temp_folder.h"

namespace {

using vel::testing::fileBytes;
using vel::testing::ncFiles;
using vel::testing::Ran;
using vel::testing::runCommand;

namespace fs = std::filesystem;

// A Unix path as a Windows program under wine names it (drive Z: is /).
std::string winePath(const fs::path& p) { return "Z:" + p.string(); }

// What differs between two runs of the same job by design: the folder it
// runs in (and how the system writes it) and the clock (the records' update
// times).
std::string comparable(std::string text, const fs::path& folder, bool underWine) {
  std::string written = folder.string();
  if (underWine) {
    written = "Z:" + written;
    for (char& c : written)
      if (c == '/') c = '\\';
  }
  for (std::size_t at = text.find(written); at != std::string::npos; at = text.find(written, at))
    text.replace(at, written.size(), "<folder>");
  if (underWine) {
    // The rest of a path in the folder.
    static const std::regex rest(R"(<folder>([^ \r\n\t]*))");
    std::string out;
    auto it = std::sregex_iterator(text.begin(), text.end(), rest);
    std::size_t last = 0;
    for (; it != std::sregex_iterator(); ++it) {
      out += text.substr(last, static_cast<std::size_t>(it->position()) - last);
      std::string path = it->str();
      for (char& c : path)
        if (c == '\\') c = '/';
      out += path;
      last = static_cast<std::size_t>(it->position() + it->length());
    }
    text = out + text.substr(last);
  }
  static const std::regex time(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})");
  static const std::regex date(R"(\tDate\t[0-9.]+)");
  return std::regex_replace(std::regex_replace(text, time, "<time>"), date, "\tDate\t<date>");
}

// The first line where two texts differ, with its number; empty when equal.
std::string firstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::size_t line = 1, start = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
    if (a[i] == '\n') {
      ++line;
      start = i + 1;
    }
  auto lineAt = [start](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
  return "line " + std::to_string(line) + ":\n  " + lineAt(a) + "\n  " + lineAt(b);
}

struct JobRun {
  Ran ran;
  std::string dump;
  std::map<std::string, std::string> files;
};

// Runs a job twice in a fresh folder with `command` (the velcalc command and
// its library option), which runs there.
std::vector<JobRun> runTwice(const std::string& command, bool underWine, const fs::path& job) {
  const fs::path folder = vel::testing::makeTempFolder("velcalc-wine-job-");
  std::vector<JobRun> runs(2);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string dumpName = "dump" + std::to_string(i) + ".txt";
    runs[i].ran = runCommand("cd '" + folder.string() + "' && " + command + " run --dump-cells " + dumpName +
                             " '" + (underWine ? winePath(job) : job.string()) + "'");
    runs[i].ran.output = comparable(runs[i].ran.output, folder, underWine);
    runs[i].dump = comparable(fileBytes(folder / dumpName), folder, false);
    runs[i].files = ncFiles(folder / "build/gear-job/nc");
  }
  fs::remove_all(folder);
  return runs;
}

void compareWithNative(const std::string& preset, const std::string& dll) {
  const char* builds = std::getenv("VELCALC_WINDOWS_BUILDS");
  if (!builds) GTEST_SKIP() << "VELCALC_WINDOWS_BUILDS is not set";
  const fs::path dir = fs::path(builds) / preset;
  ASSERT_TRUE(fs::exists(dir / "velcalc.exe")) << dir;
  ASSERT_TRUE(fs::exists(dir / dll)) << dir;

  std::vector<fs::path> jobs;
  for (const auto& e : fs::directory_iterator(VELCALC_EXAMPLES_DIR))
    if (e.path().extension() == ".job") jobs.push_back(e.path());
  std::sort(jobs.begin(), jobs.end());
  ASSERT_FALSE(jobs.empty());
  for (const auto& job : jobs) {
    SCOPED_TRACE(job.filename().string());
    const auto native = runTwice(VELCALC_COMMAND_PATH, false, job);
    const auto windows = runTwice("WINEDEBUG=-all wine '" + (dir / "velcalc.exe").string() + "' --library '" +
                                      winePath(dir / dll) + "'",
                                  true, job);
    for (std::size_t i = 0; i < native.size(); ++i) {
      SCOPED_TRACE("run " + std::to_string(i + 1));
      EXPECT_EQ(native[i].ran.status, 0) << native[i].ran.output;
      EXPECT_EQ(windows[i].ran.status, 0) << windows[i].ran.output;
      EXPECT_FALSE(native[i].dump.empty());
      EXPECT_EQ(firstDifference(windows[i].dump, native[i].dump), "") << "cells, messages and debug lines";
      EXPECT_EQ(firstDifference(windows[i].ran.output, native[i].ran.output), "") << "printed output";
      // The main job writes the three NC programs.
      if (job.filename() == "gear-job.job") {
        EXPECT_EQ(native[i].files.size(), 3u);
      }
      EXPECT_EQ(windows[i].files, native[i].files);
    }
  }
}

TEST(WineJob, Velcalc64DllRunsEveryExampleJobAsTheNativeBuild) {
  compareWithNative("win64", "velcalc64.dll");
}

TEST(WineJob, Velcalc32DllRunsEveryExampleJobAsTheNativeBuild) {
  compareWithNative("win32", "velcalc32.dll");
}

}  // namespace
