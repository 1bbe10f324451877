// NC address-word scanner and its worksheet-function forms.
#include "nc/nc_address_words.h"

#include <vector>

#include "host/model/model.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"

namespace vel::nc {

namespace {

// The text split into characters (UTF-8 code points). A stray continuation
// byte stands as a character of its own, so no input is rejected.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = 1;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    std::size_t j = i + 1;
    while (j < text.size() && j < i + n && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) ++j;
    out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

bool isDigit(const std::string& c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }
bool startsNumber(const std::string& c) { return isDigit(c) || c == "." || c == "-" || c == "+"; }
bool continuesNumber(const std::string& c) { return isDigit(c) || c == "."; }

// The number value of a word or a mode text, by the runtime's conversion.
double wordValue(const std::string& text) { return toDouble(Value::text(text)); }

// Calls `onWord` for each word outside comments in block order; the scan
// stops when it returns false.
template <class F>
void scanWords(const std::string& block, const std::string& letter, F onWord) {
  const auto chars = characters(block);
  const auto letterChars = characters(letter);
  if (letterChars.size() != 1) {
    // Only the comment state would change; no word can match.
    return;
  }
  bool inComment = false;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const std::string& c = chars[i];
    if (c == "(") inComment = true;
    if (c == ")") inComment = false;
    if (inComment || c != letter) continue;
    if (i + 1 >= chars.size() || !startsNumber(chars[i + 1])) continue;
    std::string word = chars[i + 1];
    for (std::size_t k = i + 2; k < chars.size() && continuesNumber(chars[k]); ++k) word += chars[k];
    // The number's characters are scanned again from i + 1, as they may match
    // a letter such as "-" or ".".
    if (!onWord(word)) return;
  }
}

}  // namespace

std::optional<std::string> lastNcWord(const std::string& block, const std::string& letter) {
  std::optional<std::string> last;
  scanWords(block, letter, [&](const std::string& w) {
    last = w;
    return true;
  });
  return last;
}

Value extractNcWord(const std::string& block, const std::string& letter, const std::string& mode) {
  if (mode == "value" || mode == "string") return Value::text(lastNcWord(block, letter).value_or(""));

  if (mode == "G0123") {
    bool found = false;
    int count = 0;
    Value result = Value::text("");
    scanWords(block, letter, [&](const std::string& w) {
      found = true;
      const double v = wordValue(w);
      if (v >= 0 && v <= 3) {
        ++count;
        result = Value::number(v);
      } else {
        result = Value::text("");
      }
      return true;
    });
    if (!found) return Value::text("");
    if (count > 1) msgBox("位置決めのGコードが重複しています");
    return result;
  }

  // A number filter: only the first word counts.
  std::optional<std::string> first;
  scanWords(block, letter, [&](const std::string& w) {
    first = w;
    return false;
  });
  if (!first) return Value::text("");
  if (wordValue(*first) == wordValue(mode)) return Value::text("skip");
  return Value::empty();
}

Value getNcWordValue(const std::string& block, const std::string& letter) {
  return extractNcWord(block, letter, "value");
}

Value getNcWordText(const std::string& block, const std::string& letter) {
  return extractNcWord(block, letter, "string");
}

Value getAddressValue(const std::string& text, const std::string& letter) {
  auto word = lastNcWord(text, letter);
  return word ? Value::text(*word) : Value::empty();
}

}  // namespace vel::nc
