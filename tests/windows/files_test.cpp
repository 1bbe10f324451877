// Files and folders with Japanese names on Windows, and the debug line
// without the host's writer: the library's own functions, in-process.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "host/runtime/failure.h"
#include "host/runtime/run.h"
#include "host/runtime/utf16.h"
#include "nc/nc_file_export.h"
#include "records/sqlite_db.h"

namespace vel {
namespace {

std::string utf8(const std::wstring& w) { return utf16ToUtf8(std::u16string(w.begin(), w.end())); }

bool fileExists(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string fileBytes(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<no file>";
  std::string out(4096, '\0');
  DWORD n = 0;
  ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &n, nullptr);
  CloseHandle(h);
  out.resize(n);
  return out;
}

// A folder 歯車\NC (and a half-width kana and an ideographic space in its
// name) under a fresh folder in the temporary folder, made with the wide API.
class JapaneseFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    root_ = std::wstring(temp) + L"velcalc-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount64());
    ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
    gear_ = root_ + L"\\歯車\u3000ｷﾞｱ";
    ASSERT_TRUE(CreateDirectoryW(gear_.c_str(), nullptr));
    nc_ = gear_ + L"\\NC";
    ASSERT_TRUE(CreateDirectoryW(nc_.c_str(), nullptr));
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(root_), ignored);
  }
  std::wstring root_, gear_, nc_;
};

TEST_F(JapaneseFolder, PathsGoThroughUtf16) {
  const std::string text = utf8(nc_);
  EXPECT_EQ(pathFromUtf8(text).native(), nc_);
  EXPECT_EQ(pathToUtf8(pathFromUtf8(text)), text);
  EXPECT_TRUE(std::filesystem::is_directory(pathFromUtf8(text)));
  EXPECT_THROW(pathFromUtf8("\xE6\xAD"), Failure);  // cut-off UTF-8 names no file
}

TEST_F(JapaneseFolder, NcProgramFileIsWrittenThere) {
  const auto target = nc::programFilePath(Value::text(utf8(nc_)), "O1000.txt");
  nc::replaceFile(target, "%\r\nO1000\r\nM30\r\n%\r\n");
  EXPECT_EQ(fileBytes(nc_ + L"\\O1000.txt"), "%\r\nO1000\r\nM30\r\n%\r\n");
  // Replaced whole, and no temporary file left beside it.
  nc::replaceFile(target, "O1000\r\nM02\r\n");
  EXPECT_EQ(fileBytes(nc_ + L"\\O1000.txt"), "O1000\r\nM02\r\n");
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(nc_))) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1u);

  // A file name in Japanese too.
  nc::replaceFile(nc::programFilePath(Value::text(utf8(nc_)), "O1000.歯車"), "M30\r\n");
  EXPECT_TRUE(fileExists(nc_ + L"\\O1000.歯車"));
  // A folder that is not there fails.
  EXPECT_THROW(nc::programFilePath(Value::text(utf8(gear_ + L"\\ない")), "O1.txt"), Failure);
}

TEST_F(JapaneseFolder, RecordsDatabaseIsCreatedAndOpenedThere) {
  const std::wstring file = gear_ + L"\\記録ﾃﾞｰﾀ.db";
  records::Database::createNew(utf8(file));
  EXPECT_TRUE(fileExists(file));
  // The file that is there now is found: it is never made anew.
  try {
    records::Database::createNew(utf8(file));
    ADD_FAILURE() << "created over an existing file";
  } catch (const Failure& f) {
    EXPECT_NE(std::string(f.what()).find("既にあります"), std::string::npos) << f.what();
  }
  records::Database db = records::Database::openExisting(utf8(file));
  db.execute("SELECT ID FROM ALL_DATA");
  db.close();
  EXPECT_THROW(records::Database::openExisting(utf8(gear_ + L"\\無い.db")), Failure);
}

// OutputDebugStringW hands its text to a debugger as an exception; a
// vectored handler sees it before the system swallows it. Some systems pass
// it on only narrowed to the ANSI code page, made from the UTF-16 text
// (lossless on a Japanese system, code page 932, where ctest runs it too).
std::wstring wideOutput;
std::string narrowOutput;

LONG CALLBACK catchDebugOutput(EXCEPTION_POINTERS* e) {
  const EXCEPTION_RECORD& r = *e->ExceptionRecord;
  if (r.ExceptionCode == 0x4001000A /* DBG_PRINTEXCEPTION_WIDE_C */) {
    wideOutput.append(reinterpret_cast<const wchar_t*>(r.ExceptionInformation[1]));
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  if (r.ExceptionCode == DBG_PRINTEXCEPTION_C) {
    narrowOutput.append(reinterpret_cast<const char*>(r.ExceptionInformation[1]));
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

TEST(DebugLine, WithoutTheHostsWriterGoesToTheDebugger) {
  PVOID handler = AddVectoredExceptionHandler(1, catchDebugOutput);
  debugPrint("歯厚　ｼﾝｸﾞﾙ 0.25");
  debugPrint("\xFF");  // no UTF-8: dropped, not a failure
  RemoveVectoredExceptionHandler(handler);
  const std::wstring expected = L"歯厚　ｼﾝｸﾞﾙ 0.25\n";
  if (!wideOutput.empty()) {
    EXPECT_EQ(wideOutput, expected);
  } else {
    std::string narrowed(64, '\0');
    narrowed.resize(
        static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, expected.c_str(), -1, narrowed.data(),
                                                     static_cast<int>(narrowed.size()), nullptr, nullptr)) -
        1);
    EXPECT_EQ(narrowOutput, narrowed);
  }
}

}  // namespace
}  // namespace vel
