// The macro-language module `velcalc declarations` prints, made from the
// built library's entry table: a Declare pair for every entry under the
// names the two DLLs export, the open procedure's registration order, sheet
// names spelt with ChrW that read back as the names, pure ASCII, and names
// the language cannot take (keywords, case-only differences) left without a
// wrapper; and the code modules of the forms, one event procedure for every
// row of the forms' event table, and of the sheet with a button.
#include "hostsim/declarations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/abi/documents.h"
#include "host/runtime/failure.h"
#include "hostsim/event_wiring.h"
#include "hostsim/form_events.h"
#include "hostsim/session.h"
#include "hostsim/workbook_dialogs.h"
#include "include/velcalc.h"

namespace {

using vel::hostsim::FormEvent;
using vel::hostsim::TableEntry;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The lines of one procedure, from its first line to its End line.
std::vector<std::string> procedure(const std::vector<std::string>& module, const std::string& firstLine) {
  // The first line must match in full. If it is not found the result is empty, which is why
  // callers check the size or use at() before relying on a position.
  auto at = std::find(module.begin(), module.end(), firstLine);
  std::vector<std::string> out;
  for (; at != module.end(); ++at) {
    out.push_back(*at);
    // Only an End in the first column closes the procedure; indented lines such as "    End If"
    // are passed over. The End line is kept, so the last statement stands at size() - 2.
    if (at->rfind("End ", 0) == 0) break;
  }
  return out;
}

// ASCII, every line ended by CR LF as the host's module import reads it
// (an LF alone can turn the header line into code).
bool isAsciiWithCrLfLines(const std::string& text) {
  if (text.empty() || text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (u == '\n' && i > 0 && text[i - 1] == '\r') continue;
    if (u < 0x20 || u >= 0x7f) return false;
  }
  return true;
}

// Encodes one code point, its size class choosing one to four bytes: U+30DB falls in the
// three-byte class and becomes E3 83 9B.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    // Code points beyond the BMP, which reach this through a surrogate pair: U+1F527 becomes F0 9F
    // 94 A7.
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

// Evaluates a text expression of quoted literals and ChrW(&H....) joined
// with " & ", as the macro language would, into UTF-8. "<bad>" for anything
// else.
std::string evaluateText(const std::string& expression) {
  // Matches one part at the start of the text: group 1 is a literal in which a quote appears
  // doubled, group 2 the four uppercase hex digits, group 3 the optional Long suffix. Lowercase or
  // shorter hex does not match.
  static const std::regex part(R"re(^(?:"((?:[^"]|"")*)"|ChrW\(&H([0-9A-F]{4})(&?)\)))re");
  // Collected as UTF-16 units first, because ChrW yields one unit at a time and a pair can be
  // joined only when both halves are there.
  std::vector<uint16_t> units;
  std::string rest = expression;
  // The first round runs even for an empty expression, which then fails to match and is reported
  // as bad; an empty text has to be written as two quotes.
  for (bool first = true; !rest.empty() || first; first = false) {
    if (!first) {
      // A separator is required before each part but the first. One at the very end leaves nothing
      // to match and is refused too.
      if (rest.rfind(" & ", 0) != 0) return "<bad>";
      rest.erase(0, 3);
    }
    std::smatch m;
    if (!std::regex_search(rest, m, part)) return "<bad>";
    if (m[1].matched) {
      const std::string literal = m[1];
      for (std::size_t i = 0; i < literal.size(); ++i) {
        units.push_back(static_cast<unsigned char>(literal[i]));
        // The pattern lets a quote into a literal just as a pair, so skipping one character drops
        // its twin: say ""hi"" reads as say "hi".
        if (literal[i] == '"') ++i;
      }
    } else {
      const auto unit = static_cast<uint16_t>(std::stoul(m[2].str(), nullptr, 16));
      // Without the Long suffix, &H8000 and above are negative Integers.
      if ((unit >= 0x8000) != (m[3].length() > 0)) return "<bad>";
      units.push_back(unit);
    }
    // The match refers into rest, so it must not be read after this assignment.
    rest = m.suffix();
  }
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    uint32_t cp = units[i];
    // Joins a high surrogate with the unit after it: D83D and DD27 give 0x10000 + (0x3D << 10) +
    // 0x127 = 0x1F527.
    if (cp >= 0xd800 && cp < 0xdc00 && i + 1 < units.size())
      cp = 0x10000 + ((cp - 0xd800) << 10) + (units[++i] - 0xdc00);
    appendUtf8(out, cp);
  }
  return out;
}

// One Declare line: the name the module's code calls and the name looked up in the DLL, which can
// differ.
struct Declare {
  std::string local;
  std::string exported;  // the Alias, else the local name
};

// The entry Declares of a module by DLL, each checked to stand in its
// #If Win64 pair.
std::map<std::string, std::vector<Declare>> entryDeclares(const std::vector<std::string>& module) {
  static const std::regex declare(
      R"re(^Private Declare PtrSafe Sub (\w+) Lib "(velcalc(?:64|32)\.dll)"(?: Alias "([^"]+)")? \(ByRef result As Variant, ByRef firstArg As Variant, ByVal argCount As Long\)$)re");
  std::map<std::string, std::vector<Declare>> out;
  for (std::size_t i = 0; i < module.size(); ++i) {
    std::smatch m;
    if (!std::regex_match(module[i], m, declare)) continue;
    const bool is64 = m[2] == "velcalc64.dll";
    if (is64) {
      EXPECT_TRUE(i >= 2 && module[i - 2] == "#If VBA7 Then" && module[i - 1] == "#If Win64 Then") << module[i];
      EXPECT_TRUE(i + 1 < module.size() && module[i + 1] == "#Else") << module[i];
    } else {
      EXPECT_TRUE(i >= 2 &&
                  module[i - 2].find(" Sub " + m[1].str() + " Lib \"velcalc64.dll\"") != std::string::npos)
          << "not paired with the 64-bit Declare: " << module[i];
      // The hosts before version 7 of the macro language: the same Declare
      // without PtrSafe.
      std::string older = module[i];
      older.erase(older.find("PtrSafe "), 8);
      EXPECT_TRUE(i + 4 < module.size() && module[i + 1] == "#End If" && module[i + 2] == "#Else" &&
                  module[i + 3] == older && module[i + 4] == "#End If")
          << "no older form after: " << module[i];
    }
    out[m[2]].push_back({m[1], m[3].matched ? m[3].str() : m[1].str()});
  }
  return out;
}

// The parts of the forms' code by the module their first line names: "form
// ChartRangeDialog", "sheet ホブ創成図" (the sheet's name read back from ChrW).
std::map<std::string, std::vector<std::string>> codeModules(const std::string& text) {
  static const std::regex head(R"(^' ---- The code module of the (form|sheet) (.*) ----$)");
  std::map<std::string, std::vector<std::string>> out;
  // The module now being filled, null until the first heading; lines before that heading belong to
  // no module and are dropped.
  std::vector<std::string>* part = nullptr;
  for (const auto& line : lines(text)) {
    std::smatch m;
    // A sheet heading carries its name as a ChrW expression, so it is decoded to let the tests
    // look it up by the real name. A form name is taken as it stands.
    if (std::regex_match(line, m, head))
      part = &out[m[1].str() + " " + (m[1] == "sheet" ? evaluateText(m[2]) : m[2].str())];
    else if (part)
      part->push_back(line);
  }
  return out;
}

// The entry table and the generated texts are made once for the suite and kept in static members,
// since GoogleTest creates a new fixture object for each test. The tests read them without
// changing them.
class Declarations : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    vel::hostsim::LoadedLibrary lib(VELCALC_LIBRARY_PATH);
    table_ = vel::hostsim::readEntryTable(lib);
    text_ = vel::hostsim::declarationsModule(table_);
    module_ = lines(text_);
    forms_ = vel::hostsim::formsCode(table_);
  }
  static std::vector<TableEntry> table_;
  static std::string text_, forms_;
  static std::vector<std::string> module_;
};
std::vector<TableEntry> Declarations::table_;
std::string Declarations::text_;
std::string Declarations::forms_;
std::vector<std::string> Declarations::module_;

TEST_F(Declarations, EveryEntryHasOneDeclarePerDllUnderItsExportedName) {
  ASSERT_GT(table_.size(), 400u);
  auto declares = entryDeclares(module_);
  ASSERT_EQ(declares["velcalc64.dll"].size(), table_.size());
  ASSERT_EQ(declares["velcalc32.dll"].size(), table_.size());
  for (const auto& e : table_) {
    const std::string exported32 = e.symbol == "l1ghp5iwfsp" ? e.symbol : e.symbol + "@12";
    for (const auto& [dll, exported] :
         {std::pair{"velcalc64.dll", e.symbol}, std::pair{"velcalc32.dll", exported32}}) {
      const auto& list = declares[dll];
      EXPECT_EQ(
          std::count_if(list.begin(), list.end(), [&](const Declare& d) { return d.exported == exported; }),
          1)
          << dll << " " << e.name;
    }
  }
  // The before-close entry is plain in the 32-bit DLL too.
  EXPECT_NE(
      std::find(module_.begin(), module_.end(),
                "Private Declare PtrSafe Sub l1ghp5iwfsp Lib \"velcalc32.dll\" (ByRef result As Variant, "
                "ByRef firstArg As Variant, ByVal argCount As Long)"),
      module_.end());
  EXPECT_NE(
      text_.find("#If VBA7 Then\r\n"
                 "Private Declare PtrSafe Function LoadLibraryW Lib \"kernel32\" (ByVal fileName As LongPtr) "
                 "As LongPtr\r\n#Else\r\n"
                 "Private Declare Function LoadLibraryW Lib \"kernel32\" (ByVal fileName As Long) As Long\r\n"
                 "#End If\r\n"),
      std::string::npos);
  // LongPtr only where version 7 is compiled.
  for (std::size_t i = 0; i < module_.size(); ++i)
    if (module_[i].rfind("'", 0) != 0 && module_[i].find("LongPtr") != std::string::npos) {
      std::size_t k = i;
      while (k > 0 && module_[k].rfind("#", 0) != 0) --k;
      EXPECT_TRUE(module_[k] == "#If VBA7 Then" || module_[k] == "#If Win64 Then") << module_[i];
    }
}

TEST_F(Declarations, ProceduresAndFunctionsGetWrappersClassMembersDoNot) {
  // Each wrapper takes the entry's parameters by name and kind, so that the
  // host itself refuses another count and its formula help shows them.
  const std::vector<std::vector<std::string>> expected = {
      // Numbers.
      {"Public Function computeBaseDiameter(ByVal z As Double, ByVal mn As Double, ByVal an As Double, "
       "ByVal b As Double) As Variant",
       "    Dim velArgs(0 To 3) As Variant, velResult As Variant", "    velArgs(0) = z", "    velArgs(1) = mn",
       "    velArgs(2) = an", "    velArgs(3) = b", "    vel_computeBaseDiameter velResult, velArgs(0), 4",
       "    If IsObject(velResult) Then Set computeBaseDiameter = velResult Else computeBaseDiameter = velResult",
       "End Function"},
      // Ranges pass as the ranges.
      {"Public Function isIntersecting(ByVal a As Range, ByVal b As Range) As Variant",
       "    Dim velArgs(0 To 1) As Variant, velResult As Variant", "    Set velArgs(0) = a",
       "    Set velArgs(1) = b", "    vel_isIntersecting velResult, velArgs(0), 2",
       "    If IsObject(velResult) Then Set isIntersecting = velResult Else isIntersecting = velResult",
       "End Function"},
      // By reference: a cell as its value, and what the entry wrote goes back.
      {"Public Function computeHelixOffset(ByVal hand As String, ByVal q As Double, ByVal r As Double, "
       "ByRef angle As Variant) As Variant",
       "    Dim velArgs(0 To 3) As Variant, velResult As Variant", "    velArgs(0) = hand", "    velArgs(1) = q",
       "    velArgs(2) = r", "    velArg velArgs(3), angle", "    vel_computeHelixOffset velResult, velArgs(0), 4",
       "    velBack angle, velArgs(3)",
       "    If IsObject(velResult) Then Set computeHelixOffset = velResult Else computeHelixOffset = velResult",
       "End Function"},
      // Names the language has: len is its function Len, text a word of it.
      {"Public Function computeLeadRotationAngle(ByVal La As Double, ByVal Lb As Double, ByVal len_ As Double) "
       "As Variant",
       "    Dim velArgs(0 To 2) As Variant, velResult As Variant", "    velArgs(0) = La", "    velArgs(1) = Lb",
       "    velArgs(2) = len_", "    vel_computeLeadRotationAngle velResult, velArgs(0), 3",
       "    If IsObject(velResult) Then Set computeLeadRotationAngle = velResult Else computeLeadRotationAngle = "
       "velResult",
       "End Function"},
      {"Public Function getAddressValue(ByVal text_ As String, ByVal letter As String) As Variant",
       "    Dim velArgs(0 To 1) As Variant, velResult As Variant", "    velArgs(0) = text_",
       "    velArgs(1) = letter", "    vel_getAddressValue velResult, velArgs(0), 2",
       "    If IsObject(velResult) Then Set getAddressValue = velResult Else getAddressValue = velResult",
       "End Function"},
      // Procedures: an object, a Variant, 16-bit integers, none.
      {"Public Sub showChartRangeDialog(ByVal form As Object, ByVal chartReference As Variant)",
       "    Dim velArgs(0 To 1) As Variant, velResult As Variant", "    Set velArgs(0) = form",
       "    velArg velArgs(1), chartReference", "    vel_showChartRangeDialog velResult, velArgs(0), 2", "End Sub"},
      {"Public Sub computePassCounts(ByVal col As Integer)", "    Dim velArgs(0 To 0) As Variant, velResult As Variant",
       "    velArgs(0) = col", "    vel_computePassCounts velResult, velArgs(0), 1", "End Sub"},
      {"Public Sub enableEvents()", "    Dim velResult As Variant, velNone As Variant",
       "    vel_enableEvents velResult, velNone, 0", "End Sub"},
  };
  for (const auto& w : expected) EXPECT_EQ(procedure(module_, w[0]), w);
  // The entry's own list keeps the name as it is.
  for (const auto& e : table_)
    if (e.name == "computeLeadRotationAngle") {
      EXPECT_EQ(e.params, "number La, number Lb, number len");
    }
  for (const auto& line : module_) {
    // Fixed entries, event handlers and class members are reached otherwise.
    for (const char* none :
         {"Public Sub SetThisWorkbook", "Public Sub onWorkbookOpen", "Public Sub registerHostService",
          "Public Function ToothThickness", "No wrapper", "ParamArray"})
      EXPECT_EQ(line.find(none), std::string::npos) << line;
  }
  std::size_t wrappers = 0;
  for (const auto& e : table_)
    if ((e.kind == VEL_KIND_FUNCTION || e.kind == VEL_KIND_PROCEDURE) && e.symbol == "vel_" + e.name)
      ++wrappers;
  EXPECT_EQ(std::count_if(module_.begin(), module_.end(),
                          [](const std::string& l) {
                            return l.rfind("Public Sub ", 0) == 0 || l.rfind("Public Function ", 0) == 0;
                          }),
            wrappers + 6);  // and velWorkbookOpen, velWorkbookBeforeClose, velWorkbookClose,
                            // velWorkbookDeactivate, velWorkbookInUse, velSheetChange
}

TEST_F(Declarations, OpenRegistersServicesThenDocumentsThenBindsThenRunsTheOpenHandler) {
  const auto open = procedure(module_, "Public Sub velWorkbookOpen()");
  ASSERT_GT(open.size(), 10u);
  std::vector<std::string> steps;  // one letter a line: L load, S service, D document, B bind, O open handler
  std::vector<std::string> services;
  std::map<int, std::string> sheets;
  static const std::regex sheet(R"(^    velRegisterSheet (\d+), (.*), missing$)");
  for (const auto& line : open) {
    std::smatch m;
    if (line.find("LoadLibraryW(StrPtr(dllPath))") != std::string::npos) steps.push_back("L");
    if (line.rfind("    velRegisterService ", 0) == 0) {
      steps.push_back("S");
      services.push_back(line.substr(23, line.find(',') - 23));
    }
    if (std::regex_match(line, m, sheet)) {
      steps.push_back("D");
      sheets[std::stoi(m[1])] += evaluateText(m[2]) + "|";
    }
    if (line.rfind("    If Len(missing) > 0 Then MsgBox ", 0) == 0) steps.push_back("M");
    if (line == "    velRegisterDocument 2, ThisWorkbook") steps.push_back("D");
    if (line == "    SetThisWorkbook r, book, 1") steps.push_back("B");
    if (line == "    vel_onWorkbookOpen r, none, 0") steps.push_back("O");
  }
  std::string order;
  for (const auto& s : steps) order += s;
  EXPECT_EQ(order, "LSSSS" + std::string(std::size(vel::abi::kWorkbookSheets), 'D') + "MDBO");
  EXPECT_EQ(services, (std::vector<std::string>{"\"writeDebugLine\"", "\"createUserObject\"",
                                                "\"unloadDialog\"", "\"messageBox\""}));
  // Every sheet by its name, with its document type (0 for none).
  std::map<int, std::string> expected;
  for (const auto& s : vel::abi::kWorkbookSheets) expected[s.documentType] += std::string(s.name) + "|";
  EXPECT_EQ(sheets, expected);
  // A sheet the workbook lacks is told at open, by its name; one with a
  // document type is not registered.
  const auto registerSheet = procedure(
      module_,
      "Private Sub velRegisterSheet(ByVal typeNumber As Long, ByVal sheetName As String, ByRef missing As String)");
  EXPECT_NE(std::find(registerSheet.begin(), registerSheet.end(), "        missing = missing & sheetName"),
            registerSheet.end());
  EXPECT_NE(std::find(registerSheet.begin(), registerSheet.end(), "    ElseIf typeNumber <> 0 Then"),
            registerSheet.end());
  const auto told = std::find_if(open.begin(), open.end(), [](const std::string& l) {
    return l.rfind("    If Len(missing) > 0 Then MsgBox ", 0) == 0;
  });
  ASSERT_NE(told, open.end());
  EXPECT_EQ(evaluateText(told->substr(36, told->find(" & missing") - 36)), "次のシートがありません: ");
}

TEST_F(Declarations, SheetChangeDispatchesByTheSheetNamesSpeltInAscii) {
  const auto change =
      procedure(module_, "Public Sub velSheetChange(ByVal Sh As Object, ByVal Target As Object)");
  std::map<std::string, std::string> dispatched;  // sheet name -> the Declare it calls
  // Takes each Case line with the call on the line below it: the expression starts after 9
  // characters, and the called name runs from column 8 to the next blank.
  for (std::size_t i = 0; i + 1 < change.size(); ++i)
    if (change[i].rfind("    Case ", 0) == 0)
      dispatched[evaluateText(change[i].substr(9))] = change[i + 1].substr(8, change[i + 1].find(' ', 8) - 8);
  std::map<std::string, std::string> expected;
  // The library's handler list is the reference, so a sheet without a Case and a Case without a
  // handler both fail.
  for (const auto& h : vel::hostsim::changeHandlers()) expected[h.sheet] = std::string("vel_") + h.entry;
  EXPECT_EQ(dispatched, expected);
  // The name contains an ampersand, which must stay inside a literal and not be taken for the
  // joining operator.
  EXPECT_EQ(evaluateText(vel::hostsim::basicTextExpression("調整&NCプログラム出力")),
            "調整&NCプログラム出力");

  const auto close = procedure(module_, "Public Sub velWorkbookBeforeClose(Cancel As Boolean)");
  // Cancel travels in a(0) by reference: the entry may change it, and the line checked next hands
  // the changed value back to the host.
  EXPECT_NE(std::find(close.begin(), close.end(), "    l1ghp5iwfsp r, a(0), 1"), close.end());
  EXPECT_NE(std::find(close.begin(), close.end(), "    Cancel = CBool(a(0))"), close.end());
}

TEST_F(Declarations, TheModuleIsAsciiWithCrLfLinesAndEndsWithThisWorkbooksCode) {
  EXPECT_TRUE(isAsciiWithCrLfLines(text_));
  ASSERT_GT(module_.size(), 2u);
  EXPECT_EQ(module_[0], "Attribute VB_Name = \"velcalc\"");
  EXPECT_NE(std::find(module_.begin(), module_.end(), "Option Explicit"), module_.end());
  std::string commented;
  for (const auto& line : lines(vel::hostsim::thisWorkbookCode()))
    commented += (line.empty() ? "'" : "' " + line) + "\r\n";
  ASSERT_GE(text_.size(), commented.size());
  EXPECT_EQ(text_.substr(text_.size() - commented.size()), commented);
  EXPECT_TRUE(isAsciiWithCrLfLines(vel::hostsim::thisWorkbookCode()));
  for (const char* call : {"    velWorkbookOpen", "    velWorkbookBeforeClose Cancel", "    velWorkbookDeactivate",
                           "    velSheetChange Sh, Target"})
    EXPECT_NE(vel::hostsim::thisWorkbookCode().find(std::string(call) + "\r\n"), std::string::npos) << call;
}

// The workbook that really closes unbinds the library: a before-close that
// was not cancelled marks the close, and the deactivate that follows tears
// the library down; a sheet change (the close was cancelled later) clears
// the mark.
TEST_F(Declarations, AWorkbookThatReallyClosesTearsTheLibraryDown) {
  const auto code = lines(vel::hostsim::thisWorkbookCode());
  EXPECT_EQ(procedure(code, "Private Sub Workbook_Deactivate()"),
            (std::vector<std::string>{"Private Sub Workbook_Deactivate()", "    velWorkbookDeactivate", "End Sub"}));
  const auto beforeClose = procedure(module_, "Public Sub velWorkbookBeforeClose(Cancel As Boolean)");
  ASSERT_GE(beforeClose.size(), 2u);
  EXPECT_EQ(beforeClose[beforeClose.size() - 3], "    Cancel = CBool(a(0))");
  EXPECT_EQ(beforeClose[beforeClose.size() - 2], "    velClosing = Not Cancel");
  EXPECT_EQ(procedure(module_, "Public Sub velWorkbookDeactivate()"),
            (std::vector<std::string>{"Public Sub velWorkbookDeactivate()", "    If Not velClosing Then Exit Sub",
                                      "    velClosing = False", "    velWorkbookClose", "End Sub"}));
  const auto close = procedure(module_, "Public Sub velWorkbookClose()");
  EXPECT_NE(std::find(close.begin(), close.end(), "    TearDown r, none, 0"), close.end());
  const auto change =
      procedure(module_, "Public Sub velSheetChange(ByVal Sh As Object, ByVal Target As Object)");
  EXPECT_NE(std::find(change.begin(), change.end(), "    velClosing = False"), change.end());
  EXPECT_NE(std::find(module_.begin(), module_.end(), "Private velClosing As Boolean"), module_.end());
}

// A close cancelled at the host's question whether to save leaves the
// workbook open with the mark set, and no event tells of it. A sheet
// selected or activated shows the workbook still in use and clears the mark,
// so that a later switch to another workbook does not unbind the library.
TEST_F(Declarations, AWorkbookStillInUseClearsTheClosingMark) {
  const auto code = lines(vel::hostsim::thisWorkbookCode());
  EXPECT_EQ(procedure(code, "Private Sub Workbook_SheetSelectionChange(ByVal Sh As Object, ByVal Target As Range)"),
            (std::vector<std::string>{
                "Private Sub Workbook_SheetSelectionChange(ByVal Sh As Object, ByVal Target As Range)",
                "    velWorkbookInUse", "End Sub"}));
  EXPECT_EQ(procedure(code, "Private Sub Workbook_SheetActivate(ByVal Sh As Object)"),
            (std::vector<std::string>{"Private Sub Workbook_SheetActivate(ByVal Sh As Object)",
                                      "    velWorkbookInUse", "End Sub"}));
  EXPECT_EQ(procedure(module_, "Public Sub velWorkbookInUse()"),
            (std::vector<std::string>{"Public Sub velWorkbookInUse()", "    velClosing = False", "End Sub"}));
}

TEST_F(Declarations, EveryFormEventIsAProcedureOfItsFormThatHandsTheFormToItsEntry) {
  const auto paramCount = [&](const std::string& entry) {
    for (const auto& e : table_)
      if (e.name == entry && e.params)
        return e.params->empty() ? 0 : 1 + static_cast<int>(std::count(e.params->begin(), e.params->end(), ','));
    return -1;
  };
  const auto parts = codeModules(forms_);
  const std::set<std::string> moduleLines(module_.begin(), module_.end());
  std::map<std::string, std::string> symbols;
  for (const auto& e : table_) symbols[e.name] = e.symbol;
  static const std::regex call(R"(^    (\w+) r, a\(0\), (\d)$)");
  for (const auto& row : vel::hostsim::formEvents()) {
    const std::string name = vel::hostsim::eventProcedureName(row);
    SCOPED_TRACE(std::string(row.form) + " " + name);
    ASSERT_TRUE(parts.count(std::string("form ") + row.form));
    const auto& part = parts.at(std::string("form ") + row.form);
    const bool queryClose = row.event == FormEvent::QueryClose;
    const auto body = procedure(
        part, "Private Sub " + name + (queryClose ? "(Cancel As Integer, CloseMode As Integer)" : "()"));
    ASSERT_GE(body.size(), 4u);
    EXPECT_EQ(body[2], "    Set a(0) = Me");
    if (queryClose) {
      EXPECT_EQ(body[3], "    a(1) = Cancel");
      EXPECT_EQ(body[4], "    a(2) = CloseMode");
    }
    std::smatch m;
    const std::string callLine = body[body.size() - 2];
    ASSERT_TRUE(std::regex_match(callLine, m, call)) << callLine;
    EXPECT_EQ(m[2], queryClose ? "3" : "1");
    // The entry declares as many parameters as the event hands it.
    EXPECT_EQ(std::to_string(paramCount(row.entry)), m[2].str());
    // Through the form's own Declares of the row's entry, which are the module's.
    ASSERT_TRUE(symbols.count(row.entry));
    auto declares = entryDeclares(part);
    const auto& own = declares["velcalc64.dll"];
    auto d = std::find_if(own.begin(), own.end(), [&](const Declare& x) { return x.local == m[1]; });
    ASSERT_NE(d, own.end());
    EXPECT_EQ(d->exported, symbols[row.entry]);
    for (const auto& line : part)
      if (line.rfind("Private Declare ", 0) == 0) {
        EXPECT_TRUE(moduleLines.count(line)) << line;
      }
  }
  // No other event procedures: one for each row, in the forms of the workbook.
  std::size_t procedures = 0;
  for (const char* form : vel::hostsim::dialogFormNames()) {
    ASSERT_TRUE(parts.count(std::string("form ") + form)) << form;
    for (const auto& line : parts.at(std::string("form ") + form))
      procedures += line.rfind("Private Sub ", 0) == 0;
  }
  EXPECT_EQ(procedures, vel::hostsim::formEvents().size());
}

TEST_F(Declarations, SheetButtonsRunTheirMacrosAndTheFormsCodeIsAscii) {
  const auto parts = codeModules(forms_);
  ASSERT_FALSE(vel::hostsim::sheetButtons().empty());
  for (const auto& b : vel::hostsim::sheetButtons()) {
    SCOPED_TRACE(b.button);
    ASSERT_TRUE(parts.count(std::string("sheet ") + b.sheet));
    const auto body = procedure(parts.at(std::string("sheet ") + b.sheet),
                                "Private Sub " + std::string(b.button) + "_Click()");
    ASSERT_EQ(body.size(), 3u);
    EXPECT_EQ(body[1], "    " + std::string(b.macro));
    EXPECT_NE(std::find(module_.begin(), module_.end(), "Public Sub " + std::string(b.macro) + "()"),
              module_.end());
  }
  EXPECT_TRUE(isAsciiWithCrLfLines(forms_));
  EXPECT_EQ(parts.size(), vel::hostsim::dialogFormNames().size() + 1);
}

TEST(DeclarationText, SpellsEveryNonAsciiCharacterWithChrW) {
  // Each row pins one spelling rule: the empty text, doubled quotes, the Long suffix from 8000 up,
  // a control character, a surrogate pair and a malformed byte.
  const struct {
    const char* text;
    const char* expression;
  } cases[] = {
      {"", "\"\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"ホブ", "ChrW(&H30DB) & ChrW(&H30D6)"},
      {"調整&NC", "ChrW(&H8ABF&) & ChrW(&H6574) & \"&NC\""},
      {"ｼﾝ", "ChrW(&HFF7C&) & ChrW(&HFF9D&)"},
      {"a\tb", "\"a\" & ChrW(&H0009) & \"b\""},
      {"\xF0\x9F\x94\xA7", "ChrW(&HD83D&) & ChrW(&HDD27&)"},  // outside the BMP: a surrogate pair
      {"x\xFFy", "\"x\" & ChrW(&HFFFD&) & \"y\""},            // a malformed byte
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vel::hostsim::basicTextExpression(c.text), c.expression) << c.text;
    // The malformed byte was replaced by U+FFFD, so evaluating the expression cannot give the
    // original text back. The other rows must survive the round trip.
    if (std::string(c.text).find('\xFF') == std::string::npos) {
      EXPECT_EQ(evaluateText(c.expression), c.text) << c.expression;
    }
  }
  // The real sheet names go through the same round trip, because registration and dispatch find
  // the sheets by these texts.
  for (const auto& s : vel::abi::kWorkbookSheets)
    EXPECT_EQ(evaluateText(vel::hostsim::basicTextExpression(s.name)), s.name);
}

// A table whose names the language cannot all take.
std::vector<TableEntry> tableWith(std::vector<TableEntry> extra) {
  std::vector<TableEntry> table = {
      {"SetThisWorkbook", "SetThisWorkbook", VEL_KIND_PROCEDURE, "object workbook"},
      {"TearDown", "TearDown", VEL_KIND_PROCEDURE, ""},
      {"handleBeforeClose", "l1ghp5iwfsp", VEL_KIND_PROCEDURE, "byref Cancel"},
      {"registerDocumentObject", "registerDocumentObject", VEL_KIND_PROCEDURE, "int32 typeNumber, object document"},
      {"registerHostService", "registerHostService", VEL_KIND_PROCEDURE, "text serviceName, variant procedure"},
  };
  table.insert(table.end(), extra.begin(), extra.end());
  return table;
}

TEST(DeclarationNames, KeywordsAndCaseOnlyDifferencesGetNoWrapper) {
  const auto text = vel::hostsim::declarationsModule(tableWith({
      {"Print", "vel_Print", VEL_KIND_PROCEDURE, ""},
      {"Select", "vel_Select", VEL_KIND_FUNCTION, ""},
      {"rate", "vel_rate", VEL_KIND_FUNCTION, ""},
      {"RATE", "vel_RATE", VEL_KIND_PROCEDURE, ""},
      {"velArg", "vel_velArg", VEL_KIND_FUNCTION, ""},        // a helper of the module
      {"velResult", "vel_velResult", VEL_KIND_FUNCTION, ""},  // a variable of the wrappers
      {"vel_ok", "vel_vel_ok", VEL_KIND_PROCEDURE, ""},
      {"ok", "vel_ok", VEL_KIND_FUNCTION, ""},  // its Declare is vel_ok
      {"Gear.Teeth", "vel_Gear_Teeth", VEL_KIND_DOUBLE_MEMBER, ""},
      {"fine", "vel_fine", VEL_KIND_FUNCTION, "number x"},
      {"unlisted", "vel_unlisted", VEL_KIND_FUNCTION, std::nullopt},  // a row without a parameter list
  }));
  const auto module = lines(text);
  auto has = [&](const std::string& line) {
    return std::find(module.begin(), module.end(), line) != module.end();
  };
  EXPECT_TRUE(has("' No wrapper for Print: a word of the macro language."));
  EXPECT_TRUE(has("' No wrapper for Select: a word of the macro language."));
  EXPECT_TRUE(has("' No wrapper for rate: the macro language does not tell it from RATE."));
  EXPECT_TRUE(has("' No wrapper for RATE: the macro language does not tell it from rate."));
  EXPECT_TRUE(has("' No wrapper for velArg: the name of a procedure of this module."));
  EXPECT_TRUE(has("' No wrapper for velResult: the name of a variable of the wrappers."));
  EXPECT_TRUE(has("' No wrapper for vel_ok: the name of a procedure of this module."));
  EXPECT_TRUE(has("' No wrapper for unlisted: its row declares no parameters."));
  EXPECT_TRUE(has("Public Function ok() As Variant"));
  EXPECT_TRUE(has("Public Function fine(ByVal x As Double) As Variant"));
  for (const auto& line : module) {
    EXPECT_EQ(line.find("Public Sub Print"), std::string::npos);
    EXPECT_EQ(line.find("Gear.Teeth"), std::string::npos) << "no wrapper nor comment for a class member";
  }
  // Declares all there, each under a name of its own.
  auto declares = entryDeclares(module);
  EXPECT_EQ(declares["velcalc64.dll"].size(), 16u);
  EXPECT_EQ(declares["velcalc32.dll"].size(), 16u);
}

TEST(DeclarationNames, ParametersTheLanguageHasAreRenamedInTheWrapperOnly) {
  // A word of the language, a built-in function, the same name but for
  // case, the wrapper's own name, a variable and a helper of the wrappers,
  // a Declare of the module: each gets a trailing "_" (then "_2").
  const auto module = lines(vel::hostsim::declarationsModule(tableWith({
      {"clash", "vel_clash", VEL_KIND_FUNCTION,
       "number len, number Len, number Sin, text Next, number clash, variant velArgs, number velBack, "
       "number vel_clash, number len_"},
  })));
  EXPECT_EQ(procedure(module, "Public Function clash(ByVal len_ As Double, ByVal Len_2 As Double, ByVal Sin_ As "
                              "Double, ByVal Next_ As String, ByVal clash_ As Double, ByVal velArgs_ As Variant, "
                              "ByVal velBack_ As Double, ByVal vel_clash_ As Double, ByVal len__ As Double) As "
                              "Variant")
                .at(1),
            "    Dim velArgs(0 To 8) As Variant, velResult As Variant");
}

TEST(DeclarationNames, SymbolsDifferingOnlyInCaseAreDeclaredUnderDistinctNames) {
  const auto module = lines(vel::hostsim::declarationsModule(tableWith({
      {"width", "vel_width", VEL_KIND_FUNCTION, ""},
      {"Width", "vel_Width", VEL_KIND_FUNCTION, ""},
  })));
  auto declares = entryDeclares(module);
  std::map<std::string, std::string> byExported;
  for (const auto& d : declares["velcalc64.dll"]) byExported[d.exported] = d.local;
  EXPECT_EQ(byExported["vel_width"], "vel_width");
  EXPECT_EQ(byExported["vel_Width"], "vel_Width_2");
  for (const auto& d : declares["velcalc32.dll"])
    if (d.exported == "vel_Width@12") {
      EXPECT_EQ(d.local, "vel_Width_2");
    }
}

TEST(DeclarationNames, ATableWithoutTheWiringEntriesIsRefused) {
  EXPECT_THROW(
      vel::hostsim::declarationsModule({{"computeArcCos", "vel_computeArcCos", VEL_KIND_FUNCTION, "number x"}}),
      vel::Failure);
}

TEST(DeclarationForms, EventsAndButtonsWhoseEntryTheLibraryLacksAreCommentsOnly) {
  const auto parts = codeModules(vel::hostsim::formsCode(tableWith({
      {"onZoomInClick", "vel_onZoomInClick", VEL_KIND_EVENT_HANDLER, "object form"},
  })));
  const auto& chart = parts.at("form ChartRangeDialog");
  auto declares = entryDeclares(chart);
  ASSERT_EQ(declares["velcalc64.dll"].size(), 1u);
  EXPECT_EQ(declares["velcalc64.dll"][0].local, "vel_onZoomInClick");
  EXPECT_EQ(procedure(chart, "Private Sub CommandButton5_Click()").at(3), "    vel_onZoomInClick r, a(0), 1");
  auto has = [](const std::vector<std::string>& part, const std::string& line) {
    return std::find(part.begin(), part.end(), line) != part.end();
  };
  EXPECT_TRUE(has(chart, "' No CommandButton1_Click: the library has no onMoveUpClick."));
  EXPECT_TRUE(has(chart, "' No UserForm_Initialize: the library has no onChartRangeDialogInitialize."));
  EXPECT_TRUE(entryDeclares(parts.at("form NavigationMenu")).empty());
  EXPECT_TRUE(has(parts.at("sheet ホブ創成図"),
                  "' No CommandButton_obdOnOff_Click: the velcalc module has no procedure for "
                  "toggleHobResultColumnsAB."));
}

}  // namespace
