// PointList: the format in which every point list travels from the member
// that makes it to the result sheet a chart reads.
//
// A 2-D host array of n rows and 2 columns, either 0-based (rows 0..n-1,
// columns 0..1) or 1-based (rows 1..n, columns 1..2). Each row is a point
// (x, y) in mm, or a gap row of two Empty elements that breaks the chart
// line. Producers that collect points in a fixed buffer use PointBuffer,
// which fails instead of writing past its end.
#pragma once

#include <vector>

#include "host/runtime/value.h"

namespace vel::gear {

class PointList {
 public:
  PointList() = default;
  // n rows from `base` (0 or 1); every row starts as a gap.
  PointList(int rows, int base) : array_(base, base + rows - 1, base, base + 1) {}
  static PointList zeroBased(int rows) { return PointList(rows, 0); }
  static PointList oneBased(int rows) { return PointList(rows, 1); }

  int base() const { return array_.lower1(); }
  int rows() const { return array_.rows(); }
  int upperRow() const { return array_.upper1(); }

  // Row `row` counted in the list's own bounds.
  void setPoint(int row, double x, double y) { setRow(row, Value::number(x), Value::number(y)); }
  void setRow(int row, Value x, Value y) {
    array_.at(row, base()) = std::move(x);
    array_.at(row, base() + 1) = std::move(y);
  }
  void setGap(int row) { setRow(row, Value(), Value()); }
  const Value& x(int row) const { return array_.at(row, base()); }
  const Value& y(int row) const { return array_.at(row, base() + 1); }
  bool isGap(int row) const { return x(row).isEmpty() && y(row).isEmpty(); }

  // The last sheet row of a block written from first row r0: exactly as many
  // rows as the list has.
  int lastSheetRow(int firstRow) const { return firstRow + rows() - 1; }

  const Array2D& array() const { return array_; }
  Value toValue() const { return Value(array_); }

 private:
  Array2D array_{0, -1, 0, 1};
};

// A fixed-size buffer of points numbered 0..capacity-1, all gaps at first.
// An index beyond the buffer is a failure of the work. Storage grows only
// as far as points are written, so a large buffer costs nothing up front.
class PointBuffer {
 public:
  explicit PointBuffer(int capacity) : capacity_(capacity) {}
  int capacity() const { return capacity_; }
  void set(int i, Value x, Value y) {
    check(i);
    const auto k = static_cast<std::size_t>(i);
    if (k >= xs_.size()) {
      xs_.resize(k + 1);
      ys_.resize(k + 1);
    }
    xs_[k] = std::move(x);
    ys_[k] = std::move(y);
  }
  void setPoint(int i, double x, double y) { set(i, Value::number(x), Value::number(y)); }
  const Value& x(int i) const { return get(xs_, i); }
  const Value& y(int i) const { return get(ys_, i); }
  // Points 0..count-1 as a list from `base`.
  PointList cut(int count, int base) const {
    if (count > capacity_) fail(ErrorNumber::SubscriptRange, "point list exceeds its buffer");
    PointList list(count, base);
    for (int i = 0; i < count; ++i) list.setRow(base + i, x(i), y(i));
    return list;
  }

 private:
  void check(int i) const {
    if (i < 0 || i >= capacity_) fail(ErrorNumber::SubscriptRange, "point index beyond the buffer");
  }
  const Value& get(const std::vector<Value>& v, int i) const {
    check(i);
    static const Value kGap;
    const auto k = static_cast<std::size_t>(i);
    return k < v.size() ? v[k] : kGap;
  }
  int capacity_;
  std::vector<Value> xs_, ys_;
};

}  // namespace vel::gear
