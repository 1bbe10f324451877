// velcalc: loads the library of this build, binds a stand-in workbook and
// calls entries on it.
//
//   velcalc call ENTRY ARG...                      a function entry; prints its result
//   velcalc call Class.Member [--set Prop=Value]... ARG...
//                                                  creates the object, sets properties,
//                                                  calls the member, releases the object
//   velcalc run [--count-calls] [--dump-cells FILE] JOB
//                                                  runs a job file (see below); with
//                                                  --count-calls, prints the host calls
//                                                  the library made in it, by member, to
//                                                  the error stream; with --dump-cells,
//                                                  then writes every non-empty cell,
//                                                  message box and debug line to FILE
//                                                  (see dumpSession in hostsim/job.h),
//                                                  to compare two runs
//   velcalc list                                   lists the entry table
//   velcalc declarations                           prints the macro-language module that binds
//                                                  the workbook to the Windows DLLs; use it as
//                                                  `velcalc declarations > velcalc.bas`
//   velcalc declarations ThisWorkbook              prints the code of the workbook's ThisWorkbook
//   velcalc declarations forms                     prints the code modules of the workbook's
//                                                  forms and of its sheet with a button, each
//                                                  part headed by the module it goes in
//
// Options before the command: --library PATH (another build of the library).
//
// An argument that reads as a decimal number is passed as a Double, any other
// as a text; prefix "text:" passes a number-looking text as a text, prefix
// "path:" a path relative to the current folder as its full path.
//
// Job files: one command a line; the commands are described in hostsim/job.h.
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/declarations.h"
#include "hostsim/hostsim.h"
#include "hostsim/paths.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <windows.h>

#include "host/runtime/utf16.h"
#endif

#ifndef VELCALC_LIBRARY_PATH
#define VELCALC_LIBRARY_PATH "velcalc64.so"
#endif

namespace {

using vel::Value;
using vel::hostsim::jobValue;
using vel::hostsim::resultText;
using vel::hostsim::Session;

// Calls Class.Member on a fresh object with the given property settings.
Value callMember(Session& session, const std::string& entry,
                 const std::vector<std::pair<std::string, std::string>>& sets,
                 const std::vector<std::string>& args) {
  const std::string className = entry.substr(0, entry.find('.'));
  Value handle = session.call(className + ".Create");
  for (const auto& [prop, value] : sets)
    session.call(className + "." + prop + ".Let", {handle, jobValue(value)});
  std::vector<Value> in{handle};
  for (const auto& a : args) in.push_back(jobValue(a));
  Value result = session.call(entry, in);
  session.call(className + ".Release", {handle});
  return result;
}

// The command line as UTF-8 texts (on Windows from its UTF-16 form, since
// the narrow one is in the ANSI code page).
std::vector<std::string> commandLine(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  for (int i = 1; wide && i < count; ++i)
    out.push_back(vel::utf16ToUtf8(reinterpret_cast<const char16_t*>(wide[i])));
  if (wide) LocalFree(wide);
  return out;
#else
  return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

int usage() {
  std::cerr << "usage: velcalc [--library PATH] call ENTRY [--set Prop=Value]... ARG...\n"
               "       velcalc [--library PATH] run [--count-calls] [--dump-cells FILE] JOB\n"
               "       velcalc [--library PATH] list\n"
               "       velcalc [--library PATH] declarations [ThisWorkbook | forms]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The output is UTF-8 with the job's own line ends, byte for byte as on
  // every other system: no CR added before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::vector<std::string> args;
  try {
    args = commandLine(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "velcalc: " << e.what() << "\n";
    return 2;
  }
  std::string library = VELCALC_LIBRARY_PATH;
  if (args.size() >= 2 && args[0] == "--library") {
    library = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return usage();
  try {
    vel::hostsim::LoadedLibrary lib(library);
    if (args[0] == "list") {
      auto count = reinterpret_cast<int32_t(VEL_CALL*)()>(lib.symbol("velEntryCount"));
      auto name = reinterpret_cast<const char*(VEL_CALL*)(int32_t)>(lib.symbol("velEntryName"));
      if (!count || !name) {
        std::cerr << "velcalc: " << library << " has no entry table\n";
        return 1;
      }
      // Each entry with its parameters where its row declares them.
      for (int32_t i = 0; i < count(); ++i) {
        const std::optional<std::string> params = lib.parameters(name(i));
        std::cout << name(i) << (params ? "(" + *params + ")" : "") << "\n";
      }
      return 0;
    }
    if (args[0] == "declarations" && args.size() <= 2) {
      const std::string part = args.size() == 2 ? args[1] : "";
      if (part == "ThisWorkbook")
        std::cout << vel::hostsim::thisWorkbookCode();
      else if (part == "forms")
        std::cout << vel::hostsim::formsCode(vel::hostsim::readEntryTable(lib));
      else if (part.empty())
        std::cout << vel::hostsim::declarationsModule(vel::hostsim::readEntryTable(lib));
      else
        return usage();
      return std::cout.flush() ? 0 : 1;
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
        for (const auto& a : rest) in.push_back(jobValue(a));
        result = session.call(entry, in);
      }
      std::cout << resultText(result) << "\n";
    } else if (args[0] == "run" && args.size() >= 2) {
      bool countCalls = false;
      std::string dumpFile;
      std::size_t i = 1;
      for (; i + 1 < args.size(); ++i) {
        if (args[i] == "--count-calls") {
          countCalls = true;
        } else if (args[i] == "--dump-cells" && i + 2 < args.size()) {
          dumpFile = args[++i];
        } else {
          break;
        }
      }
      if (i + 1 != args.size()) return usage();
      const std::string& jobName = args.back();
      std::ifstream job(vel::hostsim::utf8Path(jobName));
      if (!job) {
        std::cerr << "velcalc: cannot read " << jobName << "\n";
        rc = 2;
      } else {
        vel::hostsim::resetCallCounts();
        rc = vel::hostsim::runJob(session, job, jobName, std::cout, std::cerr);
        if (countCalls) {
          std::cout.flush();
          std::cerr << "velcalc: host calls of " << jobName << ":\n"
                    << vel::hostsim::callCountTable(vel::hostsim::callCounts());
        }
        if (!dumpFile.empty()) {
          std::ofstream dump(vel::hostsim::utf8Path(dumpFile), std::ios::binary);
          vel::hostsim::dumpSession(session, dump);
          if (!dump) {
            std::cerr << "velcalc: cannot write " << dumpFile << "\n";
            rc = 2;
          }
        }
      }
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
