// What a run costs in host calls: every object-model call the library makes
// of the stand-in host, reads included, counted by member ("Range.Value get",
// "Worksheet.Cells", ...). On the real host each of them is one late-bound
// Automation call, which is what a job's time goes to there.
//
// Only the library's calls count: those made while an entry of the library
// runs (LibraryEntryScope) and not from inside another member of the stand-in
// (a member that calls another member of the stand-in is one call). The
// set-up and assertions of a job or a test, and the stand-in's own work, do
// not count.
//
// Range.Value reads and writes of a single cell are also looked at in order:
// a run of them on adjacent cells of one row or one column, one after another
// in the same direction, could have been one block read (write) of the run's
// range, so a run of n cells saves n - 1 calls. Reads and writes are two
// separate sequences; any other Value read (write) ends a read (write) run.
// This is what a block call could save at the most: whether it gives the same
// cells and the same change events is for the code that makes the calls.
//
// The counter is one per process (the stand-in runs on one thread).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "hostsim/cells.h"

namespace vel::hostsim {

// One member of the object model; the VEL_HOST_CALL sites register theirs.
struct CallSite {
  explicit CallSite(const char* member);
  const char* member;
  long long calls = 0;
};

struct CallCounts {
  std::vector<std::pair<std::string, long long>> members;  // the members called, most called first
  long long total = 0;
  long long singleCellReads = 0, singleCellWrites = 0;
  // Single-cell reads (writes) a block read (write) of each run would replace.
  long long replaceableReads = 0, replaceableWrites = 0;

  // The calls of one member; 0 when it was not called.
  long long of(const std::string& member) const;
};

// Sets every count to zero.
void resetCallCounts();
CallCounts callCounts();
// A table of the counts, one member a line, then the Value figures.
std::string callCountTable(const CallCounts& counts);

namespace detail {
struct CountState {
  int entryDepth = 0;   // entries of the library running
  int memberDepth = 0;  // members of the stand-in running inside the innermost entry
};
inline CountState countState;
}  // namespace detail

// One member call, for as long as the member runs.
class CountedCall {
 public:
  explicit CountedCall(CallSite& site) noexcept
      : counted_(detail::countState.entryDepth > 0 && detail::countState.memberDepth == 0) {
    if (counted_) ++site.calls;
    ++detail::countState.memberDepth;
  }
  ~CountedCall() { --detail::countState.memberDepth; }
  CountedCall(const CountedCall&) = delete;
  CountedCall& operator=(const CountedCall&) = delete;

  bool counted() const { return counted_; }
  // A Range.Value read / write of these cells (single-cell runs).
  void valueRead(const void* sheet, const std::vector<CellRect>& areas) const;
  void valueWritten(const void* sheet, const std::vector<CellRect>& areas) const;

 private:
  bool counted_;
};

// An entry of the library runs: the members it calls count, even when the
// entry itself runs inside a member (a change handler inside a value write).
class LibraryEntryScope {
 public:
  LibraryEntryScope() noexcept : outerMembers_(detail::countState.memberDepth) {
    ++detail::countState.entryDepth;
    detail::countState.memberDepth = 0;
  }
  ~LibraryEntryScope() {
    --detail::countState.entryDepth;
    detail::countState.memberDepth = outerMembers_;
  }
  LibraryEntryScope(const LibraryEntryScope&) = delete;
  LibraryEntryScope& operator=(const LibraryEntryScope&) = delete;

 private:
  int outerMembers_;
};

}  // namespace vel::hostsim

// At the top of a member of the stand-in: counts the call as `member`.
#define VEL_HOST_CALL(member)                           \
  static ::vel::hostsim::CallSite velCallSite_{member}; \
  const ::vel::hostsim::CountedCall velCountedCall_ { velCallSite_ }
