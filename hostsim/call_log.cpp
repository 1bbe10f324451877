/*
 * Searches the recorded call lines and renders a Value as the short text such lines carry. Each
 * search is a linear scan in the order the lines were added, and the list searches return copies,
 * so their results stay valid after the log grows or is cleared. valueText uses no log state.
 */
#include "hostsim/call_log.h"

#include "host/runtime/convert.h"

namespace vel::hostsim {

std::vector<std::string> CallLog::containing(std::string_view needle) const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.find(needle) != std::string::npos) out.push_back(l);
  return out;
}

std::vector<std::string> CallLog::startingWith(std::string_view prefix) const {
  std::vector<std::string> out;
  // substr stops at the line's end, so a line shorter than the prefix compares unequal.
  for (const auto& l : lines_)
    if (std::string_view(l).substr(0, prefix.size()) == prefix) out.push_back(l);
  return out;
}

bool CallLog::contains(std::string_view line) const { return indexOf(line) >= 0; }

int CallLog::indexOf(std::string_view line, int from) const {
  // A negative start becomes 0 before the cast; cast directly, -1 would turn into a huge index and
  // nothing would be found.
  for (std::size_t i = from < 0 ? 0 : static_cast<std::size_t>(from); i < lines_.size(); ++i)
    if (lines_[i] == line) return static_cast<int>(i);
  return -1;
}

std::string valueText(const Value& v) {
  switch (v.type()) {
    case ValueType::Empty:
      return "Empty";
    case ValueType::Null:
      return "Null";
    // The numeric types share one rendering, so the log does not tell a Long from a Double of
    // equal value.
    case ValueType::Integer:
    case ValueType::Long:
    case ValueType::Double:
      return numberText(v.rawDouble());
    case ValueType::Date:
      return "#" + dateText(v.rawDouble()) + "#";
    case ValueType::Boolean:
      return v.rawBool() ? "True" : "False";
    case ValueType::Error:
      return "Error " + std::to_string(v.errorCode());
    case ValueType::String: {
      std::string s = "\"";
      for (char ch : v.rawText()) {
        // Line breaks are escaped so that a logged text stays on one line.
        if (ch == '\r') s += "\\r";
        else if (ch == '\n') s += "\\n";
        else s += ch;
      }
      return s + "\"";
    }
    case ValueType::Array:
      return "<array " + std::to_string(v.rawArray()->rows()) + "x" + std::to_string(v.rawArray()->columns()) + ">";
    case ValueType::Object:
      return "<object>";
  }
  return "?";
}

}  // namespace vel::hostsim
