// Order checks on the stand-in host's call log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostsim/call_log.h"

namespace vel::testing {

// Each of `lines` is in the log, after the one before it.
inline void expectInOrder(const hostsim::CallLog& log, const std::vector<std::string>& lines) {
  int at = -1;
  for (const auto& l : lines) {
    const int next = log.indexOf(l, at + 1);
    EXPECT_GT(next, at) << l;
    if (next >= 0) at = next;
  }
}

}  // namespace vel::testing
