#include "records/job_record.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/model/cell_blocks.h"
#include "host/model/model.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "host/runtime/run.h"
#include "records/records_state.h"
#include "singlecutter/single_cutter_inputs.h"
#include "singlecutter/table_rows.h"

namespace vel::records {

namespace {

constexpr int kDatabaseSheet = model::sheet::kDatabase.documentType;
constexpr int kRootFirst = singlecutter::table_rows::kRootOffsetFirstRow;
constexpr int kRootLast = singlecutter::table_rows::kRootTableLastKeptRow;
constexpr int kRoughLast = singlecutter::table_rows::kRoughTableLastKeptRow;
constexpr int kTableReadLast = singlecutter::table_rows::kRootOffsetLastReadRow;

std::vector<std::string> columnCells(const std::string& column, const std::vector<int>& rows) {
  std::vector<std::string> cells;
  for (int r : rows) cells.push_back(column + std::to_string(r));
  return cells;
}

std::vector<std::string> columnRun(const std::string& column, int first, int last) {
  std::vector<std::string> cells;
  for (int r = first; r <= last; ++r) cells.push_back(column + std::to_string(r));
  return cells;
}

std::vector<JoinedField> makeJoinedFields() {
  std::vector<std::string> hob = columnRun("C", 9, 14);
  for (const auto& c : columnRun("C", 17, 29)) hob.push_back(c);
  hob.push_back(model::cells::hob_generation::kReferenceCircle1Cell);
  hob.push_back(model::cells::hob_generation::kReferenceCircle2Cell);
  const std::vector<int>& rows = pathColumnRows();
  return {
      {"HobGeneration", &JobRecord::HobGeneration, kHobGenerationSheetType, hob, false},
      {"toothFinish", &JobRecord::toothFinish, kSetupSheetType, columnCells("C", rows), false},
      {"rootFinish", &JobRecord::rootFinish, kSetupSheetType, columnCells("D", rows), false},
      {"toothRough", &JobRecord::toothRough, kSetupSheetType, columnCells("E", rows), false},
      {"rootProcess", &JobRecord::rootProcess, kSetupSheetType, columnRun("G", 4, 6), true},
      {"rootProcessX", &JobRecord::rootProcessX, kSetupSheetType, columnRun("G", kRootFirst, kRootLast), true,
       kTableReadLast},
      {"rootProcessY", &JobRecord::rootProcessY, kSetupSheetType, columnRun("H", kRootFirst, kRootLast), true,
       kTableReadLast},
      {"roughProcess", &JobRecord::roughProcess, kSetupSheetType, columnRun("I", 4, 6), true},
      {"roughProcessX", &JobRecord::roughProcessX, kSetupSheetType, columnRun("I", kRootFirst, kRoughLast),
       true, kTableReadLast},
      {"roughProcessY", &JobRecord::roughProcessY, kSetupSheetType, columnRun("J", kRootFirst, kRoughLast),
       true, kTableReadLast},
      {"roughProcessSetting", &JobRecord::roughProcessSetting, kSettingsSheetType, columnRun("P", 3, 7),
       false},
      {"makeProg",
       &JobRecord::makeProg,
       kNcOutputSheetType,
       {"C4",  "C5",  "C6",  "C7",  "C8", "C11", "C12", "C13", "C14", "C17", "C18", "C19",
        "C20", "C23", "C24", "C27", "F4", "F5",  "F6",  "J4",  "J5",  "J6",  "J7"},
       false},
  };
}

Value cell(model::Worksheet& sheet, const std::string& address) { return sheet.range(address)->value(); }

// A cell the record needs as a date or a number, from the block read that
// holds it; one that holds none is named in the failure, which the save shows.
double dateCell(model::Worksheet& sheet, const model::CellBlock& block, const std::string& address) {
  const Value& v = block.at(address);
  try {
    return toDateSerial(v);
  } catch (const Failure&) {
    fail(ErrorNumber::TypeMismatch,
         sheet.name() + " のセル " + address + " の「" + toText(v) + "」は日付として読めません。");
  }
}
double numberCell(model::Worksheet& sheet, const model::CellBlock& block, const std::string& address) {
  const Value& v = block.at(address);
  if (v.isText() && !parseNumber(v.rawText()))
    fail(ErrorNumber::TypeMismatch,
         sheet.name() + " のセル " + address + " の「" + v.rawText() + "」は数値ではありません。");
  return toDouble(v);
}

// The listed cells' values, taken from a block read that holds them all.
std::string joinedCells(model::Worksheet& sheet, const model::CellBlock& block,
                        const std::vector<std::string>& cells) {
  std::vector<Value> values;
  values.reserve(cells.size());
  for (const auto& c : cells) {
    values.push_back(block.at(c));
    auto& withComma = recordsState().joinedCellWithComma;
    if (!withComma && values.back().isText() && values.back().rawText().find(',') != std::string::npos)
      withComma = CellName{sheet.name(), c};
  }
  return joinValues(values);
}
// The listed cells are fixed in advance, so the block that holds them all is
// read in one call.
std::string joinedCells(model::Worksheet& sheet, const std::vector<std::string>& cells) {
  return joinedCells(sheet, model::CellBlock(sheet, cells), cells);
}

// The field pointer in the table selects which member of the record is overwritten.
void collectField(const char* column) {
  const JoinedField& f = joinedField(column);
  currentRecord().*f.field = joinedCells(*documentSheet(f.sheetType), f.cells);
}

}  // namespace

bool isNewRecord(const JobRecord& r) { return r.ID.isEmpty() || (r.ID.isText() && r.ID.rawText().empty()); }

// Columns C, D and E share this list, so piece k of toothFinish, rootFinish and toothRough comes
// from the same row.
const std::vector<int>& pathColumnRows() {
  static const std::vector<int> rows = {4,  5,  6,  12, 13, 15, 16, 19, 20, 21, 22,
                                        23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
  return rows;
}

// Built on first use and kept for the whole run, so references into the list stay valid.
const std::vector<JoinedField>& joinedFields() {
  static const std::vector<JoinedField> fields = makeJoinedFields();
  return fields;
}

namespace {

// x with `digits` significant digits in the form of the default number
// text: plain decimals for 1e-5 <= |x| < 1e15, else the host's exponent
// form; no trailing zeros.
std::string numberTextWithDigits(double x, int digits) {
  char buf[64];
  // The exponent is taken from the rounded text rather than from x, so a carry such as 9.99…
  // becoming 10 is already counted in it.
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, x);
  const char* e = std::strchr(buf, 'e');
  const int exp10 = std::atoi(e + 1);
  const auto trimZeros = [](std::string s) {
    // Without a decimal point the zeros belong to the value: "100" must not become "1".
    if (s.find('.') == std::string::npos) return s;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
  };
  if (exp10 >= -5 && exp10 < 15) {
    // Decimals are the significant digits less those before the point. With 17 digits and exponent
    // -1 that is 17 decimals, as in 0.30000000000000004.
    std::snprintf(buf, sizeof buf, "%.*f", std::max(0, digits - 1 - exp10), x);
    return trimZeros(buf);
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
  return trimZeros(std::string(static_cast<const char*>(buf), e)) + exponent;
}

// A joined number must read back as the very double the cell held, or every
// save and load of the job would change it: the default text when its 15
// digits do that (so whole numbers and short decimals keep the text they
// always had), else the fewest further digits that do; 17 always do.
std::string joinedNumberText(double x) {
  std::string text = numberText(x);
  // For 0.1 + 0.2 the default text and the 16-digit text both come out as "0.3", which reads back
  // as a different double; 17 digits give 0.30000000000000004 and end the search. A text that does
  // not parse also counts as different.
  for (int digits = 16; digits <= 17 && parseNumber(text) != x; ++digits)
    text = numberTextWithDigits(x, digits);
  return text;
}

}  // namespace

const JoinedField& joinedField(const std::string& column) {
  for (const auto& f : joinedFields()) {
    if (f.column == column) return f;
  }
  fail(ErrorNumber::InvalidCall, "no joined field " + column);
}

namespace {

// The text a record keeps of a cell value.
std::string recordText(const Value& v) {
  return v.type() == ValueType::Double ? joinedNumberText(v.rawDouble()) : toText(v);
}

}  // namespace

std::string joinValues(const std::vector<Value>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += recordText(values[i]);
  }
  return out;
}

// Always returns at least one piece: "" gives one empty piece, and "a,,b" gives "a", "" and "b".
std::vector<std::string> splitJoinedValues(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

Value cellTextValue(const std::string& text) { return Value::text(text.empty() ? text : "'" + text); }

double toDateSerial(const Value& v) {
  if (v.type() != ValueType::String) return toDouble(v);  // Empty 0; numbers and dates as they are
  const std::string& t = v.rawText();
  if (auto n = parseNumber(t)) return *n;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  int used = 0;
  const int fields = std::sscanf(t.c_str(), " %d/%d/%d %n", &y, &mo, &d, &used);
  if (fields == 3) {
    std::string rest = t.substr(static_cast<std::size_t>(used));
    int usedTime = 0;
    bool ok = rest.empty();
    if (!ok) {
      if (std::sscanf(rest.c_str(), "%d:%d:%d %n", &h, &mi, &s, &usedTime) == 3 &&
          static_cast<std::size_t>(usedTime) == rest.size()) {
        ok = true;
      } else if (std::sscanf(rest.c_str(), "%d:%d %n", &h, &mi, &usedTime) == 2 &&
                 static_cast<std::size_t>(usedTime) == rest.size()) {
        s = 0;
        ok = true;
      }
    }
    if (ok && y >= 100 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h >= 0 && h < 24 &&
        mi >= 0 && mi < 60 && s >= 0 && s < 60) {
      // A day the month does not have (2024/2/30) is no date; it must not
      // become a day of the next month.
      const double serial = dateSerial(y, mo, d, h, mi, s);
      const CivilDate day = civilDateOf(serial);
      if (day.year == y && day.month == mo && day.day == d) return serial;
    }
  }
  fail(ErrorNumber::TypeMismatch, "「" + t + "」は日付として読めません。");
}

JobRecord& currentRecord() { return recordsState().record; }

const std::optional<CellName>& joinedCellWithComma() { return recordsState().joinedCellWithComma; }

void collectRecordData() {
  JobRecord& r = currentRecord();
  recordsState().joinedCellWithComma.reset();
  auto db = documentSheet(kDatabaseSheet);
  // The header C2:C9 and the gear data are each read in one call.
  const model::CellBlock header(*db, {kIdCell, kHeaderTextCells[4]});
  r.ID = header.at(kIdCell);
  // A new job gets the current time whatever C3 and C4 show, so their
  // contents are not even converted then.
  if (isNewRecord(r)) {
    r.createdDate = nowSerial();
    r.updateTime = nowSerial();
  } else {
    r.createdDate = dateCell(*db, header, kCreatedDateCell);
    r.updateTime = dateCell(*db, header, kUpdateTimeCell);
  }
  std::string JobRecord::*texts[5] = {&JobRecord::productionNum, &JobRecord::customerName,
                                      &JobRecord::partName, &JobRecord::partNum, &JobRecord::comment};
  for (int i = 0; i < 5; ++i) r.*texts[i] = recordText(header.at(kHeaderTextCells[i]));

  auto hob = documentSheet(kHobGenerationSheetType);
  const model::CellBlock gearData(*hob, {std::begin(kGearDataCells), std::end(kGearDataCells)});
  double JobRecord::*gear[4] = {&JobRecord::Z, &JobRecord::Mn, &JobRecord::Pa, &JobRecord::Beta};
  for (int i = 0; i < 4; ++i) r.*gear[i] = numberCell(*hob, gearData, kGearDataCells[i]);
  collectField("HobGeneration");

  auto setup = documentSheet(kSetupSheetType);
  r.ToolName = toText(cell(*setup, kToolNameCell));

  auto tools = documentSheet(kToolListSheetType);
  const singlecutter::ToolList toolList(*tools);
  const int toolColumn = toolList.columnOf(r.ToolName);
  if (toolColumn == 0)
    fail(ErrorNumber::SubscriptRange, "選択された工具「" + r.ToolName + "」が工具リストにありません。");
  std::vector<std::string> dimensions;
  for (int k = 0; k < kToolSpecCount; ++k)
    dimensions.push_back(model::cellAddress(kToolFirstSpecRow + k, toolColumn));
  r.toolSpec = joinedCells(*tools, toolList.cells(), dimensions);

  for (const char* f :
       {"toothFinish", "rootFinish", "toothRough", "rootProcess", "rootProcessX", "rootProcessY",
        "roughProcess", "roughProcessX", "roughProcessY", "roughProcessSetting", "makeProg"}) {
    collectField(f);
  }
}

}  // namespace vel::records
