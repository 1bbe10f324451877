// The message a procedure or event handler shows when its work fails.
#pragma once

#include <string>

namespace vel::testing {

inline constexpr const char* kFailureNotice = "エラーが発生したため、処理を中止しました。";

inline bool isFailureNotice(const std::string& prompt) { return prompt.rfind(kFailureNotice, 0) == 0; }

// How many of the message boxes shown are failure notices.
template <class Boxes>
int failureNoticesIn(const Boxes& boxes) {
  int n = 0;
  for (const auto& b : boxes) n += isFailureNotice(b.prompt) ? 1 : 0;
  return n;
}

}  // namespace vel::testing
