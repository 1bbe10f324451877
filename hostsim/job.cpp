#include "hostsim/job.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "hostsim/event_wiring.h"
#include "hostsim/paths.h"
#include "hostsim/session.h"
#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

namespace {

// Relative paths of a job are taken from the folder the command runs in,
// which is also the folder of the stand-in workbook.
std::filesystem::path fullPath(const std::string& path) {
  // Works on the path's text, so the file need not exist yet: out/../in/a.txt run in /work gives
  // /work/in/a.txt.
  return std::filesystem::absolute(utf8Path(path)).lexically_normal();
}

}  // namespace

Value jobValue(const std::string& text) {
  // The prefixes are tested before the number, so text:12 stays the text 12 while a bare 12
  // becomes a number. Anything else is taken as text, as written.
  if (text.rfind("text:", 0) == 0) return Value::text(text.substr(5));
  if (text.rfind("path:", 0) == 0) return Value::text(utf8Text(fullPath(text.substr(5))));
  if (auto n = parseNumber(text)) return Value::number(*n);
  return Value::text(text);
}

std::string resultText(const Value& v) {
  switch (v.type()) {
    case ValueType::Empty:
      return "(Empty)";
    case ValueType::Null:
      return "(Null)";
    case ValueType::Error:
      return v.errorCode() == kErrorValue ? "#VALUE!" : "#ERROR " + std::to_string(v.errorCode());
    case ValueType::Double:
      // A plain-Double member answers a failure with NaN.
      if (std::isnan(v.rawDouble())) return "#VALUE!";
      return numberText(v.rawDouble());
    case ValueType::Integer:
      return std::to_string(v.rawInt()) + " (Integer)";
    case ValueType::Object:
      return "(Object)";
    case ValueType::Array: {
      const Array2D& a = *v.rawArray();
      std::ostringstream out;
      out << "(Array " << a.lower1() << " To " << a.upper1() << ", " << a.lower2() << " To " << a.upper2()
          << ")";
      // Each row starts with a line break and its elements are parted by tabs. An Empty element
      // prints as nothing, so the columns still line up by their tabs.
      for (int i = a.lower1(); i <= a.upper1(); ++i) {
        out << "\n";
        for (int j = a.lower2(); j <= a.upper2(); ++j) {
          if (j > a.lower2()) out << "\t";
          const Value& e = a.at(i, j);
          out << (e.isEmpty() ? "" : resultText(e));
        }
      }
      return out.str();
    }
    default:
      return toText(v);
  }
}

namespace {

namespace fs = std::filesystem;

// A line the job cannot run; the message says why.
class BadLine : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Ends the current line. runJob catches the exception, or the queued dialog script does when an
// action fails during a showing.
[[noreturn]] void bad(const std::string& why) { throw BadLine(why); }

struct Line {
  int number = 0;
  std::string text;  // as written, without the blanks around it
};

std::string trimmed(const std::string& s) {
  // The carriage return counts as a blank because getline removes only the line feed of a Windows
  // line end.
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Splits a line at blanks. A quoted field may hold blanks or be empty, but has no way to hold a
// quote. A # starts a comment only where a field would begin, so a#b is one field. The closing
// quote ends its field at once: "a"b gives the two fields a and b. Blank lines and pure comments
// give no fields.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  auto blank = [&](std::size_t k) { return line[k] == ' ' || line[k] == '\t' || line[k] == '\r'; };
  while (i < line.size()) {
    while (i < line.size() && blank(i)) ++i;
    if (i >= line.size() || line[i] == '#') break;
    std::string f;
    if (line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string::npos) bad("a quoted field has no closing quote");
      f = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < line.size() && !blank(i)) f += line[i++];
    }
    out.push_back(f);
  }
  return out;
}

std::string joined(const std::vector<std::string>& parts, std::size_t from) {
  std::string s;
  for (std::size_t i = from; i < parts.size(); ++i) s += (i > from ? ", " : "") + parts[i];
  return s;
}

int wholeNumber(const std::string& text) {
  const auto n = parseNumber(text);
  // The range is tested before the cast, since converting a double that does not fit an int is
  // undefined. 2.5 and 3000000000 are refused, -7 passes.
  if (!n || *n != std::trunc(*n) || std::fabs(*n) > INT32_MAX) bad(text + " is no whole number");
  return static_cast<int>(*n);
}

class JobRunner {
 public:
  JobRunner(Session& session, std::ostream& out) : session_(session), out_(out) {}

  void run(const Line& line, const std::vector<std::string>& f);
  // The dialog line whose action failed inside a modal showing, and why.
  std::optional<std::pair<Line, std::string>> takeScriptFailure() {
    auto failure = std::move(*scriptFailure_);
    // Moving out of an optional leaves it holding a value, so without the reset the same failure
    // would be found again at the next call.
    scriptFailure_->reset();
    return failure;
  }
  // The first line of dialog lines that no showing of their dialog used.
  std::optional<Line> unusedDialogLines();

 private:
  using Action = std::function<void(ScriptedForm&)>;

  void command(const std::vector<std::string>& f);
  void dialogAction(const Line& line, const std::vector<std::string>& f);
  void flushDialogScript();
  void call(const std::string& shown, const std::string& entry, std::vector<Value> args, bool member);
  void closeWorkbook();
  // SHEET!ADDRESS, or ADDRESS of `fallback`.
  std::pair<std::string, std::string> sheetAndAddress(const std::string& text,
                                                      const std::string& fallback) const;

  Session& session_;
  std::ostream& out_;
  std::string sheetName_ = model::sheet::kHobGeneration.name;
  std::map<std::string, std::pair<Value, std::string>> objects_;  // name: handle, class
  std::string lastCall_;
  std::vector<Value> lastArgs_;
  std::string dialogName_;
  int dialogType_ = -1;
  // Dialog lines not yet queued. They all belong to dialogType_, because run() flushes them before
  // a dialog command can change it.
  std::vector<std::pair<Line, Action>> pendingActions_;
  std::vector<std::pair<Line, std::shared_ptr<bool>>> scripts_;  // first line, whether a showing ran it
  // Shared with the queued dialog scripts, which the scripted user keeps.
  std::shared_ptr<std::optional<std::pair<Line, std::string>>> scriptFailure_ =
      std::make_shared<std::optional<std::pair<Line, std::string>>>();
  bool closed_ = false;
};

void JobRunner::run(const Line& line, const std::vector<std::string>& f) {
  const std::string& cmd = f[0];
  const bool inDialog = cmd == "fill" || cmd == "pick" || cmd == "press" || cmd == "closebox";
  // Must come before the command runs, since a call or macro may show the dialog and has to find
  // its script queued.
  if (!inDialog) flushDialogScript();
  // A closed workbook leaves only what the session saw to look at.
  if (closed_ && cmd != "messages" && cmd != "debug" && cmd != "argument") bad("the workbook is closed");
  if (inDialog)
    dialogAction(line, f);
  else
    command(f);
}

std::pair<std::string, std::string> JobRunner::sheetAndAddress(const std::string& text,
                                                               const std::string& fallback) const {
  // Splits at the last exclamation mark, so a sheet name may contain one: A!B!C3 is cell C3 of
  // sheet A!B.
  const auto bang = text.rfind('!');
  if (bang == std::string::npos) return {fallback, text};
  return {text.substr(0, bang), text.substr(bang + 1)};
}

void JobRunner::command(const std::vector<std::string>& f) {
  const std::string& cmd = f[0];
  const std::size_t n = f.size() - 1;
  // Checks the number of fields after the command word; SIZE_MAX as `most` means no upper limit.
  // With takes(1, 2), three fields fail with "takes 1 to 2 fields".
  auto takes = [&](std::size_t fewest, std::size_t most) {
    if (n >= fewest && n <= most) return;
    const std::string count = std::to_string(fewest) + (fewest == 1 ? " field" : " fields");
    if (most == SIZE_MAX) bad(cmd + " takes at least " + count);
    if (fewest == most) bad(cmd + " takes " + count);
    bad(cmd + " takes " + std::to_string(fewest) + " to " + std::to_string(most) + " fields");
  };
  ScriptedUser& user = session_.user();
  if (cmd == "sheet") {
    takes(1, 1);
    session_.sheet(f[1]);
    sheetName_ = f[1];
  } else if (cmd == "cell") {
    takes(2, 2);
    session_.sheet(sheetName_)->range(f[1])->setValue(jobValue(f[2]));
  } else if (cmd == "unprotect" || cmd == "protect") {
    takes(0, 0);
    if (cmd == "protect")
      session_.sheet(sheetName_)->protect();
    else
      session_.sheet(sheetName_)->unprotect();
  } else if (cmd == "activate") {
    takes(1, 1);
    session_.sheet(f[1])->select();
  } else if (cmd == "select") {
    takes(1, 1);
    // Without a sheet name the address is on the active sheet, not on the one the last sheet line
    // named.
    const auto [sheet, address] = sheetAndAddress(f[1], "");
    auto s = sheet.empty() ? session_.application().active() : session_.sheet(sheet);
    if (!sheet.empty()) s->select();
    s->rangeAt(address)->select();
  } else if (cmd == "type") {
    takes(2, 2);
    const auto [sheet, address] = sheetAndAddress(f[1], session_.application().active()->name());
    // A refused entry only prints a line; the job goes on.
    if (!session_.typeInto(sheet, address, jobValue(f[2])))
      out_ << "refused: " << sheet << "!" << address << " is locked on a protected sheet\n";
  } else if (cmd == "answer") {
    takes(1, 2);
    if (n == 2)
      user.answerWhenAsked(f[2], wholeNumber(f[1]));
    else
      user.answer(wholeNumber(f[1]));
  } else if (cmd == "newfolder") {
    takes(1, 1);
    std::error_code ec;
    // A folder that already exists is no error here, so the command can be repeated.
    fs::create_directories(fullPath(f[1]), ec);
    if (ec || !fs::is_directory(fullPath(f[1]))) bad("cannot make the folder " + f[1]);
  } else if (cmd == "file" || cmd == "folder") {
    takes(1, 1);
    const fs::path path = fullPath(f[1]);
    if (cmd == "file") {
      // Checked now, so that a wrong path stops the job at this line and not at the later call
      // that asks for the file.
      if (!fs::is_regular_file(path)) bad("there is no file " + f[1]);
      user.chooseFile(utf8Text(path));
    } else {
      if (!fs::is_directory(path)) bad("there is no folder " + f[1]);
      user.chooseFolder(utf8Text(path));
    }
  } else if (cmd == "cancel") {
    takes(1, 1);
    if (f[1] == "file")
      user.cancelFileDialog();
    else if (f[1] == "folder")
      user.cancelFolderBrowser();
    else
      bad("cancel takes file or folder");
  } else if (cmd == "dialog") {
    takes(1, 1);
    // Only remembers which dialog the following lines mean; nothing is shown yet.
    const auto type = dialogObjectType(f[1]);
    if (!type) bad("the workbook has no dialog " + f[1]);
    dialogName_ = f[1];
    dialogType_ = *type;
  } else if (cmd == "open") {
    takes(0, 0);
    out_ << (raiseWorkbookOpen(session_) ? "opened" : "opened (no open handler ran)") << "\n";
  } else if (cmd == "macro") {
    takes(1, 1);
    if (!macroEntry(session_, f[1])) bad("the workbook has no macro " + f[1]);
    runMacro(session_, f[1]);
    out_ << "macro " << f[1] << "\n";
  } else if (cmd == "close") {
    takes(0, 0);
    closeWorkbook();
  } else if (cmd == "call") {
    takes(1, SIZE_MAX);
    std::vector<Value> args;
    // f[0] is the command and f[1] the entry, so the arguments start at f[2]. The printed call
    // shows them as the job wrote them, prefixes included.
    for (std::size_t i = 2; i < f.size(); ++i) args.push_back(jobValue(f[i]));
    call(f[1] + "(" + joined(f, 2) + ")", f[1], std::move(args), false);
  } else if (cmd == "new") {
    takes(2, 2);
    // The class name is kept beside the handle because later lines give only the object's name,
    // and entries are named by class.
    objects_[f[1]] = {session_.call(f[2] + ".Create"), f[2]};
  } else if (cmd == "set" || cmd == "member" || cmd == "release") {
    if (cmd == "set")
      takes(3, 3);
    else if (cmd == "member")
      takes(2, SIZE_MAX);
    else
      takes(1, 1);
    auto it = objects_.find(f[1]);
    if (it == objects_.end()) bad("there is no object " + f[1]);
    // Members are entries of the class that take the handle first. After "new g Gear", the line
    // "set g Z 20" calls Gear.Z.Let with the handle and 20, and "member g Z" calls Gear.Z with the
    // handle alone.
    const auto& [handle, cls] = it->second;
    if (cmd == "set") {
      session_.call(cls + "." + f[2] + ".Let", {handle, jobValue(f[3])});
    } else if (cmd == "member") {
      std::vector<Value> args{handle};
      for (std::size_t i = 3; i < f.size(); ++i) args.push_back(jobValue(f[i]));
      call(f[1] + "." + f[2] + "(" + joined(f, 3) + ")", cls + "." + f[2], std::move(args), true);
    } else {
      session_.call(cls + ".Release", {handle});
      // Comes last because handle and cls refer into this map entry. If the Release call throws,
      // the object keeps its name.
      objects_.erase(it);
    }
  } else if (cmd == "print") {
    takes(1, 1);
    const auto [sheet, address] = sheetAndAddress(f[1], sheetName_);
    out_ << sheet << "!" << address << " = " << resultText(session_.sheet(sheet)->range(address)->value())
         << "\n";
  } else if (cmd == "argument") {
    takes(1, 1);
    if (lastCall_.empty()) bad("no call came before it");
    const int k = wholeNumber(f[1]);
    // Arguments count from 1. After a call with two of them, 1 and 2 are accepted; after a call
    // with none, every number is refused.
    if (k < 1 || k > static_cast<int>(lastArgs_.size()))
      bad(lastCall_ + " was called with " + std::to_string(lastArgs_.size()) + " arguments");
    out_ << "argument " << k << " of " << lastCall_ << " = "
         << resultText(lastArgs_[static_cast<std::size_t>(k - 1)]) << "\n";
  } else if (cmd == "messages") {
    takes(0, 0);
    // The list is not cleared, unlike the debug lines below, so a second messages line prints the
    // same boxes again.
    for (const auto& box : user.messageBoxes())
      out_ << "message: " << box.prompt << " [buttons " << box.buttons
           << (box.title ? ", title " + *box.title : std::string(", no title")) << "]\n";
  } else if (cmd == "debug") {
    takes(0, 0);
    for (const auto& text : session_.debugLines()) out_ << "debug: " << text << "\n";
    session_.clearDebugLines();
  } else {
    bad("there is no command " + cmd);
  }
}

// Calls an entry with the arguments by reference, and keeps them for the
// argument lines; a member's object handle is not one of them.
void JobRunner::call(const std::string& shown, const std::string& entry, std::vector<Value> args,
                     bool member) {
  const Value result = session_.call(entry, args);
  out_ << shown << " = " << resultText(result) << "\n";
  // Keeps the part before the first parenthesis: "g.Z(3)" becomes "g.Z". If the call above throws,
  // the previous call and its arguments stay in place.
  lastCall_ = shown.substr(0, shown.find('('));
  lastArgs_.assign(args.begin() + (member ? 1 : 0), args.end());
}

void JobRunner::closeWorkbook() {
  // The host's before-close event: the library may set Cancel to keep the
  // workbook open; otherwise the workbook goes and the library is unbound.
  std::vector<Value> args{Value::boolean(false)};
  session_.call("handleBeforeClose", args);
  // Cancel goes in as False, which converts to 0 and lets the workbook close. Any nonzero number
  // left there keeps it open, and so does True; Empty counts as not cancelled.
  if (!args[0].isEmpty() && toDouble(args[0]) != 0) {
    out_ << "close: cancelled, the workbook stays open\n";
    return;
  }
  session_.unbind();
  closed_ = true;
  out_ << "close: the workbook is closed\n";
}

void JobRunner::dialogAction(const Line& line, const std::vector<std::string>& f) {
  const std::string& cmd = f[0];
  if (dialogName_.empty()) bad("no dialog line came before it");
  // The sizes include the command word: 1 for closebox, 2 for press, 3 for fill and pick.
  if (f.size() != (cmd == "closebox" ? 1u : cmd == "press" ? 2u : 3u))
    bad(cmd + (cmd == "closebox" ? " takes no fields"
               : cmd == "press"  ? " takes 1 field"
                                 : " takes 2 fields"));
  const std::string name = f.size() > 1 ? f[1] : "";
  const std::string text = f.size() > 2 ? f[2] : "";
  // Captures the name by value and looks the control up only when the action runs, because that
  // can be long after this method has returned, in a dialog that does not exist yet.
  auto control = [name](ScriptedForm& form) -> ScriptedControl& {
    if (!form.hasControl(name)) bad("dialog " + form.name() + " has no control " + name);
    return form.get(name);
  };
  Action action;
  if (cmd == "fill") {
    action = [control, name, text](ScriptedForm& form) {
      ScriptedControl& c = control(form);
      if (c.kind() != ControlKind::TextBox && c.kind() != ControlKind::ComboBox)
        bad(name + " is no text box or combo box");
      // The field goes in as text exactly as written; the prefixes and number reading of jobValue
      // do not apply here.
      c.userSets(Value::text(text));
    };
  } else if (cmd == "pick") {
    action = [control, name, text](ScriptedForm& form) {
      ScriptedControl& c = control(form);
      if (c.kind() != ControlKind::ComboBox && c.kind() != ControlKind::ListBox)
        bad(name + " is no combo box or list box");
      const auto& items = c.items();
      // The match is exact and the first of equal items wins. The items are read when the action
      // runs, so entries added while the dialog was being set up are found. The return leaves the
      // loop at once, since a change event could alter the list.
      for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return c.setListIndex(static_cast<int>(i));
      bad(name + " has no item " + text);
    };
  } else if (cmd == "press") {
    action = [control, name](ScriptedForm& form) {
      ScriptedControl& c = control(form);
      if (c.kind() != ControlKind::CommandButton && c.kind() != ControlKind::CheckBox &&
          c.kind() != ControlKind::OptionButton)
        bad(name + " is no button or box to press");
      c.click();
    };
  } else {
    action = [](ScriptedForm& form) { form.closeBox(); };
  }
  // A dialog still open from an earlier line is acted on now, and a failure there is thrown as
  // this line's own. Otherwise the action waits for the next showing.
  auto open = session_.form(dialogType_);
  if (open && open->isShown())
    action(*open);
  else
    pendingActions_.emplace_back(line, std::move(action));
}

// The dialog lines written before a call are what the user does in the
// dialog's next modal showing. A line that cannot act there closes the
// dialog and is reported once the call is back.
void JobRunner::flushDialogScript() {
  if (pendingActions_.empty()) return;
  // Empties the pending list while taking it, so each dialog line ends up in exactly one script.
  auto actions = std::exchange(pendingActions_, {});
  // Shared because the script sets it during a later showing and unusedDialogLines reads it at the
  // end of the job.
  auto ran = std::make_shared<bool>(false);
  scripts_.emplace_back(actions.front().first, ran);
  session_.user().inDialog(dialogType_, [failure = scriptFailure_, actions, ran](ScriptedForm& form) {
    *ran = true;
    for (const auto& [line, action] : actions) {
      // The failure is recorded instead of thrown, so it does not pass through the code that
      // showed the dialog. Unloading ends the showing, and the remaining actions are dropped.
      try {
        action(form);
      } catch (const std::exception& e) {
        *failure = std::make_pair(line, std::string(e.what()));
        form.unload();
        return;
      }
    }
  });
}

std::optional<Line> JobRunner::unusedDialogLines() {
  // Queues dialog lines at the very end of the job too. No command follows to show their dialog,
  // so they are reported as unused.
  flushDialogScript();
  for (const auto& [line, ran] : scripts_)
    if (!*ran) return line;
  return std::nullopt;
}

}  // namespace

namespace {

std::string dumpText(std::string s, const std::vector<std::string>& folders) {
  for (const auto& folder : folders) {
    // An empty search text matches at every position, so the loop below would never end.
    if (folder.empty()) continue;
    // The search goes on 8 characters further, the length of "<folder>", so inserted text is not
    // searched again. This has to happen before the backslashes are turned, while the text still
    // has the separators the folder names have.
    for (std::size_t at = s.find(folder); at != std::string::npos; at = s.find(folder, at + 8))
      s.replace(at, folder.size(), "<folder>");
  }
  std::string out;
  for (const char ch : s) {
    // Tabs and line breaks are escaped because the dump uses them to part fields and records; one
    // slash direction keeps paths alike across platforms.
    if (ch == '\\')
      out += '/';
    else if (ch == '\t')
      out += "\\t";
    else if (ch == '\r')
      out += "\\r";
    else if (ch == '\n')
      out += "\\n";
    else
      out += ch;
  }
  return out;
}

std::string exactNumber(double x) {
  char buffer[40];
  // 17 significant digits are enough to read back the same double: 0.1 prints as
  // 0.10000000000000001. The longest result, with sign and exponent, fits easily in 40 characters.
  std::snprintf(buffer, sizeof buffer, "%.17g", x);
  return buffer;
}

// The type name goes with the text so that values that look alike stay apart: a Double 5, a Long 5
// and the String 5 all have the text 5. A Date is given as its underlying number.
std::pair<const char*, std::string> dumpValue(const Value& v) {
  switch (v.type()) {
    case ValueType::Double:
      return {"Double", exactNumber(v.rawDouble())};
    case ValueType::Date:
      return {"Date", exactNumber(v.rawDouble())};
    case ValueType::Boolean:
      return {"Boolean", v.rawBool() ? "True" : "False"};
    case ValueType::Error:
      return {"Error", std::to_string(v.errorCode())};
    case ValueType::Integer:
      return {"Integer", std::to_string(v.rawInt())};
    case ValueType::Long:
      return {"Long", std::to_string(v.rawInt())};
    case ValueType::String:
      return {"String", v.rawText()};
    default:
      return {"Other", resultText(v)};
  }
}

}  // namespace

void dumpSession(Session& session, std::ostream& out) {
  // The folder as the workbook has it, and with the other separator.
  std::string folder = session.workbook().path();
  std::string swapped = folder;
  for (char& ch : swapped) ch = ch == '\\' ? '/' : ch == '/' ? '\\' : ch;
  const std::vector<std::string> folders = {folder, swapped};
  for (const auto& sheet : session.workbook().sheets()) {
    // Holds pointers to the values forEach hands out, so the sheet must not change until they are
    // written below.
    std::vector<std::pair<std::pair<int, int>, const Value*>> cells;
    sheet->values().forEach(CellRect{1, 1, kMaxRows, kMaxColumns}, [&](int row, int column, const Value& v) {
      if (!v.isEmpty()) cells.push_back({{row, column}, &v});
    });
    // Orders by row, then column (A1, B1, A2), so the dump does not depend on the order in which
    // forEach visits cells.
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, v] : cells) {
      const auto [type, text] = dumpValue(*v);
      out << "cell\t" << dumpText(sheet->name(), folders) << "\t" << columnLetters(at.second) << at.first
          << "\t" << type << "\t" << dumpText(text, folders) << "\n";
    }
  }
  for (const auto& box : session.user().messageBoxes())
    out << "message\t" << dumpText(box.prompt, folders) << "\t" << box.buttons << "\t"
        << (box.title ? dumpText(*box.title, folders) : std::string("(default)")) << "\t" << box.answer
        << "\n";
  for (const auto& line : session.debugHistory()) out << "debug\t" << dumpText(line, folders) << "\n";
}

int runJob(Session& session, std::istream& job, const std::string& jobName, std::ostream& out,
           std::ostream& err) {
  JobRunner runner(session, out);
  auto stop = [&](const Line& line, const std::string& why) {
    // Flushed first, so that results printed before the failure appear ahead of the message when
    // both streams go to one place.
    out.flush();
    err << "velcalc: " << jobName << ":" << line.number << ": " << line.text << ": " << why << "\n";
    return 1;
  };
  std::string text;
  int number = 0;
  while (std::getline(job, text)) {
    // Counts every line, blank ones and comments too, so the number in a message matches the job
    // file.
    const Line line{++number, trimmed(text)};
    try {
      const auto f = fields(text);
      if (!f.empty()) runner.run(line, f);
    } catch (const std::exception& e) {
      return stop(line, e.what());
    } catch (...) {
      return stop(line, "the run stopped");
    }
    if (auto failure = runner.takeScriptFailure()) return stop(failure->first, failure->second);
  }
  // A dialog script that never ran fails the job, even when every other line succeeded.
  if (auto unused = runner.unusedDialogLines())
    return stop(*unused, "the dialog was not shown for this line");
  return 0;
}

}  // namespace vel::hostsim
