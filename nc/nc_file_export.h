// NC program files: each program column of a sheet becomes one text file
// named after the program number in its first line, in a folder the user
// picks at or below the workbook's folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/runtime/value.h"

namespace vel::nc {

// Opens the folder browser rooted at the workbook's folder and keeps the
// choice in the module state (NcState::outputFolder); a cancel ends the run.
void chooseNcOutputFolder();

// Writes rows firstRow.. (down to the column's last non-empty cell) of one
// column of a worksheet as one file in `folder`, in the code page CP932
// (nc/cp932.h). The switches are on only when they are exactly "True". A
// program without its end word (M02, M30, M99) or with a character that
// CP932 lacks is refused with a message before anything is asked or written.
// An existing file is replaced only after a Yes and when this process may
// write it; a No skips this file and returns. A first cell without an "O"
// word writes nothing and says so. A file that cannot be written (no folder,
// a name that is not a plain name, a read-only file, no right, a full disk)
// is told with the reason and the path, and the call returns. The target is
// replaced as a whole or not at all.
void writeNcProgramFile(const Value& folder, const std::string& sheetName, int16_t firstRow, int16_t column,
                        const std::string& percentAtStart, const std::string& percentAtEnd,
                        const std::string& addOPrefix, const std::string& extension);

// The file button: folder choice, then columns B, D and F of NCﾌﾟﾛｸﾞﾗﾑ. All
// three are read and checked before the first file, and two columns that
// would give the same file are refused then; a file that cannot be written is
// told and the next column is still written. One message at the end names
// the columns left without a file for want of a program number.
void writeAllNcProgramFiles();

// ---- pure parts ---------------------------------------------------------------

// True when `fileName` can only name a file directly inside a folder: not
// empty, no path separator, drive colon or control character, no "..".
bool isPlainFileName(const std::string& fileName);

// The file `fileName` in the folder `folder` (UTF-8 texts, a folder that
// exists, a plain file name); fails without touching anything otherwise,
// with the reason as the user is told it.
std::filesystem::path programFilePath(const Value& folder, const std::string& fileName);

// Writes `content` as the file `target`, through a temporary file beside it
// (a new one, its name no longer than the target's) that is renamed over the
// target once every byte is written and synced: the target is replaced whole
// or not at all, and no temporary file stays. Fails with the reason as the
// user is told it.
void replaceFile(const std::filesystem::path& target, const std::string& content);

// The file content: optional "%" lines around the given lines, every line
// ended by CR LF, the lines' bytes as given, no byte-order mark.
std::string ncFileContent(const std::vector<std::string>& lines, bool percentAtStart, bool percentAtEnd);

}  // namespace vel::nc
