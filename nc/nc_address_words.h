// NC address words: the number text that follows an address letter in one
// NC block (G01, X12.5, O1234), with comments in parentheses skipped.
//
// A comment runs from "(" to the next ")" (no nesting; an open "(" comments
// out the rest of the block). A word is the letter, compared exactly, directly
// followed by a digit, ".", "-" or "+", and then digits or "." only. Letters
// and characters are whole characters of the text (UTF-8 code points), so a
// letter argument of more than one character never matches.
#pragma once

#include <optional>
#include <string>

#include "host/runtime/value.h"

namespace vel::nc {

// The last word's number text outside comments, or nothing.
std::optional<std::string> lastNcWord(const std::string& block, const std::string& letter);

// By mode: "value" and "string" give the word text (the empty text when none);
// "G0123" gives the last word as a number when it lies in 0..3, else the empty
// text, and warns when more than one positioning word was seen; any other
// mode is a number filter on the first word: "skip" when its value equals the
// mode's, the empty text when there is no word, Empty otherwise. A word or mode
// that is no complete number fails in the modes that need its value.
Value extractNcWord(const std::string& block, const std::string& letter, const std::string& mode);
Value getNcWordValue(const std::string& block, const std::string& letter);
Value getNcWordText(const std::string& block, const std::string& letter);

// The "value" form, with Empty instead of the empty text when there is no word.
Value getAddressValue(const std::string& text, const std::string& letter);

}  // namespace vel::nc
