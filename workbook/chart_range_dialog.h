// The chart range dialog: shifts and zooms the axes of a chart object of the
// active sheet by the steps chosen in its two combo boxes. Modeless: every
// button press is an entry of its own and works on the sheet active then.
//
// The value axis is Axes 2, the category axis Axes 1; only their minimum
// and maximum are touched, never the major unit. Steps are in the chart's
// units (mm for the hob generation chart).
#pragma once

#include <memory>

#include "host/model/model.h"
#include "host/runtime/run.h"
#include "host/runtime/value.h"
#include "workbook/dialog_instances.h"

namespace vel::workbook {

// The createUserObject type number of the dialog.
inline constexpr int kChartRangeDialogType = 1;

namespace chart_range {
inline constexpr const char* kReferenceBox = "TextBox1";
inline constexpr const char* kMoveStepBox = "ComboBox1";
inline constexpr const char* kZoomStepBox = "ComboBox2";
}  // namespace chart_range

class ChartRangeDialog {
 public:
  explicit ChartRangeDialog(std::shared_ptr<model::UserForm> form) : form_(std::move(form)) {}
  model::UserForm& form() const { return *form_; }

  // The chart reference into TextBox1, the step lists appended to, index 2
  // (the step 1) chosen in both, then shown modeless.
  void show(const Value& chartReference);

  // Each refuses, with a message and no change, a step that is no number
  // or below 0: the step is a distance, the command gives the direction.
  // Both bounds of one axis moved by the move step; `sign` +1 or -1.
  void move(int axisType, int sign, const Value& chartReference);
  // Both axes narrowed by the zoom step at each end; refused with a message
  // when an axis would close or turn over.
  void zoomIn(const Value& chartReference);
  // Both axes widened by the zoom step at each end.
  void zoomOut(const Value& chartReference);

  // The reference TextBox1 holds now.
  Value chartReference() const;
  // Terminate: lets go of the chart found last.
  void release();

  // Found and computed by the last axis command.
  std::shared_ptr<model::ChartObject> chartObject;
  std::shared_ptr<model::Chart> chart;
  double newValueMin = 0, newValueMax = 0, newCategoryMin = 0, newCategoryMax = 0;

 private:
  void findChart(const Value& chartReference);
  // Each end of both axes by the zoom step, inward (in) or outward.
  void zoom(bool in, const Value& chartReference);
  model::Control& control(const char* name) const;
  std::shared_ptr<model::UserForm> form_;
  mutable model::ControlCache controls_;
};

using ChartRangeDialogState = DialogInstances<ChartRangeDialog>;
ChartRangeDialogState& chartRangeDialogState();
ModuleDescriptor chartRangeDialogModule();

// The chart object of `sheet` a reference names: a number, or a text that
// reads as one, is its index; any other text its name.
std::shared_ptr<model::ChartObject> chartObjectByReference(model::Worksheet& sheet, const Value& reference);

// The opener of the hob generation sheet: the default instance (made when
// none is set) shown for chart object 1.
void openChartRangeDialog();
void onChartRangeDialogInitialize(const Value& form);
void onChartRangeDialogTerminate(const Value& form);

}  // namespace vel::workbook
