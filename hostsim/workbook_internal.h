// Small helpers shared by the host object sources (range, list object,
// worksheet, window, worksheet functions, application, workbook); not part
// of the stand-in's interface.
#pragma once

#include <functional>
#include <string>

#include "host/runtime/failure.h"
#include "hostsim/cells.h"

namespace vel::hostsim {

[[noreturn]] inline void hostFail(const std::string& what) { fail(ErrorNumber::HostCall, what); }

inline std::string boolText(bool b) { return b ? "True" : "False"; }

inline void forEachCell(const CellRect& r, const std::function<void(int, int)>& fn) {
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) fn(row, col);
}

}  // namespace vel::hostsim
