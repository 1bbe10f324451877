/*
 * Keeps chart settings in memory and logs each change to them. A setter on an axis or a line
 * format passes its text to its own change, which adds the part's prefix and calls Chart::change;
 * that checks the sheet's protection and writes the log line. Only then does the setter store the
 * value. Selecting and activating update the application's state and log through note instead. The
 * parts hold plain references to their Chart, so they must not be used after it is destroyed.
 */
#include "hostsim/charts.h"

#include "host/runtime/convert.h"
#include "hostsim/workbook.h"

namespace vel::hostsim {

Chart::Chart(std::weak_ptr<Worksheet> sheet, std::string name, int seriesCount)
    : sheet_(std::move(sheet)), name_(std::move(name)) {
  // Each axis sits at its type minus 1, the slot axisOf computes, so the two constants must be 1
  // and 2.
  axes_[0] = std::make_shared<Axis>(*this, model::kCategoryAxis);
  axes_[1] = std::make_shared<Axis>(*this, model::kValueAxis);
  for (int i = 1; i <= seriesCount; ++i) series_.push_back(std::make_shared<Series>(*this, i));
}

std::shared_ptr<Worksheet> Chart::sheet() const {
  // The chart does not keep its sheet alive; the returned pointer does for as long as the caller
  // holds it.
  auto s = sheet_.lock();
  if (!s) fail(ErrorNumber::HostCall, "the chart's sheet is gone");
  return s;
}

Axis& Chart::axisOf(int type) {
  if (type != model::kCategoryAxis && type != model::kValueAxis)
    fail(ErrorNumber::HostCall, "chart " + name_ + " has no axis " + std::to_string(type));
  return *axes_[type - 1];
}

std::shared_ptr<model::Axis> Chart::axis(int type) {
  VEL_HOST_CALL("Chart.Axes");
  // Called for its check alone: an unknown type fails before the array is indexed.
  axisOf(type);
  return axes_[type - 1];
}

Series& Chart::series(int index) {
  if (index < 1 || index > seriesCount())
    fail(ErrorNumber::HostCall, "chart " + name_ + " has no series " + std::to_string(index));
  return *series_[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<model::Series> Chart::fullSeries(int index) {
  VEL_HOST_CALL("Chart.FullSeriesCollection");
  // Rejects an index outside 1 to seriesCount() before the subtraction below.
  series(index);
  return series_[static_cast<std::size_t>(index - 1)];
}

void Chart::change(const std::string& member, const std::string& text) {
  auto s = sheet();
  // Built before the protection check, which takes the full line, for example
  // "Sheet1!Chart1.Axes(2).MaximumScale=50".
  const std::string line = s->name() + "!" + name_ + "." + member + "=" + text;
  s->requireUnprotected(line);
  s->log().add(line);
}

// Has no protection check, so select and activate are not refused on a protected sheet.
void Chart::note(const std::string& member) {
  auto s = sheet();
  s->log().add(s->name() + "!" + name_ + "." + member);
}

void Axis::change(const std::string& member, double v) {
  chart_.change("Axes(" + std::to_string(type_) + ")." + member, numberText(v));
}
void Axis::setMinimumScale(double v) {
  VEL_HOST_CALL("Axis.MinimumScale put");
  change("MinimumScale", v);
  // Stored after change returns, so a refused put leaves the old bound; the other setters keep the
  // same order.
  min_ = v;
}
void Axis::setMaximumScale(double v) {
  VEL_HOST_CALL("Axis.MaximumScale put");
  change("MaximumScale", v);
  max_ = v;
}
void Axis::setMajorUnit(double v) {
  VEL_HOST_CALL("Axis.MajorUnit put");
  // Written as a negation so that NaN is refused too; v <= 0 would let it through.
  if (!(v > 0)) fail(ErrorNumber::HostCall, "a major unit must be positive");
  change("MajorUnit", v);
  major_ = v;
}

void LineFormat::change(const std::string& member, const std::string& text) {
  chart_.change("Series(" + std::to_string(series_) + ").Line." + member, text);
}
void LineFormat::setWeight(double w) {
  VEL_HOST_CALL("LineFormat.Weight put");
  change("Weight", numberText(w));
  weight_ = w;
}
void LineFormat::setForeColorTheme(int c) {
  VEL_HOST_CALL("LineFormat.ForeColor.ObjectThemeColor put");
  change("ForeColor.ObjectThemeColor", std::to_string(c));
  theme_ = c;
  // A line has either a theme colour or an RGB colour, so setting one clears the other.
  rgb_.reset();
}
void LineFormat::setForeColorRgb(int32_t c) {
  VEL_HOST_CALL("LineFormat.ForeColor.RGB put");
  change("ForeColor.RGB", std::to_string(c));
  rgb_ = c;
  theme_.reset();
}
void LineFormat::setDashStyle(int s) {
  VEL_HOST_CALL("LineFormat.DashStyle put");
  change("DashStyle", std::to_string(s));
  dash_ = s;
}
void LineFormat::setVisible(bool on) {
  VEL_HOST_CALL("LineFormat.Visible put");
  change("Visible", on ? "True" : "False");
  visible_ = on;
}

void Series::select() {
  VEL_HOST_CALL("Series.Select");
  auto s = chart_.sheet();
  // shared_from_this needs the Series to be owned by a shared_ptr, as those made in Chart's
  // constructor are.
  s->app().selectSeries(shared_from_this());
  chart_.note("Series(" + std::to_string(index_) + ").Select");
}

void ChartObject::activate() {
  VEL_HOST_CALL("ChartObject.Activate");
  auto s = chart_->sheet();
  s->app().setActiveChart(chart_);
  // Activation drops any selected series, even when this chart was already the active one.
  s->app().clearSeriesSelection();
  chart_->note("Activate");
}

}  // namespace vel::hostsim
