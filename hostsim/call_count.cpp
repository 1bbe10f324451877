/*
 * Turns the counts kept at the call sites into a ranked summary, and estimates how many
 * single-cell value calls block calls could replace. Sites enter a process-wide list when
 * constructed, and CountedCall raises their numbers directly. Counted value reads and writes each
 * feed their own CellRuns. callCounts only reads this state, so it can be called repeatedly
 * between resets.
 */
#include "hostsim/call_count.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace vel::hostsim {

namespace {

// Single-cell Value calls in order, as runs of adjacent cells.
class CellRuns {
 public:
  // Reading A1, A2, A3, B3 gives four singles and two saved: A2 and A3 extend the run, then B3
  // changes direction and starts a new one.
  void note(const void* sheet, const std::vector<CellRect>& areas) {
    const bool single = areas.size() == 1 && areas.front().rows() == 1 && areas.front().columns() == 1;
    if (!single) {
      length_ = 0;
      return;
    }
    ++singles_;
    const int row = areas.front().top, column = areas.front().left;
    const int dRow = row - row_, dColumn = column - column_;
    // The distance must be exactly 1, which excludes a repeated cell (0) and a diagonal step (2).
    const bool adjacent = std::abs(dRow) + std::abs(dColumn) == 1;
    // A run of one cell has no direction yet; its second cell sets it.
    const bool sameWay = length_ == 1 || (dRow == dRow_ && dColumn == dColumn_);
    if (length_ > 0 && sheet == sheet_ && adjacent && sameWay) {
      ++length_;
      ++saved_;
      dRow_ = dRow, dColumn_ = dColumn;
    } else {
      length_ = 1;
      sheet_ = sheet;
    }
    row_ = row, column_ = column;
  }
  void reset() { *this = CellRuns(); }
  long long singles() const { return singles_; }
  long long saved() const { return saved_; }

 private:
  const void* sheet_ = nullptr;
  int row_ = 0, column_ = 0, dRow_ = 0, dColumn_ = 0;
  long long length_ = 0;  // cells of the current run; 0: none
  long long singles_ = 0, saved_ = 0;
};

// A function-local static, so the list exists whenever the first site registers.
std::vector<CallSite*>& sites() {
  static std::vector<CallSite*> all;
  return all;
}
CellRuns reads, writes;

}  // namespace

long long CallCounts::of(const std::string& member) const {
  for (const auto& [m, n] : members)
    if (m == member) return n;
  return 0;
}

// The list keeps this object's address, so a site must stay in place for as long as counts are
// taken.
CallSite::CallSite(const char* name) : member(name) { sites().push_back(this); }

void CountedCall::valueRead(const void* sheet, const std::vector<CellRect>& areas) const {
  if (counted_) reads.note(sheet, areas);
}

void CountedCall::valueWritten(const void* sheet, const std::vector<CellRect>& areas) const {
  if (counted_) writes.note(sheet, areas);
}

void resetCallCounts() {
  // Sites are zeroed, not removed: a static site registers once and would otherwise be lost to
  // later counts.
  for (CallSite* s : sites()) s->calls = 0;
  reads.reset();
  writes.reset();
}

CallCounts callCounts() {
  CallCounts c;
  // A member may have several sites (overloads); the table has one line a member.
  std::map<std::string, long long> byMember;
  for (const CallSite* s : sites())
    if (s->calls > 0) byMember[s->member] += s->calls;
  for (const auto& [member, n] : byMember) {
    c.members.emplace_back(member, n);
    c.total += n;
  }
  // The map delivers members by name and the stable sort keeps that order among equal counts.
  std::stable_sort(c.members.begin(), c.members.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  c.singleCellReads = reads.singles();
  c.singleCellWrites = writes.singles();
  c.replaceableReads = reads.saved();
  c.replaceableWrites = writes.saved();
  return c;
}

std::string callCountTable(const CallCounts& c) {
  std::string out;
  auto line = [&](const std::string& what, long long n) {
    char buf[32];
    // Only the number goes through the buffer, so a long member name is never cut.
    std::snprintf(buf, sizeof buf, "%10lld  ", n);
    out += buf + what + "\n";
  };
  for (const auto& [member, n] : c.members) line(member, n);
  line("host calls in all", c.total);
  line("single-cell Range.Value reads", c.singleCellReads);
  line("  of them a block read would replace", c.replaceableReads);
  line("single-cell Range.Value writes", c.singleCellWrites);
  line("  of them a block write would replace", c.replaceableWrites);
  return out;
}

}  // namespace vel::hostsim
