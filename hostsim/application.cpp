#include "hostsim/charts.h"
#include "hostsim/forms.h"
#include "hostsim/new_objects.h"
#include "hostsim/workbook.h"
#include "hostsim/workbook_internal.h"

namespace vel::hostsim {

// The reference outlives the local owner `wb`, so it holds only while something else keeps the
// workbook alive.
Workbook& Application::book() const {
  auto wb = workbook_.lock();
  if (!wb) hostFail("the application has no workbook");
  return *wb;
}

std::shared_ptr<Worksheet> Application::active() const {
  auto s = active_.lock();
  if (!s) hostFail("no active sheet");
  return s;
}

std::shared_ptr<model::Workbook> Application::workbook() {
  VEL_HOST_CALL("Application.ThisWorkbook");
  return lookedUp(book().shared_from_this());
}
std::shared_ptr<model::Worksheet> Application::activeSheet() {
  VEL_HOST_CALL("Application.ActiveSheet");
  return lookedUp(active());
}
std::shared_ptr<model::Worksheet> Application::sheet(const std::string& name) {
  VEL_HOST_CALL("Application.Sheets");
  return lookedUp(book().sheet(name));
}

std::shared_ptr<model::Range> Application::range(const std::string& address) {
  VEL_HOST_CALL("Application.Range");
  // A structured reference is tried first and needs no active sheet; only a plain address is
  // resolved on the active one.
  if (auto r = book().structuredReference(address)) return r;
  return active()->rangeAt(address);
}

std::shared_ptr<model::Range> Application::activeCell() {
  VEL_HOST_CALL("Application.ActiveCell");
  auto s = active();
  return s->cellAt(s->activeCellPosition().first, s->activeCellPosition().second);
}

std::shared_ptr<model::Chart> Application::activeChart() {
  VEL_HOST_CALL("Application.ActiveChart");
  if (!activeChart_) hostFail("no active chart");
  return activeChart_;
}

std::shared_ptr<model::Series> Application::selectedSeries() {
  VEL_HOST_CALL("Application.Selection");
  // Null when no series is selected, whereas activeChart fails when there is no chart.
  return selectedSeries_;
}

std::shared_ptr<model::Range> Application::selectedRange() {
  VEL_HOST_CALL("Application.Selection");
  // A selected series rules out a selected range, so callers can tell the two kinds of selection
  // apart by which member returns null.
  if (selectedSeries_) return nullptr;
  auto s = active();
  return std::make_shared<Range>(s, s->selection());
}

void Application::doSetEnableEvents(bool on) {
  VEL_HOST_CALL("Application.EnableEvents put");
  events_ = on;
  log_.add(std::string("Application.EnableEvents=") + boolText(on));
}

void Application::doSetScreenUpdating(bool on) {
  VEL_HOST_CALL("Application.ScreenUpdating put");
  screenUpdating_ = on;
  log_.add(std::string("Application.ScreenUpdating=") + boolText(on));
}

void Application::doSetCalculation(int mode) {
  VEL_HOST_CALL("Application.Calculation put");
  if (mode != model::kCalculationManual && mode != model::kCalculationAutomatic && mode != 2)
    hostFail("bad calculation mode " + std::to_string(mode));
  calculation_ = mode;
  log_.add("Application.Calculation=" + std::to_string(mode));
  // Back to automatic, the host brings every formula up to date.
  if (mode != model::kCalculationManual) book().formulas().calculate();
}

void Application::calculate() {
  VEL_HOST_CALL("Application.Calculate");
  // Counts explicit requests only: the recalculation that setCalculation triggers does not raise
  // it.
  ++calculateCount_;
  log_.add("Application.Calculate");
  book().formulas().calculate();
}

std::shared_ptr<model::Range> Application::intersect(const model::Range& a, const model::Range& b) {
  VEL_HOST_CALL("Application.Intersect");
  const Range& x = hostRange(a);
  const Range& y = hostRange(b);
  if (&x.sheet() != &y.sheet()) hostFail("Intersect of ranges on different sheets");
  // Pairs every area of one range with every area of the other, so two areas against three give at
  // most six rectangles. Overlapping results are not merged.
  std::vector<CellRect> out;
  for (const auto& p : x.areas())
    for (const auto& q : y.areas())
      if (auto r = p.intersection(q)) out.push_back(*r);
  // No common cell is an ordinary answer, null, while ranges on different sheets are a failure.
  if (out.empty()) return nullptr;
  return std::make_shared<Range>(x.sharedSheet(), std::move(out));
}

std::shared_ptr<model::FileDialog> Application::fileDialog(int type) {
  VEL_HOST_CALL("Application.FileDialog");
  if (type < 1 || type > 4) hostFail("bad file dialog type " + std::to_string(type));
  return std::make_shared<FileDialog>(type, user_, log_);
}

int Application::msgBox(const std::string& prompt, int buttons, const std::optional<std::string>& title) {
  VEL_HOST_CALL("MsgBox");
  const int answer = user_.messageBox(prompt, buttons, title);
  // The title is logged only when given, which keeps an absent title distinct from an empty one.
  log_.add("MsgBox(" + valueText(Value::text(prompt)) + "," + std::to_string(buttons) +
           (title ? "," + valueText(Value::text(*title)) : std::string()) + ")=" + std::to_string(answer));
  return answer;
}

}  // namespace vel::hostsim
