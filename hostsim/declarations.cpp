#include "hostsim/declarations.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <span>

#include "host/abi/documents.h"
#include "host/runtime/failure.h"
#include "hostsim/event_wiring.h"
#include "hostsim/form_events.h"
#include "hostsim/session.h"
#include "hostsim/workbook_dialogs.h"
#include "include/velcalc.h"

namespace vel::hostsim {

namespace {

constexpr const char* kModuleName = "velcalc";
constexpr const char* kDll64 = "velcalc64.dll";
constexpr const char* kDll32 = "velcalc32.dll";
// Every entry's parameters; the 32-bit stdcall name carries their size.
constexpr const char* kEntryParameters =
    "(ByRef result As Variant, ByRef firstArg As Variant, ByVal argCount As Long)";
constexpr const char* kStdcallSuffix = "@12";

// The fixed entries the module's own procedures call.
constexpr const char* kRegisterHostService = "registerHostService";
constexpr const char* kRegisterDocumentObject = "registerDocumentObject";
constexpr const char* kSetThisWorkbook = "SetThisWorkbook";
constexpr const char* kTearDown = "TearDown";

// Words a procedure of the module cannot be named: the language's keywords
// and statements, and the built-in functions and host objects the module's
// own code calls (a public procedure of that name would shadow them). In
// lower case: the language does not tell case apart.
constexpr const char* kReservedWords[] = {
    "addressof",  "alias",      "and",        "any",        "appactivate", "application",  "array",
    "as",         "attribute",  "base",       "beep",       "binary",      "boolean",      "byref",
    "byte",       "byval",      "call",       "case",       "cbool",       "cbyte",        "ccur",
    "cdate",      "cdbl",       "cdec",       "cdecl",      "chdir",       "chdrive",      "chrw",
    "cint",       "circle",     "class",      "clng",       "clnglng",     "clngptr",      "close",
    "compare",    "const",      "csng",       "cstr",       "currency",    "cvar",         "cverr",
    "database",   "date",       "debug",      "decimal",    "declare",     "defbool",      "defbyte",
    "defcur",     "defdate",    "defdbl",     "defdec",     "defint",      "deflng",       "deflnglng",
    "deflngptr",  "defobj",     "defsng",     "defstr",     "defvar",      "dim",          "do",
    "doevents",   "double",     "each",       "else",       "elseif",      "empty",        "end",
    "endif",      "enum",       "eqv",        "erase",      "err",         "error",        "event",
    "exit",       "explicit",   "false",      "filecopy",   "fix",         "for",          "friend",
    "function",   "get",        "global",     "gosub",      "goto",        "if",           "imp",
    "implements", "in",         "input",      "inputb",     "int",         "integer",      "is",
    "isarray",    "isempty",    "isobject",   "kill",       "lbound",      "len",          "lenb",
    "let",        "lib",        "like",       "line",       "load",        "lock",         "long",
    "longlong",   "longptr",    "loop",       "lset",       "me",          "mid",          "midb",
    "mkdir",      "mod",        "module",     "msgbox",     "name",        "new",          "next",
    "not",        "nothing",    "null",       "object",     "on",          "open",         "option",
    "optional",   "or",         "paramarray", "preserve",   "print",       "private",      "property",
    "ptrsafe",    "public",     "put",        "raiseevent", "randomize",   "redim",        "rem",
    "reset",      "resume",     "return",     "rmdir",      "rset",        "savepicture",  "savesetting",
    "scale",      "seek",       "select",     "sendkeys",   "set",         "setattr",      "sgn",
    "shared",     "single",     "spc",        "static",     "step",        "stop",         "strptr",
    "string",     "sub",        "tab",        "text",       "then",        "thisworkbook", "time",
    "to",         "true",       "type",       "typename",   "typeof",      "ubound",       "unload",
    "unlock",     "until",      "variant",    "vbcritical", "wend",        "while",        "width",
    "with",       "withevents", "write",      "xor",
};

// Built-in functions of the language besides those above. A parameter of
// that name would hide the function in its procedure and read as it in the
// host's formula help; in lower case.
constexpr const char* kBuiltinFunctions[] = {
    "abs",   "asc",     "atn",    "choose", "chr",  "cos",   "day",     "dir",   "environ", "exp",
    "filter", "format", "hex",    "hour",   "iif",  "instr", "join",    "lcase", "left",    "log",
    "ltrim", "minute",  "month",  "now",    "oct",  "replace", "right", "rnd",   "round",   "rtrim",
    "second", "shell",  "sin",    "space",  "split", "sqr",  "str",     "switch", "tan",    "timer",
    "trim",  "ucase",   "val",    "weekday", "year",
};

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// A name the language accepts for a procedure: an ASCII letter, then
// letters, digits and underscores, at most 255 characters.
bool isIdentifier(std::string_view s) {
  if (s.empty() || s.size() > 255 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// The symbol the table gives an entry of its own (not a fixed entry).
std::string generatedSymbol(const std::string& name) {
  std::string s = "vel_" + name;
  std::replace(s.begin(), s.end(), '.', '_');
  return s;
}

// A table text inside a comment line: printable ASCII, any other byte as "?".
std::string commentText(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '?';
  return out;
}

// Decodes UTF-8 into UTF-16 units; a malformed byte reads as U+FFFD.
std::vector<uint16_t> utf16Units(std::string_view s) {
  std::vector<uint16_t> units;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 0;
    uint32_t cp = length == 1 ? b : length == 2 ? b & 0x1f : length == 3 ? b & 0x0f : b & 0x07;
    bool ok = length > 0 && i + length <= s.size();
    for (int k = 1; ok && k < length; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c & 0xc0) == 0x80;
      cp = (cp << 6) | (c & 0x3f);
    }
    if (!ok || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
      units.push_back(0xfffd);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      units.push_back(static_cast<uint16_t>(0xd800 + ((cp - 0x10000) >> 10)));
      units.push_back(static_cast<uint16_t>(0xdc00 + ((cp - 0x10000) & 0x3ff)));
    } else {
      units.push_back(static_cast<uint16_t>(cp));
    }
    i += length;
  }
  return units;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The module's text, line by line.
class Module {
 public:
  Module& operator<<(const std::string& line) {
    text_ += line;
    text_ += "\r\n";
    return *this;
  }
  void blank() { text_ += "\r\n"; }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// The host services the module registers, with their callbacks, in the
// order it registers them.
struct Service {
  const char* name;
  const char* procedure;
};
constexpr Service kServices[] = {
    {"writeDebugLine", "velWriteDebugLine"},
    {"createUserObject", "velCreateUserObject"},
    {"unloadDialog", "velUnloadDialog"},
    {"messageBox", "velMessageBox"},
};

// The local variables of the wrappers: the arguments handed to the entry,
// its result, and the argument of an entry without parameters.
constexpr const char* kWrapperArgs = "velArgs";
constexpr const char* kWrapperResult = "velResult";
constexpr const char* kWrapperNone = "velNone";
constexpr const char* kWrapperLocals[] = {kWrapperArgs, kWrapperResult, kWrapperNone};

// A parameter of an entry's list (host/entry/params.h): its kind and its
// name as the list gives them.
struct ListedParam {
  std::string kind;
  std::string name;
};

std::vector<ListedParam> listedParams(const std::string& list) {
  std::vector<ListedParam> out;
  for (std::size_t at = 0; at < list.size();) {
    std::size_t end = list.find(", ", at);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(at, end - at);
    const std::size_t space = item.find(' ');
    out.push_back({item.substr(0, space), space == std::string::npos ? "" : item.substr(space + 1)});
    at = end == list.size() ? end : end + 2;
  }
  return out;
}

// How a wrapper declares a parameter of each kind, and how it hands the
// argument to the entry: as it is, a cell as its value (velArg), or an
// object as the object (Set). A by-reference argument gets back what the
// entry wrote into it (velBack).
struct KindForm {
  const char* kind;
  const char* declared;  // "ByVal # As Double": # is the name
  enum Pass { Value, Cell, Object } pass;
  bool writtenBack;
};
constexpr KindForm kKindForms[] = {
    {"number", "ByVal # As Double", KindForm::Value, false},
    {"int16", "ByVal # As Integer", KindForm::Value, false},
    {"int32", "ByVal # As Long", KindForm::Value, false},
    {"boolean", "ByVal # As Boolean", KindForm::Value, false},
    {"text", "ByVal # As String", KindForm::Value, false},
    {"date", "ByVal # As Date", KindForm::Value, false},
    {"variant", "ByVal # As Variant", KindForm::Cell, false},
    {"object", "ByVal # As Object", KindForm::Object, false},
    {"range", "ByVal # As Range", KindForm::Object, false},
    {"byref", "ByRef # As Variant", KindForm::Cell, true},
};

const KindForm& kindForm(const std::string& kind) {
  for (const auto& f : kKindForms)
    if (kind == f.kind) return f;
  fail(ErrorNumber::HostCall, "unknown parameter kind " + kind);
}

// The module's own procedures besides the callbacks; no entry's Declare or
// wrapper may take these names.
constexpr const char* kOwnProcedures[] = {
    "velWorkbookOpen",
    "velWorkbookBeforeClose",
    "velWorkbookClose",
    "velWorkbookDeactivate",
    "velSheetChange",
    "velRegisterService",
    "velRegisterDocument",
    "velRegisterSheet",
    "velArg",
    "velBack",
    "LoadLibraryW",
};

// Names of the module, case-insensitively: what is taken, and why.
class Names {
 public:
  Names() {
    for (const char* w : kReservedWords) taken_[w] = "a word of the macro language";
    for (const char* v : kWrapperLocals) taken_[lower(v)] = "the name of a variable of the wrappers";
    taken_[lower(kModuleName)] = "the name of this module";
    for (const char* form : dialogFormNames()) taken_[lower(form)] = "the name of a form of the workbook";
    for (const char* p : kOwnProcedures) take(p);
    for (const auto& s : kServices) take(s.procedure);
  }
  // Why `name` cannot be used; empty when it is free.
  std::string whyTaken(const std::string& name) const {
    auto it = taken_.find(lower(name));
    return it == taken_.end() ? std::string() : it->second;
  }
  void take(const std::string& name) {
    taken_.emplace(lower(name), "the name of a procedure of this module");
  }
  // `base`, or base_2, base_3, ... when that is taken.
  std::string unique(const std::string& base) const {
    std::string name = base;
    for (int n = 2; !whyTaken(name).empty(); ++n) name = base + "_" + std::to_string(n);
    return name;
  }

 private:
  std::map<std::string, std::string> taken_;
};

struct Declared {
  const TableEntry* entry;
  std::string local;  // the name the module calls it by
};

class Generator {
 public:
  explicit Generator(const std::vector<TableEntry>& table) : table_(table) {
    for (const auto& e : table_) {
      const std::string base =
          isIdentifier(e.symbol) ? e.symbol : "velEntry" + std::to_string(declared_.size());
      Declared d{&e, names_.unique(base)};
      names_.take(d.local);
      byName_[e.name] = declared_.size();
      declared_.push_back(std::move(d));
    }
    beforeClose_ = &required(kBeforeCloseEntry);
    decideWrappers();
  }

  std::string module() {
    head();
    declares();
    wrappers();
    openAndClose();
    sheetChange();
    callbacks();
    thisWorkbookLines();
    return out_.take();
  }

  std::string forms() {
    out_ << "' Generated by `velcalc declarations forms` from the entry table of the library; do not edit."
         << "' The code modules of the workbook's forms and of its sheets with buttons: each part goes"
         << "' in place of the code of the module its first line names. The forms' Declares find the"
         << "' DLL that velWorkbookOpen loaded; the sheets call the velcalc module's procedures."
         << "' ASCII only: texts with other characters are built with ChrW.";
    for (const char* form : dialogFormNames()) formModule(form);
    sheetModules();
    return out_.take();
  }

 private:
  const Declared* find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &declared_[it->second];
  }
  const Declared& required(const std::string& name) const {
    const Declared* d = find(name);
    if (!d) fail(ErrorNumber::HostCall, "the entry table has no " + name);
    return *d;
  }
  // A call statement of an entry without arguments.
  std::string callWithoutArguments(const Declared& d) const { return "    " + d.local + " r, none, 0"; }

  void head() {
    out_ << "Attribute VB_Name = " + quoted(kModuleName)
         << "' Generated by `velcalc declarations` from the entry table of the library; do not edit."
         << "' Make it with `velcalc declarations > velcalc.bas` and import the file into the workbook;"
         << "' velcalc64.dll and velcalc32.dll go in the workbook's folder. The module is ASCII only:"
         << "' texts with other characters are built with ChrW. ThisWorkbook's code is at the end;"
         << "' the forms' and the sheets' code is printed by `velcalc declarations forms`."
         << "Option Explicit"
         << "' Set by a before-close that was not cancelled: the deactivate that follows is the close."
         << "Private velClosing As Boolean";
    out_.blank();
  }

  void declares() {
    out_ << "' The library's entries, one Declare each: Sub (result, first of the arguments, their"
         << "' count). The 32-bit DLL exports the stdcall names (" + std::string(kStdcallSuffix) +
                "), except " + beforeClose_->entry->symbol + "."
         << "' Hosts before version 7 of the macro language (32-bit only) take the Declares without"
         << "' PtrSafe and LongPtr."
         << "#If VBA7 Then"
         << "Private Declare PtrSafe Function LoadLibraryW Lib \"kernel32\" (ByVal fileName As LongPtr) As "
            "LongPtr"
         << "#Else"
         << "Private Declare Function LoadLibraryW Lib \"kernel32\" (ByVal fileName As Long) As Long"
         << "#End If";
    for (const auto& d : declared_) declarePair(d);
    out_.blank();
  }

  // The Declares of an entry, under the name the module calls it by: the
  // #If Win64 pair for version 7 of the macro language, and the older
  // form (32-bit only) for the hosts before it.
  void declarePair(const Declared& d) {
    const std::string& sym = d.entry->symbol;
    const std::string alias64 = d.local == sym ? "" : " Alias " + quoted(sym);
    const std::string name32 = &d == beforeClose_ ? sym : sym + kStdcallSuffix;
    const std::string alias32 = d.local == name32 ? "" : " Alias " + quoted(name32);
    if (d.local != sym) out_ << "' " + commentText(d.entry->name) + ": " + sym + " under another name";
    out_ << "#If VBA7 Then"
         << "#If Win64 Then"
         << "Private Declare PtrSafe Sub " + d.local + " Lib " + quoted(kDll64) + alias64 + " " +
                kEntryParameters
         << "#Else"
         << "Private Declare PtrSafe Sub " + d.local + " Lib " + quoted(kDll32) + alias32 + " " +
                kEntryParameters
         << "#End If"
         << "#Else"
         << "Private Declare Sub " + d.local + " Lib " + quoted(kDll32) + alias32 + " " + kEntryParameters
         << "#End If";
  }

  // The entries a button or a cell calls by name: the library's own
  // procedures and worksheet functions (the fixed entries are the wiring
  // that the procedures below call).
  std::vector<const Declared*> wrapperCandidates() const {
    std::vector<const Declared*> out;
    for (const auto& d : declared_) {
      const TableEntry& e = *d.entry;
      if (e.kind != VEL_KIND_PROCEDURE && e.kind != VEL_KIND_FUNCTION) continue;
      if (e.symbol != generatedSymbol(e.name)) continue;
      out.push_back(&d);
    }
    return out;
  }

  // Which candidates get a wrapper, and for the others the comment that
  // says why not.
  void decideWrappers() {
    const auto candidates = wrapperCandidates();
    // Names that differ only in case are one name to the language: none of
    // them gets a wrapper, so that no cell or button reaches the wrong entry.
    std::map<std::string, std::vector<std::string>> spellings;
    for (const Declared* d : candidates) spellings[lower(d->entry->name)].push_back(d->entry->name);
    for (const Declared* d : candidates) {
      const std::string& name = d->entry->name;
      std::string why;
      if (!isIdentifier(name)) {
        why = "' No wrapper for " + commentText(name) + ": not a name of the macro language.";
      } else if (!d->entry->params) {
        why = "' No wrapper for " + name + ": its row declares no parameters.";
      } else if (const auto& same = spellings[lower(name)]; same.size() > 1) {
        std::string others;
        for (const auto& s : same)
          if (s != name) others += (others.empty() ? "" : ", ") + s;
        why = "' No wrapper for " + name + ": the macro language does not tell it from " + others + ".";
      } else if (const std::string taken = names_.whyTaken(name); !taken.empty()) {
        why = "' No wrapper for " + name + ": " + taken + ".";
      }
      wrappers_.push_back({d, why});
      if (why.empty()) wrapped_.insert(name);
    }
  }

  void wrappers() {
    out_ << "' Procedures for the buttons and functions for the cells, one for each of the library's"
         << "' own procedures and worksheet functions.";
    for (const auto& [d, why] : wrappers_) {
      if (!why.empty()) {
        out_ << why;
        continue;
      }
      wrapper(*d);
    }
    out_.blank();
    out_ << "' A Variant argument of a wrapper: a single cell as its value, another object as the object."
         << "Private Sub velArg(ByRef dst As Variant, ByRef src As Variant)"
         << "    If IsObject(src) Then"
         << "        If TypeName(src) = \"Range\" Then"
         << "            If src.CountLarge = 1 Then"
         << "                dst = src.Value"
         << "                Exit Sub"
         << "            End If"
         << "        End If"
         << "        Set dst = src"
         << "    Else"
         << "        dst = src"
         << "    End If"
         << "End Sub";
    out_.blank();
    out_ << "' What the entry wrote back into a by-reference argument goes back to the caller's variable."
         << "Private Sub velBack(ByRef dst As Variant, ByRef src As Variant)"
         << "    If IsObject(dst) Or IsObject(src) Or IsArray(src) Then Exit Sub"
         << "    dst = src"
         << "End Sub";
    out_.blank();
  }

  // A wrapper's parameter: the name the entry's list gives it, and the name
  // the wrapper declares it under.
  struct WrapperParam {
    const KindForm* form;
    std::string name;
    std::string local;
  };

  // The wrapper's parameters under the names of the list, except where a
  // name is taken in the module (a word of the language, a built-in
  // function, a variable of the wrappers, a procedure of the module), is
  // the wrapper's own or repeats an earlier one but for case: then it
  // gets a trailing "_" (or "_2", "_3", ...). The entry's list keeps the
  // names as they are.
  std::vector<WrapperParam> wrapperParams(const Declared& d) const {
    std::vector<WrapperParam> out;
    std::set<std::string> used = {lower(d.entry->name)};
    for (const char* f : kBuiltinFunctions) used.insert(f);
    const auto taken = [&](const std::string& n) {
      return !names_.whyTaken(n).empty() || used.count(lower(n)) > 0;
    };
    for (const auto& p : listedParams(*d.entry->params)) {
      std::string local = p.name;
      for (int k = 1; !isIdentifier(local) || taken(local); ++k)
        local = p.name + (k == 1 ? "_" : "_" + std::to_string(k));
      used.insert(lower(local));
      out.push_back({&kindForm(p.kind), p.name, local});
    }
    return out;
  }

  // A procedure for a button or another macro, a function for a cell: the
  // entry's parameters by name and kind, so that the host refuses another
  // count and its formula help shows them.
  void wrapper(const Declared& d) {
    const std::string& name = d.entry->name;
    const bool function = d.entry->kind == VEL_KIND_FUNCTION;
    const auto params = wrapperParams(d);
    std::string list;
    for (const auto& p : params) {
      std::string declared = p.form->declared;
      declared.replace(declared.find('#'), 1, p.local);
      list += (list.empty() ? "" : ", ") + declared;
    }
    out_ << (function ? "Public Function " : "Public Sub ") + name + "(" + list + ")" +
                (function ? " As Variant" : "");
    const std::string args = kWrapperArgs;
    const std::string result = kWrapperResult;
    if (params.empty()) {
      out_ << "    Dim " + result + " As Variant, " + kWrapperNone + " As Variant"
           << "    " + d.local + " " + result + ", " + kWrapperNone + ", 0";
    } else {
      out_ << "    Dim " + args + "(0 To " + std::to_string(params.size() - 1) + ") As Variant, " + result +
                  " As Variant";
      for (std::size_t i = 0; i < params.size(); ++i) {
        const std::string slot = args + "(" + std::to_string(i) + ")";
        const std::string& local = params[i].local;
        switch (params[i].form->pass) {
          case KindForm::Value: out_ << "    " + slot + " = " + local; break;
          case KindForm::Cell: out_ << "    velArg " + slot + ", " + local; break;
          case KindForm::Object: out_ << "    Set " + slot + " = " + local; break;
        }
      }
      out_ << "    " + d.local + " " + result + ", " + args + "(0), " + std::to_string(params.size());
      for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].form->writtenBack)
          out_ << "    velBack " + params[i].local + ", " + args + "(" + std::to_string(i) + ")";
    }
    if (function)
      out_ << "    If IsObject(" + result + ") Then Set " + name + " = " + result + " Else " + name + " = " +
                  result;
    out_ << (function ? "End Function" : "End Sub");
  }

  void openAndClose() {
    const Declared& registerService = required(kRegisterHostService);
    const Declared& registerDocument = required(kRegisterDocumentObject);
    const Declared& setThisWorkbook = required(kSetThisWorkbook);
    const Declared& tearDown = required(kTearDown);

    out_ << "' The workbook's open: loads the DLL from the workbook's folder (a Declare finds the"
         << "' loaded module by its name), hands the library the host services and the document"
         << "' objects, binds it to the workbook and runs its open handler."
         << "Public Sub velWorkbookOpen()"
         << "    Dim dllPath As String, r As Variant, book As Variant, none As Variant, missing As String"
         << "#If Win64 Then"
         << "    dllPath = ThisWorkbook.Path & \"\\" + std::string(kDll64) + "\""
         << "#Else"
         << "    dllPath = ThisWorkbook.Path & \"\\" + std::string(kDll32) + "\""
         << "#End If"
         << "    If LoadLibraryW(StrPtr(dllPath)) = 0 Then"
         << "        MsgBox " + basicTextExpression("ライブラリを読み込めません: ") + " & dllPath, vbCritical"
         << "        Exit Sub"
         << "    End If";
    for (const auto& s : kServices)
      out_ << "    velRegisterService " + quoted(s.name) + ", AddressOf " + s.procedure;
    // Every sheet of the workbook by its name; those with a document object
    // are registered.
    for (const auto& sheet : abi::kWorkbookSheets)
      out_ << "    velRegisterSheet " + std::to_string(sheet.documentType) + ", " + basicTextExpression(sheet.name) +
                  ", missing";
    out_ << "    If Len(missing) > 0 Then MsgBox " + basicTextExpression("次のシートがありません: ") +
                " & missing, vbCritical";
    out_ << "    velRegisterDocument " + std::to_string(abi::kWorkbookDocumentType) + ", ThisWorkbook"
         << "    Set book = ThisWorkbook"
         << "    " + setThisWorkbook.local + " r, book, 1";
    if (const Declared* open = find(kOpenEntry))
      out_ << callWithoutArguments(*open);
    else
      out_ << "    ' The library has no open handler (" + std::string(kOpenEntry) + ").";
    out_ << "End Sub";
    out_.blank();

    out_ << "#If VBA7 Then"
         << "Private Sub velRegisterService(ByVal serviceName As String, ByVal procedure As LongPtr)"
         << "#Else"
         << "Private Sub velRegisterService(ByVal serviceName As String, ByVal procedure As Long)"
         << "#End If"
         << "    Dim r As Variant, a(0 To 1) As Variant"
         << "    a(0) = serviceName"
         << "    a(1) = procedure"
         << "    " + registerService.local + " r, a(0), 2"
         << "End Sub";
    out_.blank();
    out_ << "Private Sub velRegisterDocument(ByVal typeNumber As Long, ByVal document As Object)"
         << "    Dim r As Variant, a(0 To 1) As Variant"
         << "    a(0) = typeNumber"
         << "    Set a(1) = document"
         << "    " + registerDocument.local + " r, a(0), 2"
         << "End Sub";
    out_.blank();
    out_ << "' A sheet the workbook lacks is left out, named in the debug output and added to missing;"
         << "' a sheet with type number 0 has no document object to register."
         << "Private Sub velRegisterSheet(ByVal typeNumber As Long, ByVal sheetName As String, ByRef missing As String)"
         << "    Dim sheet As Object"
         << "    On Error Resume Next"
         << "    Set sheet = ThisWorkbook.Sheets(sheetName)"
         << "    On Error GoTo 0"
         << "    If sheet Is Nothing Then"
         << "        Debug.Print " + basicTextExpression("シートがありません: ") + " & sheetName"
         << "        If Len(missing) > 0 Then missing = missing & " + basicTextExpression("、")
         << "        missing = missing & sheetName"
         << "    ElseIf typeNumber <> 0 Then"
         << "        velRegisterDocument typeNumber, sheet"
         << "    End If"
         << "End Sub";
    out_.blank();

    // Without the DLL (its load failed at open) these calls fail; the
    // workbook must still close.
    out_ << "' The workbook's before-close: the library may set Cancel (True keeps the workbook open)."
         << "Public Sub velWorkbookBeforeClose(Cancel As Boolean)"
         << "    Dim r As Variant, a(0) As Variant"
         << "    On Error Resume Next"
         << "    a(0) = Cancel"
         << "    " + beforeClose_->local + " r, a(0), 1"
         << "    Cancel = CBool(a(0))"
         << "    velClosing = Not Cancel"
         << "End Sub";
    out_.blank();
    out_ << "' Releases everything the library holds of the workbook."
         << "Public Sub velWorkbookClose()"
         << "    Dim r As Variant, none As Variant"
         << "    On Error Resume Next" << callWithoutArguments(tearDown) << "End Sub";
    out_.blank();
    out_ << "' The workbook's deactivate: after a before-close that was not cancelled the workbook"
         << "' really closes, and the library is unbound. A close cancelled later (at the host's save"
         << "' question) leaves the workbook open, and no event tells of it: its next sheet change,"
         << "' selection or sheet activation clears the flag (velWorkbookInUse)."
         << "Public Sub velWorkbookDeactivate()"
         << "    If Not velClosing Then Exit Sub"
         << "    velClosing = False"
         << "    velWorkbookClose"
         << "End Sub";
    out_.blank();
    out_ << "' The workbook is still in use (a sheet selected or activated): it is not closing."
         << "Public Sub velWorkbookInUse()"
         << "    velClosing = False"
         << "End Sub";
    out_.blank();
  }

  void sheetChange() {
    out_ << "' A sheet's change: the sheet's change handler with the changed range."
         << "Public Sub velSheetChange(ByVal Sh As Object, ByVal Target As Object)"
         << "    Dim r As Variant, a(0) As Variant"
         << "    On Error Resume Next"
         << "    velClosing = False"
         << "    Set a(0) = Target"
         << "    Select Case Sh.Name";
    for (const auto& h : changeHandlers()) {
      const Declared* d = find(h.entry);
      if (!d) {
        out_ << "    ' The library has no " + std::string(h.entry) + ".";
        continue;
      }
      out_ << "    Case " + basicTextExpression(h.sheet) << "        " + d->local + " r, a(0), 1";
    }
    out_ << "    End Select"
         << "End Sub";
    out_.blank();
  }

  void callbacks() {
    out_ << "' The host services. The library calls them; no error may go back into it."
         << "Private Sub velWriteDebugLine(ByRef lineText As Variant)"
         << "    On Error Resume Next"
         << "    Debug.Print lineText"
         << "End Sub";
    out_.blank();
    out_ << "' A new dialog of the type; the library keeps the reference. The types after the"
         << "' dialogs are the library's own classes: result stays Empty for them."
         << "Private Sub velCreateUserObject(ByRef objectType As Variant, ByRef result As Variant)"
         << "    On Error Resume Next"
         << "    Select Case objectType";
    const auto forms = dialogFormNames();
    for (std::size_t type = 0; type < forms.size(); ++type)
      out_ << "    Case " + std::to_string(type) << "        Set result = New " + std::string(forms[type]);
    out_ << "    End Select"
         << "End Sub";
    out_.blank();
    out_ << "Private Sub velUnloadDialog(ByRef dialog As Variant)"
         << "    On Error Resume Next"
         << "    Unload dialog"
         << "End Sub";
    out_.blank();
    out_ << "' The host's own message box: its title when the library gives none."
         << "Private Sub velMessageBox(ByRef prompt As Variant, ByRef buttons As Variant, ByRef title As "
            "Variant, "
            "ByRef result As Variant)"
         << "    On Error Resume Next"
         << "    If IsEmpty(title) Then"
         << "        result = MsgBox(prompt, buttons)"
         << "    Else"
         << "        result = MsgBox(prompt, buttons, title)"
         << "    End If"
         << "End Sub";
    out_.blank();
  }

  // A form's code: the Declares of the entries its events run, then an event
  // procedure for each row of the form, which hands the entry the form.
  void formModule(const std::string& form) {
    std::vector<const FormEventRow*> rows;
    std::vector<const Declared*> used;
    for (const auto& row : formEvents()) {
      if (form != row.form) continue;
      rows.push_back(&row);
      const Declared* d = find(row.entry);
      if (d && std::find(used.begin(), used.end(), d) == used.end()) used.push_back(d);
    }
    out_.blank();
    out_ << "' ---- The code module of the form " + form + " ----"
         << "Option Explicit";
    out_.blank();
    for (const Declared* d : used) declarePair(*d);
    for (const FormEventRow* row : rows) {
      out_.blank();
      const std::string procedure = eventProcedureName(*row);
      const Declared* d = find(row->entry);
      if (!d) {
        out_ << "' No " + procedure + ": the library has no " + row->entry + ".";
        continue;
      }
      if (row->event == FormEvent::QueryClose) {
        out_ << "' Cancel and CloseMode go to the library as the host gives them; Cancel stays as it is."
             << "Private Sub " + procedure + "(Cancel As Integer, CloseMode As Integer)"
             << "    Dim r As Variant, a(0 To 2) As Variant"
             << "    Set a(0) = Me"
             << "    a(1) = Cancel"
             << "    a(2) = CloseMode"
             << "    " + d->local + " r, a(0), 3";
      } else {
        out_ << "Private Sub " + procedure + "()"
             << "    Dim r As Variant, a(0 To 0) As Variant"
             << "    Set a(0) = Me"
             << "    " + d->local + " r, a(0), 1";
      }
      out_ << "End Sub";
    }
  }

  // The code of each sheet with buttons: a Click procedure for each button
  // that runs its macro, the velcalc module's wrapper of the macro's entry.
  void sheetModules() {
    std::vector<std::string> sheets;
    for (const auto& b : sheetButtons())
      if (std::find(sheets.begin(), sheets.end(), b.sheet) == sheets.end()) sheets.push_back(b.sheet);
    const auto hasEntry = [this](const std::string& name) { return find(name) != nullptr; };
    for (const auto& sheet : sheets) {
      out_.blank();
      out_ << "' ---- The code module of the sheet " + basicTextExpression(sheet) + " ----"
           << "Option Explicit";
      for (const auto& b : sheetButtons()) {
        if (sheet != b.sheet) continue;
        out_.blank();
        const std::string procedure = std::string(b.button) + "_Click";
        const auto entry = macroEntry(hasEntry, b.macro);
        if (!entry || !wrapped_.count(*entry)) {
          out_ << "' No " + procedure + ": the velcalc module has no procedure for " + commentText(b.macro) +
                      ".";
          continue;
        }
        if (const Declared* d = find(*entry); d && !d->entry->params->empty()) {
          out_ << "' No " + procedure + ": " + *entry + " takes arguments, which a button does not give.";
          continue;
        }
        out_ << "Private Sub " + procedure + "()"
             << "    " + *entry << "End Sub";
      }
    }
  }

  void thisWorkbookLines() {
    out_ << "' The code of ThisWorkbook (`velcalc declarations ThisWorkbook` prints it):";
    std::string code = thisWorkbookCode();
    for (std::size_t at = 0; at < code.size();) {
      const std::size_t end = code.find('\n', at);
      std::string line = code.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out_ << (line.empty() ? "'" : "' " + line);
      at = end == std::string::npos ? code.size() : end + 1;
    }
  }

  const std::vector<TableEntry>& table_;
  Names names_;
  std::vector<Declared> declared_;
  std::map<std::string, std::size_t> byName_;
  const Declared* beforeClose_ = nullptr;
  // The wrapper candidates, each with the comment that stands for its
  // wrapper when it gets none; the names of those that get one.
  std::vector<std::pair<const Declared*, std::string>> wrappers_;
  std::set<std::string> wrapped_;
  Module out_;
};

}  // namespace

std::vector<TableEntry> readEntryTable(const LoadedLibrary& library) {
  auto count = reinterpret_cast<int32_t(VEL_CALL*)()>(library.symbol("velEntryCount"));
  auto name = reinterpret_cast<const char*(VEL_CALL*)(int32_t)>(library.symbol("velEntryName"));
  auto symbol = reinterpret_cast<const char*(VEL_CALL*)(int32_t)>(library.symbol("velEntrySymbol"));
  auto kind = reinterpret_cast<int32_t(VEL_CALL*)(int32_t)>(library.symbol("velEntryKind"));
  if (!count || !name || !symbol || !kind) fail(ErrorNumber::HostCall, "the library has no entry table");
  std::vector<TableEntry> table;
  for (int32_t i = 0; i < count(); ++i) {
    const char* n = name(i);
    const char* s = symbol(i);
    table.push_back({n ? n : "", s ? s : "", kind(i), n ? library.parameters(n) : std::nullopt});
  }
  return table;
}

std::string declarationsModule(const std::vector<TableEntry>& table) { return Generator(table).module(); }

std::string formsCode(const std::vector<TableEntry>& table) { return Generator(table).forms(); }

std::string thisWorkbookCode() {
  return "Private Sub Workbook_Open()\r\n"
         "    velWorkbookOpen\r\n"
         "End Sub\r\n"
         "\r\n"
         "Private Sub Workbook_BeforeClose(Cancel As Boolean)\r\n"
         "    velWorkbookBeforeClose Cancel\r\n"
         "End Sub\r\n"
         "\r\n"
         "Private Sub Workbook_Deactivate()\r\n"
         "    velWorkbookDeactivate\r\n"
         "End Sub\r\n"
         "\r\n"
         "Private Sub Workbook_SheetChange(ByVal Sh As Object, ByVal Target As Range)\r\n"
         "    velSheetChange Sh, Target\r\n"
         "End Sub\r\n"
         "\r\n"
         "Private Sub Workbook_SheetSelectionChange(ByVal Sh As Object, ByVal Target As Range)\r\n"
         "    velWorkbookInUse\r\n"
         "End Sub\r\n"
         "\r\n"
         "Private Sub Workbook_SheetActivate(ByVal Sh As Object)\r\n"
         "    velWorkbookInUse\r\n"
         "End Sub\r\n";
}

std::string basicTextExpression(std::string_view utf8) {
  std::vector<std::string> parts;
  std::string run;
  for (uint16_t u : utf16Units(utf8)) {
    if (u >= 0x20 && u <= 0x7e) {
      run += static_cast<char>(u);
      if (u == '"') run += '"';
      continue;
    }
    if (!run.empty()) parts.push_back(quoted(run));
    run.clear();
    // &H8000 and above would read as a negative Integer: the & makes it a Long.
    static const char hex[] = "0123456789ABCDEF";
    std::string code = "ChrW(&H";
    for (int shift = 12; shift >= 0; shift -= 4) code += hex[(u >> shift) & 0xf];
    parts.push_back(code + (u >= 0x8000 ? "&)" : ")"));
  }
  if (!run.empty() || parts.empty()) parts.push_back(quoted(run));
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : " & ") + p;
  return out;
}

}  // namespace vel::hostsim
