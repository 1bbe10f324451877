#include "singlecutter/single_cutter_state.h"

#include "host/runtime/convert.h"
#include "host/runtime/failure.h"

namespace vel::singlecutter {

DoubleTable::DoubleTable(int lower1, int upper1, int lower2, int upper2)
    : lower1_(lower1), upper1_(upper1), lower2_(lower2), upper2_(upper2) {
  if (upper1 < lower1 || upper2 < lower2) fail(ErrorNumber::SubscriptRange, "array bounds leave no element");
  // Widened before subtracting, so that bounds far apart do not overflow int.
  const auto rows = static_cast<std::size_t>(static_cast<long long>(upper1) - lower1 + 1);
  const auto columns = static_cast<std::size_t>(static_cast<long long>(upper2) - lower2 + 1);
  cells_.assign(rows * columns, 0.0);
}

// Rows lie one after another: with bounds (0..4, 0..5), element (2, 3) is at 2 * 6 + 3 = 15.
std::size_t DoubleTable::index(int i, int j) const {
  if (i < lower1_ || i > upper1_ || j < lower2_ || j > upper2_ || cells_.empty())
    fail(ErrorNumber::SubscriptRange, "index outside the table");
  const auto columns = static_cast<std::size_t>(upper2_ - lower2_ + 1);
  return static_cast<std::size_t>(i - lower1_) * columns + static_cast<std::size_t>(j - lower2_);
}

double& DoubleTable::at(int i, int j) { return cells_[index(i, j)]; }
double DoubleTable::at(int i, int j) const { return cells_[index(i, j)]; }

Value DoubleTable::toValue() const {
  if (empty()) fail(ErrorNumber::SubscriptRange, "the table is empty");
  // Keeps the table's own bounds, so a table counted from 0 stays so in the host array.
  Array2D a(lower1_, upper1_, lower2_, upper2_);
  for (int i = lower1_; i <= upper1_; ++i)
    for (int j = lower2_; j <= upper2_; ++j) a.at(i, j) = Value::number(at(i, j));
  return Value(a);
}

SingleCutterState& singleCutterState() {
  return moduleState<SingleCutterState>();
}

gear::ToothThickness& workGearOf(SingleCutterState& s) {
  if (!s.workGear) fail(ErrorNumber::ObjectRequired, "no work gear: the set-up has not been prepared");
  return *s.workGear;
}
hob::HobProfile& workHobOf(SingleCutterState& s) {
  if (!s.workHob) fail(ErrorNumber::ObjectRequired, "no work hob: the set-up has not been prepared");
  return *s.workHob;
}
ToolShape& cutterOf(SingleCutterState& s) {
  if (!s.cutterTool) fail(ErrorNumber::ObjectRequired, "no tool has been built");
  return *s.cutterTool;
}

// Adding base() - 1 makes j independent of the list's first index: j = 1 reads index 0 in a list
// from 0.
double outlinePointX(const gear::PointList& outline, int j) {
  return toDouble(outline.x(outline.base() + j - 1));
}
double outlinePointY(const gear::PointList& outline, int j) {
  return toDouble(outline.y(outline.base() + j - 1));
}

std::unique_ptr<ToolShape>& chamferTool() {
  struct ChamferTool {
    std::unique_ptr<ToolShape> tool;
  };
  return moduleState<ChamferTool>().tool;
}

void initSingleCutterModule() { singleCutterState() = SingleCutterState{}; }
void termSingleCutterModule() { resetSingleCutterState(); }

// References to the state itself stay valid, but ones obtained from workGearOf, workHobOf or
// cutterOf must not be kept across a reset, which drops those pointers.
void resetSingleCutterState() {
  singleCutterState() = SingleCutterState{};
  chamferTool().reset();
}

ModuleDescriptor singleCutterModule() {
  return {"singleCutter", initSingleCutterModule, termSingleCutterModule, resetSingleCutterState};
}

}  // namespace vel::singlecutter
