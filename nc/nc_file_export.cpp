// Export of the NC program columns as text files.
//
// The content of a file is built in memory first and written to a temporary
// file in the target folder, which is then renamed over the target: a failure
// while writing never leaves a half-written program where the control could
// load it.
#include "nc/nc_file_export.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "host/model/model.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "nc/nc_address_words.h"
#include "nc/nc_number_text.h"
#include "nc/nc_state.h"

namespace vel::nc {

namespace fs = std::filesystem;

namespace {

constexpr int kMsgOkStop = 16;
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

model::Workbook& boundWorkbook() {
  if (!binding().workbook) fail(ErrorNumber::ObjectRequired, "no workbook is bound");
  return *binding().workbook;
}

// Writes `content` as the file `target`, through a temporary file beside it.
void replaceFile(const fs::path& target, const std::string& content) {
  static std::atomic<unsigned> serial{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const fs::path temp = target.parent_path() / ("." + target.filename().string() + "." + std::to_string(stamp) +
                                               "." + std::to_string(++serial) + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) fileFailure("cannot create " + temp.string());
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      fileFailure("cannot write " + temp.string());
    }
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    fileFailure("cannot replace " + target.string() + ": " + ec.message());
  }
}

}  // namespace

bool isPlainFileName(const std::string& fileName) {
  if (fileName.empty() || fileName.find("..") != std::string::npos) return false;
  for (unsigned char c : fileName)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  return true;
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

void writeNcProgramFile(const Value& folder, const std::string& sheetName, int16_t firstRow, int16_t column,
                        const std::string& percentAtStart, const std::string& percentAtEnd,
                        const std::string& addOPrefix, const std::string& extension) {
  auto sheet = boundWorkbook().worksheet(sheetName);
  const Value number = getAddressValue(toText(sheet->cells(firstRow, column)->value()), "O");
  // A column without a program number has no file of its own.
  if (number.isEmpty()) return;
  std::string name = number.rawText();
  if (isOn(addOPrefix)) name = "O" + name;

  const std::string folderText = toText(folder);
  if (folderText.empty()) fileFailure("no output folder");
  std::error_code ec;
  const fs::path dir(folderText);
  if (!fs::is_directory(dir, ec)) fileFailure("output folder " + folderText + " does not exist");
  const std::string fileName = name + "." + extension;
  if (!isPlainFileName(fileName)) fileFailure("\"" + fileName + "\" is not a plain file name");
  const fs::path target = dir / fileName;

  if (fs::is_regular_file(target, ec)) {
    const int answer = msgBox(name + " は既に存在します。" + strings().crLf + "上書きしますか？",
                              model::kMsgYesNoQuestion, std::string());
    if (answer != model::kAnswerYes) {
      msgBox(name + " の上書きを中止しました。", kMsgOkStop);
      return;
    }
    // A read-only program stays as it is, as the host's file output would
    // refuse to open it.
    const auto perms = fs::status(target, ec).permissions();
    if (!ec && (perms & fs::perms::owner_write) == fs::perms::none) fileFailure(target.string() + " is read-only");
  }

  const int lastRow = sheet->cells(sheet->rowsCount(), column)->endUp()->row();
  std::vector<std::string> lines;
  for (int row = firstRow; row <= lastRow; ++row) lines.push_back(lineText(sheet->cells(row, column)->value()));
  replaceFile(target, ncFileContent(lines, isOn(percentAtStart), isOn(percentAtEnd)));

  msgBox(name + " を作成しました。", kMsgOkInformation);
}

void writeAllNcProgramFiles() {
  chooseNcOutputFolder();
  for (int16_t column : {int16_t{2}, int16_t{4}, int16_t{6}})
    writeNcProgramFile(ncState().outputFolder, kProgramSheetName, 3, column, "True", "True", "True", "txt");
}

}  // namespace vel::nc
