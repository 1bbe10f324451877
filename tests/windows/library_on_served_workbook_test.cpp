// The library in-process on the stand-in workbook served through IDispatch:
// its entries take Variants, its adapter reaches the served objects by
// member name. After TearDown no served object is left referenced, and a
// host call that fails with an HRESULT ends in the entry's failure path.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "host/abi/binding.h"
#include "host/runtime/failure.h"
#include "hostsim/ado_standin.h"
#include "hostsim/dispatch_server.h"
#include "hostsim/hostsim.h"
#include "hostsim/job.h"
#include "include/velcalc.h"

namespace vel::hostsim {
namespace {

bool isValueError(const Value& v) { return v.isError() && v.errorCode() == kErrorValue; }

TEST(LibraryOnServedWorkbook, ReleasesEveryServedObjectAtTearDown) {
  {
    Session session([](const std::string& n) { return velFindEntry(n.c_str()); });
    session.bind();
    // A spur gear of 20 teeth, module 2, with the standard hob profile.
    std::istringstream job(
        "sheet ホブ創成図\n"
        "cell C5 20\ncell C6 2\ncell C7 20\ncell C8 0\ncell C9 歯直転位係数\ncell C10 0\ncell C11 0\n"
        "cell C12 0\ncell C13 44\ncell C14 35\ncell C17 1\ncell C18 10\ncell C19 2.5\n"
        "cell C20 3.14159265358979\ncell C21 4.5\ncell C22 0.75\ncell C23 なし\ncell C24 0\n"
        "cell C25 0\ncell C26 なし\ncell C27 0\ncell C28 0\ncell C29 0\n"
        "call recalculateHobGeneration\n");
    std::ostringstream out, err;
    EXPECT_EQ(runJob(session, job, "hob", out, err), 0) << err.str();
    EXPECT_TRUE(session.user().unexpected().empty());
    // The hob generation wrote its summary through the served sheet: the
    // outside diameter as entered.
    EXPECT_EQ(session.sheet("ホブ創成図")->rangeAt("S5")->value(), Value::number(44));
    session.tearDown();
    EXPECT_EQ(dispatch::liveObjects(), 0);
  }
  EXPECT_EQ(dispatch::liveObjects(), 0);
}

// AddressOf of a 32-bit, large-address-aware host gives a procedure above
// 2 GB as a negative Long: its bits are the address.
TEST(LibraryOnServedWorkbook, AHostServiceAddressIsTakenUnsigned) {
  using abi::callbackAddress;
  EXPECT_EQ(callbackAddress(Value::longValue(0x1000)), reinterpret_cast<void*>(0x1000));
  EXPECT_EQ(callbackAddress(Value::number(4096.0)), reinterpret_cast<void*>(0x1000));
  EXPECT_EQ(callbackAddress(Value()), nullptr);
  if constexpr (sizeof(void*) == 4) {
    EXPECT_EQ(callbackAddress(Value::longValue(-0x7FF00000)), reinterpret_cast<void*>(0x80100000u));
    EXPECT_EQ(callbackAddress(Value::number(2148532224.0)), reinterpret_cast<void*>(0x80100000u));
    EXPECT_THROW(callbackAddress(Value::number(4294967296.0)), Failure);
  }
  EXPECT_THROW(callbackAddress(Value::number(1.5)), Failure);
  EXPECT_THROW(callbackAddress(Value::text("x")), Failure);
}

TEST(LibraryOnServedWorkbook, AFailingHostCallAnswersValueError) {
  Session session([](const std::string& n) { return velFindEntry(n.c_str()); });
  session.bind();
  // Sheets("…") of a sheet the workbook lacks fails in the served workbook
  // (DISP_E_EXCEPTION with the stand-in's description); the worksheet
  // function answers #VALUE!, which crosses as VT_ERROR 2015.
  const Value r = session.call("findLastFilledRow", {Value::text("存在しないシート"), 1.0, 1.0, 1.0});
  EXPECT_TRUE(isValueError(r)) << static_cast<int>(r.type());
  session.tearDown();
  EXPECT_EQ(dispatch::liveObjects(), 0);
}

// The main example job, whose records database is an Access file here:
// its two runs (the first saves a new record, the second loads it and
// updates it) go through ADO, in-process and through the built DLL, and
// leave the workbook, the messages and the debug lines as the same runs on
// an SQLite file do, but for the file's name and the clock.
TEST(LibraryOnServedWorkbook, TheGearJobSavesAndLoadsThroughAdo) {
  namespace fs = std::filesystem;
  std::ifstream file(VEL_EXAMPLES_DIR "/gear-job.job", std::ios::binary);
  ASSERT_TRUE(file);
  const std::string sqliteJob((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::string adoJob = std::regex_replace(sqliteJob, std::regex("records\\.db"), "records.accdb");
  const fs::path here = fs::current_path();
  const EntryResolver inProcess = [](const std::string& n) { return velFindEntry(n.c_str()); };
  auto runs = [&](const std::string& name, const std::string& text, bool access, const EntryResolver& entries) {
    const fs::path root = fs::temp_directory_path() / ("vel-gear-" + name + std::to_string(GetCurrentProcessId()));
    fs::remove_all(root);
    fs::create_directories(root / "build" / "gear-job");
    fs::current_path(root);
    if (access) createStandInAccessDatabase((root / "build" / "gear-job" / "records.accdb").string());
    std::string dump;
    for (int run = 0; run < 2; ++run) {
      Session session(entries, makeStandardWorkbook(root.string()));
      session.bind();
      std::istringstream job(text);
      std::ostringstream out, err, cells;
      EXPECT_EQ(runJob(session, job, name, out, err), 0) << err.str();
      EXPECT_EQ(session.user().unexpected(), std::vector<std::string>{});
      dumpSession(session, cells);
      session.tearDown();
      dump = cells.str();
    }
    EXPECT_EQ(dispatch::liveObjects(), 0);
    fs::current_path(here);
    fs::remove_all(root);
    // The file's name and the clock: dates and times of the records.
    static const std::regex time(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})");
    static const std::regex date(R"(\tDate\t[0-9.]+)");
    dump = std::regex_replace(dump, std::regex("records\\.accdb"), "records.db");
    return std::regex_replace(std::regex_replace(dump, time, "<time>"), date, "\tDate\t<date>");
  };
  const std::string viaSqlite = runs("sqlite", sqliteJob, false, inProcess);
  EXPECT_NE(viaSqlite.find("データベースにID1を更新しました。"), std::string::npos);
  EXPECT_EQ(runs("ado", adoJob, true, inProcess), viaSqlite);
  LoadedLibrary dll(VEL_DLL_PATH);
  EXPECT_EQ(runs("dll", adoJob, true, dll.resolver()), viaSqlite);
}

}  // namespace
}  // namespace vel::hostsim
