// velcalc: loads the library of this build, binds a stand-in workbook and
// calls entries on it.
//
//   velcalc call ENTRY ARG...                      a function entry; prints its result
//   velcalc call Class.Member [--set Prop=Value]... ARG...
//                                                  creates the object, sets properties,
//                                                  calls the member, releases the object
//   velcalc run JOB                                runs a job file (see below)
//   velcalc list                                   lists the entry table
//
// Options before the command: --library PATH (another build of the library).
//
// An argument that reads as a decimal number is passed as a Double, any other
// as a text; prefix "text:" passes a number-looking text as a text.
//
// Job files: one command a line; "#" starts a comment; fields are separated
// by blanks; a field with blanks can be written in double quotes.
//   sheet NAME                   the sheet the following cell lines use
//   cell ADDRESS VALUE           writes a value (typed input) into the sheet
//   answer N                     scripts the next message-box answer (1 OK, 6 Yes, 7 No, 2 Cancel)
//   call ENTRY ARG...            calls an entry; prints "ENTRY(ARGS) = RESULT"
//   new NAME CLASS               creates a class object under NAME
//   set NAME PROPERTY VALUE      sets a property of it
//   member NAME MEMBER ARG...    calls a member of it; prints the result
//   release NAME                 releases it
//   unprotect / protect          unprotects or protects the current sheet, as the user can
//   print ADDRESS                prints the cells of the current sheet (SHEET!ADDRESS for another)
//   messages                     prints the message boxes shown so far
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/runtime/convert.h"
#include "hostsim/hostsim.h"

#ifndef VELCALC_LIBRARY_PATH
#define VELCALC_LIBRARY_PATH "velcalc64.so"
#endif

namespace {

using vel::Value;
using vel::ValueType;
using vel::hostsim::Session;

Value argumentValue(const std::string& text) {
  if (text.rfind("text:", 0) == 0) return Value::text(text.substr(5));
  if (auto n = vel::parseNumber(text)) return Value::number(*n);
  return Value::text(text);
}

std::string resultText(const Value& v) {
  switch (v.type()) {
    case ValueType::Empty:
      return "(Empty)";
    case ValueType::Null:
      return "(Null)";
    case ValueType::Error:
      return v.errorCode() == vel::kErrorValue ? "#VALUE!" : "#ERROR " + std::to_string(v.errorCode());
    case ValueType::Double:
      // A plain-Double member answers a failure with NaN.
      if (std::isnan(v.rawDouble())) return "#VALUE!";
      return vel::numberText(v.rawDouble());
    case ValueType::Integer:
      return std::to_string(v.rawInt()) + " (Integer)";
    case ValueType::Object:
      return "(Object)";
    case ValueType::Array: {
      const vel::Array2D& a = *v.rawArray();
      std::ostringstream out;
      out << "(Array " << a.lower1() << " To " << a.upper1() << ", " << a.lower2() << " To " << a.upper2() << ")";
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
      return vel::toText(v);
  }
}

std::string joined(const std::vector<std::string>& parts, std::size_t from) {
  std::string s;
  for (std::size_t i = from; i < parts.size(); ++i) s += (i > from ? ", " : "") + parts[i];
  return s;
}

// Calls Class.Member on a fresh object with the given property settings.
Value callMember(Session& session, const std::string& entry, const std::vector<std::pair<std::string, std::string>>& sets,
                 const std::vector<std::string>& args) {
  const std::string className = entry.substr(0, entry.find('.'));
  Value handle = session.call(className + ".Create");
  for (const auto& [prop, value] : sets) session.call(className + "." + prop + ".Let", {handle, argumentValue(value)});
  std::vector<Value> in{handle};
  for (const auto& a : args) in.push_back(argumentValue(a));
  Value result = session.call(entry, in);
  session.call(className + ".Release", {handle});
  return result;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    std::string f;
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') f += line[i++];
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') f += line[i++];
    }
    out.push_back(f);
  }
  return out;
}

int runJob(Session& session, const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "velcalc: cannot read " << path << "\n";
    return 2;
  }
  std::string sheetName = "ホブ創成図";
  std::map<std::string, Value> objects;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    const auto f = fields(line);
    if (f.empty()) continue;
    const std::string& cmd = f[0];
    auto need = [&](std::size_t n) {
      if (f.size() < n) throw std::runtime_error("line " + std::to_string(lineNo) + ": too few fields");
    };
    if (cmd == "sheet") {
      need(2);
      sheetName = f[1];
    } else if (cmd == "cell") {
      need(3);
      session.sheet(sheetName)->range(f[1])->setValue(argumentValue(f[2]));
    } else if (cmd == "unprotect") {
      session.sheet(sheetName)->unprotect();
    } else if (cmd == "protect") {
      session.sheet(sheetName)->protect();
    } else if (cmd == "answer") {
      need(2);
      session.user().answer(std::stoi(f[1]));
    } else if (cmd == "call") {
      need(2);
      std::vector<Value> args;
      for (std::size_t i = 2; i < f.size(); ++i) args.push_back(argumentValue(f[i]));
      std::cout << f[1] << "(" << joined(f, 2) << ") = " << resultText(session.call(f[1], args)) << "\n";
    } else if (cmd == "new") {
      need(3);
      objects[f[1]] = session.call(f[2] + ".Create");
      objects[f[1] + ".class"] = Value::text(f[2]);
    } else if (cmd == "set" || cmd == "member" || cmd == "release") {
      need(2);
      auto it = objects.find(f[1]);
      if (it == objects.end()) throw std::runtime_error("line " + std::to_string(lineNo) + ": no object " + f[1]);
      const std::string cls = vel::toText(objects[f[1] + ".class"]);
      if (cmd == "set") {
        need(4);
        session.call(cls + "." + f[2] + ".Let", {it->second, argumentValue(f[3])});
      } else if (cmd == "member") {
        need(3);
        std::vector<Value> args{it->second};
        for (std::size_t i = 3; i < f.size(); ++i) args.push_back(argumentValue(f[i]));
        std::cout << f[1] << "." << f[2] << "(" << joined(f, 3) << ") = " << resultText(session.call(cls + "." + f[2], args))
                  << "\n";
      } else {
        session.call(cls + ".Release", {it->second});
        objects.erase(f[1]);
      }
    } else if (cmd == "print") {
      need(2);
      std::string sheet = sheetName, address = f[1];
      if (auto bang = address.find('!'); bang != std::string::npos) {
        sheet = address.substr(0, bang);
        address = address.substr(bang + 1);
      }
      std::cout << sheet << "!" << address << " = " << resultText(session.sheet(sheet)->range(address)->value()) << "\n";
    } else if (cmd == "messages") {
      for (const auto& box : session.user().messageBoxes())
        std::cout << "message: " << box.prompt << " [buttons " << box.buttons
                  << (box.title ? ", title " + *box.title : std::string(", no title")) << "]\n";
    } else {
      throw std::runtime_error("line " + std::to_string(lineNo) + ": unknown command " + cmd);
    }
  }
  return 0;
}

int usage() {
  std::cerr << "usage: velcalc [--library PATH] call ENTRY [--set Prop=Value]... ARG...\n"
               "       velcalc [--library PATH] run JOB\n"
               "       velcalc [--library PATH] list\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string library = VELCALC_LIBRARY_PATH;
  if (args.size() >= 2 && args[0] == "--library") {
    library = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return usage();
  try {
    vel::hostsim::LoadedLibrary lib(library);
    if (args[0] == "list") {
      auto count = reinterpret_cast<int32_t (*)()>(lib.symbol("velEntryCount"));
      auto name = reinterpret_cast<const char* (*)(int32_t)>(lib.symbol("velEntryName"));
      for (int32_t i = 0; i < count(); ++i) std::cout << name(i) << "\n";
      return 0;
    }
    Session session(lib.resolver());
    session.bind();
    int rc = 0;
    if (args[0] == "call" && args.size() >= 2) {
      const std::string entry = args[1];
      std::vector<std::pair<std::string, std::string>> sets;
      std::vector<std::string> rest;
      for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--set" && i + 1 < args.size()) {
          const std::string& s = args[++i];
          const auto eq = s.find('=');
          if (eq == std::string::npos) return usage();
          sets.emplace_back(s.substr(0, eq), s.substr(eq + 1));
        } else {
          rest.push_back(args[i]);
        }
      }
      Value result;
      if (entry.find('.') != std::string::npos) {
        result = callMember(session, entry, sets, rest);
      } else {
        std::vector<Value> in;
        for (const auto& a : rest) in.push_back(argumentValue(a));
        result = session.call(entry, in);
      }
      std::cout << resultText(result) << "\n";
    } else if (args[0] == "run" && args.size() == 2) {
      rc = runJob(session, args[1]);
    } else {
      rc = usage();
    }
    for (const auto& what : session.user().unexpected()) std::cerr << "velcalc: unexpected: " << what << "\n";
    session.tearDown();
    return rc;
  } catch (const std::exception& e) {
    std::cerr << "velcalc: " << e.what() << "\n";
    return 1;
  }
}
