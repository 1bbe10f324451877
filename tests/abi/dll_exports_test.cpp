// The cross-built Windows DLLs (presets win64 and win32) against the entry
// table of this build: their export tables hold exactly the entries and the
// C interface, under the names the host declares (stdcall names decorated
// with the argument size in the 32-bit DLL, the before-close entry plain in
// both), and they import nothing but system DLLs.
//
// The DLLs are looked for under $VELCALC_WINDOWS_BUILDS (the build folder
// holding win64/ and win32/); without it the test is skipped, since a DLL
// left from an older build would be compared with a newer table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "hostsim/hostsim.h"

namespace {

using vel::hostsim::LoadedLibrary;

struct PeTables {
  std::string format;
  std::set<std::string> exports;
  std::set<std::string> imports;  // lower case
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// What `objdump -p` tells of a PE file: its format, the names of its export
// table and the DLLs it imports.
PeTables readPe(const std::string& path) {
  PeTables t;
  const std::string command = "x86_64-w64-mingw32-objdump -p '" + path + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return t;
  std::string text;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe.get())) text += buf;

  std::istringstream lines(text);
  std::string line;
  bool inNames = false;
  while (std::getline(lines, line)) {
    if (auto at = line.find("file format "); at != std::string::npos && t.format.empty())
      t.format = line.substr(at + 12);
    if (auto at = line.find("DLL Name: "); at != std::string::npos)
      t.imports.insert(lower(line.substr(at + 10)));
    if (line.find("[Ordinal/Name Pointer] Table") != std::string::npos) {
      inNames = true;
      continue;
    }
    if (inNames) {
      const auto close = line.find("] ");
      if (line.find('[') == std::string::npos || close == std::string::npos) {
        inNames = false;
        continue;
      }
      t.exports.insert(line.substr(close + 2));
    }
  }
  return t;
}

// The section names of a PE file (`objdump -h`).
std::set<std::string> sectionNames(const std::string& path) {
  std::set<std::string> names;
  const std::string command = "x86_64-w64-mingw32-objdump -h '" + path + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return names;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe.get())) {
    std::istringstream line(buf);
    std::string index, name;
    if (line >> index >> name && !index.empty() && std::isdigit(static_cast<unsigned char>(index[0])))
      names.insert(name);
  }
  return names;
}

class DllExports : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("VELCALC_WINDOWS_BUILDS");
    if (!dir || !*dir) GTEST_SKIP() << "VELCALC_WINDOWS_BUILDS names no folder of win64/ and win32/ builds";
    buildDir_ = dir;
  }

  // The export names the host expects, from the table of the native build;
  // with stdcall decoration a name carries its argument size.
  std::set<std::string> expected(bool stdcallDecorated) {
    auto count = reinterpret_cast<int32_t (*)()>(lib_.symbol("velEntryCount"));
    auto symbol = reinterpret_cast<const char* (*)(int32_t)>(lib_.symbol("velEntrySymbol"));
    auto name = [&](const std::string& s, int argBytes) {
      return stdcallDecorated ? s + "@" + std::to_string(argBytes) : s;
    };
    std::set<std::string> names = {name("velFreeValue", 4), name("velEntryCount", 0),
                                   name("velEntryName", 4), name("velEntrySymbol", 4),
                                   name("velEntryKind", 4), name("velFindEntry", 4)};
    for (int32_t i = 0; i < count(); ++i) {
      const std::string s = symbol(i);
      // Every entry takes (VelValue*, VelValue*, int32_t); the host finds the
      // before-close entry by its plain name.
      names.insert(s == "l1ghp5iwfsp" ? s : name(s, 12));
    }
    return names;
  }

  void check(const std::string& dll, const std::string& format, bool stdcallDecorated) {
    const PeTables pe = readPe(buildDir_ + "/" + dll);
    ASSERT_EQ(pe.format, format) << dll;
    const auto want = expected(stdcallDecorated);
    for (const auto& e : want) EXPECT_TRUE(pe.exports.count(e)) << dll << " does not export " << e;
    for (const auto& e : pe.exports)
      EXPECT_TRUE(want.count(e)) << dll << " exports beyond the entries: " << e;

    // Nothing but DLLs every Windows has: the C and C++ runtimes, winpthread
    // and SQLite are linked in.
    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll",    "advapi32.dll",
                                          "shell32.dll",  "ole32.dll",  "oleaut32.dll", "msvcrt.dll"};
    EXPECT_TRUE(pe.imports.count("kernel32.dll")) << dll << ": no import table read";
    for (const auto& i : pe.imports) EXPECT_TRUE(system.count(i)) << dll << " imports " << i;

    // Shipped stripped: the debug sections, most of a 32-bit image's mapped
    // size, are kept apart in <dll>.debug.
    const auto sections = sectionNames(buildDir_ + "/" + dll);
    EXPECT_TRUE(sections.count(".text")) << dll << ": no section table read";
    for (const auto& s : sections) EXPECT_NE(s.rfind(".debug", 0), 0u) << dll << " carries " << s;
    EXPECT_TRUE(sectionNames(buildDir_ + "/" + dll + ".debug").count(".debug_info")) << dll << ".debug";
  }

  std::string buildDir_;
  LoadedLibrary lib_{VELCALC_LIBRARY_PATH};
};

TEST_F(DllExports, Velcalc64DllExportsTheEntryTable) { check("win64/velcalc64.dll", "pei-x86-64", false); }

TEST_F(DllExports, Velcalc32DllExportsTheStdcallNames) { check("win32/velcalc32.dll", "pei-i386", true); }

}  // namespace
