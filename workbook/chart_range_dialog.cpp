// The chart range dialog. Axes and units: see the header.
#include "workbook/chart_range_dialog.h"

#include <optional>
#include <string>

#include "host/runtime/convert.h"
#include "workbook/sheet_protection.h"

namespace vel::workbook {

namespace {

// The step lists, in this order; the third, 1, is chosen when shown.
constexpr const char* kSteps[] = {"0.01", "0.1", "1", "10"};
constexpr int kFirstChosenStep = 2;
// An axis narrower than this is taken as closed.
constexpr double kSmallestSpan = 0.00001;
constexpr const char* kZoomRefused = "これ以上拡大出来ません。";
constexpr const char* kZoomStopped = "拡大を中止します。";

constexpr const char* kMoveStepRefused = "移動量には0以上の数値を入力してください。";
constexpr const char* kMoveStopped = "移動を中止します。";
constexpr const char* kZoomStepRefused = "拡大縮小量には0以上の数値を入力してください。";
constexpr const char* kZoomOutStopped = "縮小を中止します。";

// The steps are read from the default instance's boxes, whichever instance
// was pressed. A step is a distance, the button gives the direction: one
// that is no number or below 0 is refused with the message (the problem,
// then what is stopped), and the press changes nothing; the dialog stays.
std::optional<double> stepOf(const char* box, const char* refusal, const char* stopped) {
  auto& dialog = chartRangeDialogState().defaultInstance;
  if (!dialog) fail(ErrorNumber::ObjectRequired, "no chart range dialog is open");
  auto control = dialog->form().control(box);
  if (!control) fail(ErrorNumber::HostCall, std::string("the dialog has no control ") + box);
  const std::optional<double> step = numberInControl(control->value());
  if (step && *step >= 0) return step;
  msgBox(std::string(refusal) + kCrLf + stopped);
  return std::nullopt;
}

bool staysOpen(double min, double max) { return min + kSmallestSpan < max; }

// Protected again with the options the sheet had before the change.
void afterAxisChange(model::Worksheet& sheet, const model::ProtectOptions& options) {
  sheet.protect(options);
  sheet.range("A1")->select();
}

}  // namespace

model::Control& ChartRangeDialog::control(const char* name) const { return controls_.control(*form_, name); }

Value ChartRangeDialog::chartReference() const { return control(chart_range::kReferenceBox).value(); }

void ChartRangeDialog::show(const Value& chartReference) {
  control(chart_range::kReferenceBox).setValue(chartReference);
  for (const char* box : {chart_range::kMoveStepBox, chart_range::kZoomStepBox}) {
    auto& list = control(box);
    for (const char* step : kSteps) list.addItem(step);
    list.setListIndex(kFirstChosenStep);
  }
  form_->show(0);
}

void ChartRangeDialog::findChart(const Value& chartReference) {
  // TextBox1 gives out text: "1" is chart object 1, not a chart named "1".
  chartObject = chartObjectByReference(*application().activeSheet(), chartReference);
  chart = chartObject->chart();
}

void ChartRangeDialog::move(int axisType, int sign, const Value& chartReference) {
  findChart(chartReference);
  const std::optional<double> moveStep = stepOf(chart_range::kMoveStepBox, kMoveStepRefused, kMoveStopped);
  if (!moveStep) return;
  const double step = *moveStep;
  auto axis = chart->axis(axisType);
  const double min = axis->minimumScale();
  const double max = axis->maximumScale();
  const double newMin = min + sign * step;
  const double newMax = max + sign * step;
  if (axisType == model::kValueAxis)
    newValueMin = newMin, newValueMax = newMax;
  else
    newCategoryMin = newMin, newCategoryMax = newMax;

  auto sheet = application().activeSheet();
  const model::ProtectOptions protection = protectionOptionsOf(*sheet);
  sheet->unprotect();
  // The bound ahead goes first, so that a step wider than the span never
  // leaves the minimum above the maximum in between.
  if (sign * step > 0) {
    axis->setMaximumScale(newMax);
    axis->setMinimumScale(newMin);
  } else {
    axis->setMinimumScale(newMin);
    axis->setMaximumScale(newMax);
  }
  afterAxisChange(*sheet, protection);
}

void ChartRangeDialog::zoomIn(const Value& chartReference) { zoom(true, chartReference); }

void ChartRangeDialog::zoomOut(const Value& chartReference) { zoom(false, chartReference); }

void ChartRangeDialog::zoom(bool in, const Value& chartReference) {
  findChart(chartReference);
  const std::optional<double> zoomStep =
      stepOf(chart_range::kZoomStepBox, kZoomStepRefused, in ? kZoomStopped : kZoomOutStopped);
  if (!zoomStep) return;
  const double z = *zoomStep;
  // How far each end comes inward.
  const double d = in ? z : -z;
  auto valueAxis = chart->axis(model::kValueAxis);
  auto categoryAxis = chart->axis(model::kCategoryAxis);
  const double vMax = valueAxis->maximumScale();
  const double cMax = categoryAxis->maximumScale();
  const double vMin = valueAxis->minimumScale();
  const double cMin = categoryAxis->minimumScale();
  newValueMax = vMax - d;
  newCategoryMax = cMax - d;
  newValueMin = vMin + d;
  newCategoryMin = cMin + d;
  // Zooming in, neither axis may close or turn over.
  if (in && (!staysOpen(newCategoryMin, newCategoryMax) || !staysOpen(newValueMin, newValueMax))) {
    msgBox(std::string(kZoomRefused) + kCrLf + kZoomStopped);
    return;
  }
  auto sheet = application().activeSheet();
  const model::ProtectOptions protection = protectionOptionsOf(*sheet);
  sheet->unprotect();
  // The maxima first: zooming in, each maximum stays above the old minimum.
  valueAxis->setMaximumScale(newValueMax);
  categoryAxis->setMaximumScale(newCategoryMax);
  valueAxis->setMinimumScale(newValueMin);
  categoryAxis->setMinimumScale(newCategoryMin);
  afterAxisChange(*sheet, protection);
}

void ChartRangeDialog::release() {
  chartObject.reset();
  chart.reset();
}

std::shared_ptr<model::ChartObject> chartObjectByReference(model::Worksheet& sheet, const Value& reference) {
  if (reference.isText() && !parseNumber(reference.rawText())) return sheet.chartObject(reference.rawText());
  return sheet.chartObject(toInt32(reference));
}

ChartRangeDialogState& chartRangeDialogState() { return moduleState<ChartRangeDialogState>(); }

ModuleDescriptor chartRangeDialogModule() {
  return {"chartRangeDialog", nullptr, [] { chartRangeDialogState() = ChartRangeDialogState{}; },
          [] { chartRangeDialogState().resetKeepingShownDefault(); }};
}

void openChartRangeDialog() {
  chartRangeDialogState().defaultOrNew(kChartRangeDialogType, "chart range dialog")->show(Value::integer(1));
}

void onChartRangeDialogInitialize(const Value& form) { chartRangeDialogState().initialized(form); }

void onChartRangeDialogTerminate(const Value& form) {
  if (auto gone = chartRangeDialogState().terminated(form)) gone->release();
}

}  // namespace vel::workbook
