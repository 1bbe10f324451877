// Export of the NC program columns as text files.
//
// Every column is read, checked and converted before the first file is
// written, so that a refused column leaves no export half done. The content of
// a file is then written to a temporary file in the target folder, which is
// renamed over the target: a failure while writing never leaves a half-written
// program where the control could load it. A file that cannot be written is
// told, with the reason, and the export goes on to the next column.
#include "nc/nc_file_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include "host/model/cell_blocks.h"
#include "host/model/model.h"
#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "host/runtime/run.h"
#include "host/runtime/utf16.h"
#include "nc/cp932.h"
#include "nc/nc_address_words.h"
#include "nc/nc_number_text.h"
#include "nc/nc_state.h"

namespace vel::nc {

namespace fs = std::filesystem;

namespace {

constexpr int kMsgOkExclamation = 48;
constexpr int kMsgOkInformation = 64;
constexpr int kBrowseFileSystemOnlyWithEditBox = 17;  // 0x0001 file-system folders + 0x0010 edit box

constexpr const char* kCancelled = "処理を中止します。";
constexpr const char* kBrowsePrompt = "NCプログラムを格納するフォルダを選んでください";

// Why a file could not be written, as the user is told it.
constexpr const char* kNoFolderChosen = "出力フォルダが選ばれていません。";
constexpr const char* kNoFolder = "フォルダがありません。";
constexpr const char* kNotAFileName = "ファイル名に使えない文字があります。";
constexpr const char* kReadOnlyFile = "読み取り専用のファイルです。";
constexpr const char* kFileNotWritable = "このファイルに書き込む権限がありません。";
constexpr const char* kFolderNotWritable = "フォルダにファイルを作る権限がありません。";
constexpr const char* kFolderOfThatName = "同じ名前のフォルダがあります。";

bool isOn(const std::string& flag) { return flag == "True"; }

// A cell as one line of the file: the default text, numbers never with an
// exponent.
std::string lineText(const Value& v) {
  if (v.isNumeric()) return plainNumberText(toDouble(v));
  return toText(v);
}

// A file that cannot be written: `reason` is what the user is told.
[[noreturn]] void cannotWrite(const std::string& reason) { fail(ErrorNumber::HostCall, reason); }

// The reason for a failed file-system call by its errno; `denied` is the
// text for a refused right, which depends on what was refused.
std::string reasonFor(int error, const char* denied) {
  switch (error) {
    case EACCES:
    case EPERM:
      return denied;
    case ENOENT:
    case ENOTDIR:
      return kNoFolder;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return "ディスクに空きがありません。";
    case EFBIG:
      return "ファイルが大きすぎます。";
    case EROFS:
      return "書き込みのできないドライブです。";
    case ENAMETOOLONG:
      return "ファイル名が長すぎます。";
    case EISDIR:
      return kFolderOfThatName;
    default:
      return "書き込みに失敗しました（" + std::generic_category().message(error) + "）。";
  }
}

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
// another user may not be although its owner's bit is set. The reason when
// it may not be replaced.
std::optional<std::string> whyNotReplaceable(const fs::path& target) {
  std::error_code ec;
  const auto perms = fs::status(target, ec).permissions();
  if (ec) return reasonFor(ec.value(), kFileNotWritable);
  constexpr auto anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if ((perms & anyWrite) == fs::perms::none) return kReadOnlyFile;
#ifdef _WIN32
  if (::_waccess(target.c_str(), 2) != 0) return kFileNotWritable;  // 2: write permission
#else
  if (::access(target.c_str(), W_OK) != 0) return kFileNotWritable;
#endif
  return std::nullopt;
}

// ---- the temporary file ---------------------------------------------------------

int createExclusive(const fs::path& path) {
#ifdef _WIN32
  return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

// Writes all of `content` to `fd` and makes it durable; 0, or the errno of
// the first step that failed. The file is closed either way.
int writeAllAndClose(int fd, const std::string& content) {
  int error = 0;
  const char* next = content.data();
  std::size_t left = content.size();
  while (left > 0 && error == 0) {
    const unsigned chunk = left > (1u << 30) ? (1u << 30) : static_cast<unsigned>(left);
#ifdef _WIN32
    const int written = ::_write(fd, next, chunk);
#else
    const auto written = ::write(fd, next, chunk);
#endif
    if (written < 0) {
      if (errno != EINTR) error = errno;
    } else if (written == 0) {
      error = ENOSPC;  // no progress: nothing more fits
    } else {
      next += written;
      left -= static_cast<std::size_t>(written);
    }
  }
#ifdef _WIN32
  if (error == 0 && ::_commit(fd) != 0) error = errno;
  if (::_close(fd) != 0 && error == 0) error = errno;
#else
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;  // EINVAL: cannot be synced
  if (::close(fd) != 0 && error == 0) error = errno;
#endif
  return error;
}

// The number of characters of a UTF-8 text.
std::size_t characterCount(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// A name for the temporary file beside `target`: "~" and letters or digits,
// never longer than the target's name (at most 8 characters), so that a
// name that fits the folder never fails for the temporary one.
std::string temporaryName(const fs::path& target, unsigned attempt) {
  static std::atomic<unsigned> serial{0};
  const std::size_t length =
      std::min<std::size_t>(8, std::max<std::size_t>(1, characterCount(pathToUtf8(target.filename()))));
  auto mix = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
             (static_cast<unsigned long long>(++serial) << 40) ^
             (static_cast<unsigned long long>(attempt) << 20);
  constexpr const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name = "~";
  while (name.size() < length) {
    name += digits[mix % 36];
    mix = mix / 36 + 0x9E3779B97F4A7C15ull * (name.size() + attempt);
  }
  return name;
}

// ---- the columns ------------------------------------------------------------------

// One program column, read and checked, ready to be written.
struct PreparedFile {
  int16_t column = 0;
  std::string name;      // what the messages call it: "O" and the number
  std::string fileName;  // name, ".", extension
  std::string content;   // the file's bytes
};

model::Workbook& boundWorkbook() {
  if (!binding().workbook) fail(ErrorNumber::ObjectRequired, "no workbook is bound");
  return *binding().workbook;
}

// The column as the file it becomes, or nothing when its first cell has no
// program number. A program without its end, or with a character that CP932
// lacks, is refused here: before any question or file.
std::optional<PreparedFile> prepareColumn(const std::string& sheetName, int16_t firstRow, int16_t column,
                                          const std::string& percentAtStart, const std::string& percentAtEnd,
                                          const std::string& addOPrefix, const std::string& extension) {
  auto sheet = boundWorkbook().worksheet(sheetName);
  const Value number = getAddressValue(toText(sheet->cells(firstRow, column)->value()), "O");
  if (number.isEmpty()) return std::nullopt;
  PreparedFile file;
  file.column = column;
  file.name = number.rawText();
  if (isOn(addOPrefix)) file.name = "O" + file.name;
  file.fileName = file.name + "." + extension;

  const int lastRow = sheet->cells(sheet->rowsCount(), column)->endUp()->row();
  std::vector<std::string> lines;
  if (lastRow >= firstRow) {
    const model::CellBlock cells(*sheet, firstRow, column, lastRow, column);
    for (int row = firstRow; row <= lastRow; ++row) lines.push_back(lineText(cells.at(row, column)));
  }
  if (lines.empty() || !endsProgram(lines.back())) {
    refuse(file.name + " のプログラムには終わり（M02、M30 または M99）がありません。", kCancelled,
           model::kMsgOkStop);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto bytes = toCp932(lines[i]);
    if (!bytes) {
      const std::string cell = model::cellAddress(firstRow + static_cast<int>(i), column);
      refuse(file.name + " は作成できません。" + sheetName + " の " + cell +
                 " に CP932 で書けない文字があります。",
             kCancelled, model::kMsgOkStop);
    }
    lines[i] = std::move(*bytes);
  }
  file.content = ncFileContent(lines, isOn(percentAtStart), isOn(percentAtEnd));
  return file;
}

// Runs one file-system step; the reason it failed, or nothing.
std::optional<std::string> fileStep(const std::function<void()>& step) {
  try {
    step();
    return std::nullopt;
  } catch (const Failure& failure) {
    return std::string(failure.what());
  }
}

// Asks before replacing a file that is there, writes, and says how it went.
void writePrepared(const Value& folder, const PreparedFile& file) {
  const std::string folderText = toText(folder);
  const std::string shownPath =
      folderText.empty() ? file.fileName : pathToUtf8(pathFromUtf8(folderText) / pathFromUtf8(file.fileName));
  const auto told = [&](const std::string& reason) {
    msgBox(file.name + " を作成できませんでした。" + kCrLf + reason + kCrLf + shownPath, model::kMsgOkStop);
  };

  fs::path target;
  if (auto why = fileStep([&] { target = programFilePath(folder, file.fileName); })) {
    told(*why);
    return;
  }
  std::error_code ec;
  if (fs::is_regular_file(target, ec)) {
    const int answer = msgBox(file.name + " は既に存在します。" + kCrLf + "上書きしますか？",
                              model::kMsgYesNoQuestion, std::string());
    if (answer != model::kAnswerYes) {
      msgBox(file.name + " の上書きを中止しました。", model::kMsgOkStop);
      return;
    }
    // A program this process may not write stays as it is, as the host's
    // file output would refuse to open it.
    if (auto why = whyNotReplaceable(target)) {
      told(*why);
      return;
    }
  }
  if (auto why = fileStep([&] { replaceFile(target, file.content); })) {
    told(*why);
    return;
  }
  msgBox(file.name + " を作成しました。", kMsgOkInformation);
}

// Two columns that would give one file: the later would replace the earlier
// within one export. Refused, naming the columns, before any file.
void refuseColumnsSharingAFile(const std::string& sheetName, const std::vector<PreparedFile>& files) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string columns = model::columnLetters(files[i].column) + "列";
    bool shared = false;
    for (std::size_t j = i + 1; j < files.size(); ++j)
      if (files[j].fileName == files[i].fileName) {
        columns += "、" + model::columnLetters(files[j].column) + "列";
        shared = true;
      }
    if (!shared) continue;
    refuse(
        sheetName + " の " + columns + " のプログラムが同じファイル " + files[i].fileName + " になります。",
        kCancelled, model::kMsgOkStop);
  }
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

}  // namespace

bool isPlainFileName(const std::string& fileName) {
  if (fileName.empty() || fileName.find("..") != std::string::npos) return false;
  for (unsigned char c : fileName)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

void replaceFile(const fs::path& target, const std::string& content) {
  constexpr unsigned kNameAttempts = 100;
  fs::path temp;
  int fd = -1;
  for (unsigned attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    temp = target.parent_path() / pathFromUtf8(temporaryName(target, attempt));
    fd = createExclusive(temp);
    if (fd < 0 && errno != EEXIST) cannotWrite(reasonFor(errno, kFolderNotWritable));
  }
  if (fd < 0) cannotWrite("一時ファイルの名前が見つかりません。");
  std::error_code ignored;
  if (const int error = writeAllAndClose(fd, content)) {
    fs::remove(temp, ignored);
    cannotWrite(reasonFor(error, kFolderNotWritable));
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ignored);
    if (fs::is_directory(target, ignored)) cannotWrite(kFolderOfThatName);
#ifdef _WIN32
    if (ec == std::errc::permission_denied) cannotWrite(kFileNotWritable);
    cannotWrite("ファイルを置き換えられませんでした（エラー " + std::to_string(ec.value()) + "）。");
#else
    cannotWrite(reasonFor(ec.value(), kFileNotWritable));
#endif
  }
}

fs::path programFilePath(const Value& folder, const std::string& fileName) {
  const std::string folderText = toText(folder);
  if (folderText.empty()) cannotWrite(kNoFolderChosen);
  std::error_code ec;
  const fs::path dir = pathFromUtf8(folderText);
  if (!fs::is_directory(dir, ec)) cannotWrite(kNoFolder);
  if (!isPlainFileName(fileName)) cannotWrite(kNotAFileName);
  return dir / pathFromUtf8(fileName);
}

std::string ncFileContent(const std::vector<std::string>& lines, bool percentAtStart, bool percentAtEnd) {
  std::string out;
  if (percentAtStart) out += std::string("%") + kCrLf;
  for (const auto& l : lines) out += l + kCrLf;
  if (percentAtEnd) out += std::string("%") + kCrLf;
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
    msgBox(kCancelled, model::kMsgOkStop);
    endRun();
  }
  ncState().outputFolder = Value::text(folder->selfPath());
}

void writeNcProgramFile(const Value& folder, const std::string& sheetName, int16_t firstRow, int16_t column,
                        const std::string& percentAtStart, const std::string& percentAtEnd,
                        const std::string& addOPrefix, const std::string& extension) {
  const auto file =
      prepareColumn(sheetName, firstRow, column, percentAtStart, percentAtEnd, addOPrefix, extension);
  if (!file) {
    reportColumnsWithoutProgramNumber(sheetName, {column});
    return;
  }
  writePrepared(folder, *file);
}

void writeAllNcProgramFiles() {
  chooseNcOutputFolder();
  std::vector<PreparedFile> files;
  std::vector<int16_t> withoutNumber;
  for (int16_t column : {int16_t{2}, int16_t{4}, int16_t{6}}) {
    if (auto file = prepareColumn(kProgramSheetName, 3, column, "True", "True", "True", "txt"))
      files.push_back(std::move(*file));
    else
      withoutNumber.push_back(column);
  }
  refuseColumnsSharingAFile(kProgramSheetName, files);
  for (const auto& file : files) writePrepared(ncState().outputFolder, file);
  reportColumnsWithoutProgramNumber(kProgramSheetName, withoutNumber);
}

}  // namespace vel::nc
