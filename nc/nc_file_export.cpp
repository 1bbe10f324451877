// Export of the NC program columns as text files.
//
// The content of a file is built in memory first and written to a temporary
// file in the target folder, which is then renamed over the target: a failure
// while writing never leaves a half-written program where the control could
// load it.
#include "nc/nc_file_export.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "host/model/cell_blocks.h"
#include "host/model/model.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "host/runtime/utf16.h"
#include "nc/cp932.h"
#include "nc/nc_address_words.h"
#include "nc/nc_number_text.h"
#include "nc/nc_state.h"

namespace vel::nc {

namespace fs = std::filesystem;

namespace {

constexpr int kMsgOkStop = 16;
constexpr int kMsgOkExclamation = 48;
constexpr int kMsgOkInformation = 64;
constexpr int kBrowseFileSystemOnlyWithEditBox = 17;  // 0x0001 file-system folders + 0x0010 edit box

constexpr const char* kCancelled = "処理を中止します。";
constexpr const char* kBrowsePrompt = "NCプログラムを格納するフォルダを選んでください";

bool isOn(const std::string& flag) { return flag == "True"; }

// A cell as one line of the file: the default text, numbers never with an
// exponent.
std::string lineText(const Value& v) {
  if (v.isNumeric()) return plainNumberText(toDouble(v));
  return toText(v);
}

[[noreturn]] void fileFailure(const std::string& what) { fail(ErrorNumber::HostCall, what); }

// The control takes a program only up to its end word: M02 or M30 for a
// main program, M99 for one that returns.
bool endsProgram(const std::string& line) {
  const auto word = lastNcWord(line, "M");
  if (!word) return false;
  const auto code = parseNumber(*word);
  return code && (*code == 2 || *code == 30 || *code == 99);
}

// Replacing needs the right to write the file itself: not a read-only file
// (no write bit for anyone), and writable by this process, which a file of
// another user may not be although its owner's bit is set.
bool mayReplace(const fs::path& target) {
  std::error_code ec;
  const auto perms = fs::status(target, ec).permissions();
  if (ec) return false;
  constexpr auto anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if ((perms & anyWrite) == fs::perms::none) return false;
#ifdef _WIN32
  return ::_waccess(target.c_str(), 2) == 0;  // 2: write permission
#else
  return ::access(target.c_str(), W_OK) == 0;
#endif
}

// One message for the columns whose first cell has no program number: they
// have no file name, so no file.
void reportColumnsWithoutProgramNumber(const std::string& sheetName, const std::vector<int16_t>& columns) {
  if (columns.empty()) return;
  std::string names;
  for (int16_t c : columns) names += (names.empty() ? "" : "、") + model::columnLetters(c) + "列";
  msgBox(sheetName + " の " + names + " にはプログラム番号（O）が無いため、ファイルを作成しませんでした。",
         kMsgOkExclamation);
}

enum class FileOutcome { Written, NotReplaced, NoProgramNumber };

model::Workbook& boundWorkbook() {
  if (!binding().workbook) fail(ErrorNumber::ObjectRequired, "no workbook is bound");
  return *binding().workbook;
}

}  // namespace

bool isPlainFileName(const std::string& fileName) {
  if (fileName.empty() || fileName.find("..") != std::string::npos) return false;
  for (unsigned char c : fileName)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

void replaceFile(const fs::path& target, const std::string& content) {
  static std::atomic<unsigned> serial{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const fs::path temp =
      target.parent_path() / pathFromUtf8("." + pathToUtf8(target.filename()) + "." + std::to_string(stamp) +
                                          "." + std::to_string(++serial) + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) fileFailure("cannot create " + pathToUtf8(temp));
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      fileFailure("cannot write " + pathToUtf8(temp));
    }
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    fileFailure("cannot replace " + pathToUtf8(target) + ": " + ec.message());
  }
}

fs::path programFilePath(const Value& folder, const std::string& fileName) {
  const std::string folderText = toText(folder);
  if (folderText.empty()) fileFailure("no output folder");
  std::error_code ec;
  const fs::path dir = pathFromUtf8(folderText);
  if (!fs::is_directory(dir, ec)) fileFailure("output folder " + folderText + " does not exist");
  if (!isPlainFileName(fileName)) fileFailure("\"" + fileName + "\" is not a plain file name");
  return dir / pathFromUtf8(fileName);
}

std::string ncFileContent(const std::vector<std::string>& lines, bool percentAtStart, bool percentAtEnd) {
  std::string out;
  if (percentAtStart) out += "%\r\n";
  for (const auto& l : lines) out += l + "\r\n";
  if (percentAtEnd) out += "%\r\n";
  return out;
}

void chooseNcOutputFolder() {
  const std::string root = boundWorkbook().path();
  auto shellObject = binding().services.createAutomationObject
                         ? binding().services.createAutomationObject("Shell.Application")
                         : nullptr;
  auto shell = model::as<model::ShellApplication>(shellObject, model::ObjectKind::ShellApplication);
  auto folder = shell->browseForFolder(0, kBrowsePrompt, kBrowseFileSystemOnlyWithEditBox, root);
  if (!folder) {
    msgBox(kCancelled, kMsgOkStop);
    endRun();
  }
  ncState().outputFolder = Value::text(folder->selfPath());
}

namespace {

FileOutcome writeProgramFile(const Value& folder, const std::string& sheetName, int16_t firstRow,
                             int16_t column, const std::string& percentAtStart,
                             const std::string& percentAtEnd, const std::string& addOPrefix,
                             const std::string& extension) {
  auto sheet = boundWorkbook().worksheet(sheetName);
  const Value number = getAddressValue(toText(sheet->cells(firstRow, column)->value()), "O");
  if (number.isEmpty()) return FileOutcome::NoProgramNumber;
  std::string name = number.rawText();
  if (isOn(addOPrefix)) name = "O" + name;

  const fs::path target = programFilePath(folder, name + "." + extension);

  // The whole content first, in the file's code page: a program that cannot
  // be written as a whole is refused before any question or file.
  const int lastRow = sheet->cells(sheet->rowsCount(), column)->endUp()->row();
  std::vector<std::string> lines;
  if (lastRow >= firstRow) {
    const model::CellBlock cells(*sheet, firstRow, column, lastRow, column);
    for (int row = firstRow; row <= lastRow; ++row) lines.push_back(lineText(cells.at(row, column)));
  }
  if (lines.empty() || !endsProgram(lines.back())) {
    msgBox(
        name + " のプログラムには終わり（M02、M30 または M99）がありません。" + strings().crLf + kCancelled,
        kMsgOkStop);
    endRun();
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto bytes = toCp932(lines[i]);
    if (!bytes) {
      const std::string cell = model::cellAddress(firstRow + static_cast<int>(i), column);
      msgBox(name + " は作成できません。" + sheetName + " の " + cell +
                 " に CP932 で書けない文字があります。" + strings().crLf + kCancelled,
             kMsgOkStop);
      endRun();
    }
    lines[i] = std::move(*bytes);
  }

  std::error_code ec;
  if (fs::is_regular_file(target, ec)) {
    const int answer = msgBox(name + " は既に存在します。" + strings().crLf + "上書きしますか？",
                              model::kMsgYesNoQuestion, std::string());
    if (answer != model::kAnswerYes) {
      msgBox(name + " の上書きを中止しました。", kMsgOkStop);
      return FileOutcome::NotReplaced;
    }
    // A program this process may not write stays as it is, as the host's
    // file output would refuse to open it.
    if (!mayReplace(target)) fileFailure(pathToUtf8(target) + " may not be written");
  }

  replaceFile(target, ncFileContent(lines, isOn(percentAtStart), isOn(percentAtEnd)));
  msgBox(name + " を作成しました。", kMsgOkInformation);
  return FileOutcome::Written;
}

}  // namespace

void writeNcProgramFile(const Value& folder, const std::string& sheetName, int16_t firstRow, int16_t column,
                        const std::string& percentAtStart, const std::string& percentAtEnd,
                        const std::string& addOPrefix, const std::string& extension) {
  if (writeProgramFile(folder, sheetName, firstRow, column, percentAtStart, percentAtEnd, addOPrefix,
                       extension) == FileOutcome::NoProgramNumber)
    reportColumnsWithoutProgramNumber(sheetName, {column});
}

void writeAllNcProgramFiles() {
  chooseNcOutputFolder();
  std::vector<int16_t> withoutNumber;
  for (int16_t column : {int16_t{2}, int16_t{4}, int16_t{6}})
    if (writeProgramFile(ncState().outputFolder, kProgramSheetName, 3, column, "True", "True", "True",
                         "txt") == FileOutcome::NoProgramNumber)
      withoutNumber.push_back(column);
  reportColumnsWithoutProgramNumber(kProgramSheetName, withoutNumber);
}

}  // namespace vel::nc
