// Charts of the stand-in host: chart objects on a sheet, their axes and
// series line formats. Nothing is drawn; settings are stored and logged.
// Changing a chart of a protected sheet fails, as the host refuses it. Axis
// bounds are taken as given, in any order (a minimum above the maximum is
// stored as it is); only a major unit must be positive.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/model/model.h"
#include "hostsim/call_count.h"

namespace vel::hostsim {

class Worksheet;
class Chart;

class LineFormat : public model::LineFormat {
 public:
  LineFormat(Chart& chart, int series) : chart_(chart), series_(series) {}
  double weight() override {
    VEL_HOST_CALL("LineFormat.Weight get");
    return weight_;
  }
  void setWeight(double w) override;
  void setForeColorTheme(int themeColor) override;
  void setForeColorRgb(int32_t rgb) override;
  void setDashStyle(int style) override;
  void setVisible(bool on) override;

  std::optional<int> themeColor() const { return theme_; }
  std::optional<int32_t> rgbColor() const { return rgb_; }
  std::optional<int> dashStyle() const { return dash_; }
  bool isVisible() const { return visible_; }

 private:
  void change(const std::string& member, const std::string& text);
  Chart& chart_;
  int series_;
  double weight_ = 0.75;
  std::optional<int> theme_, dash_;
  std::optional<int32_t> rgb_;
  bool visible_ = true;
};

class Series : public model::Series, public std::enable_shared_from_this<Series> {
 public:
  Series(Chart& chart, int index)
      : chart_(chart), index_(index), line_(std::make_shared<LineFormat>(chart, index)) {}
  std::shared_ptr<model::LineFormat> line() override {
    VEL_HOST_CALL("Series.Format.Line");
    return line_;
  }
  void select() override;
  int index() const { return index_; }
  LineFormat& lineFormat() { return *line_; }

 private:
  Chart& chart_;
  int index_;
  std::shared_ptr<LineFormat> line_;
};

class Axis : public model::Axis {
 public:
  Axis(Chart& chart, int type) : chart_(chart), type_(type) {}
  double minimumScale() override {
    VEL_HOST_CALL("Axis.MinimumScale get");
    return min_;
  }
  void setMinimumScale(double v) override;
  double maximumScale() override {
    VEL_HOST_CALL("Axis.MaximumScale get");
    return max_;
  }
  void setMaximumScale(double v) override;
  double majorUnit() override {
    VEL_HOST_CALL("Axis.MajorUnit get");
    return major_;
  }
  void setMajorUnit(double v) override;

 private:
  void change(const std::string& member, double v);
  Chart& chart_;
  int type_;
  double min_ = 0, max_ = 100, major_ = 10;
};

class Chart : public model::Chart {
 public:
  Chart(std::weak_ptr<Worksheet> sheet, std::string name, int seriesCount);
  std::shared_ptr<model::Axis> axis(int type) override;
  std::shared_ptr<model::Series> fullSeries(int index) override;  // from 1; missing fails

  Axis& axisOf(int type);
  Series& series(int index);
  int seriesCount() const { return static_cast<int>(series_.size()); }
  const std::string& name() const { return name_; }

  // For the parts: fails when the sheet is protected; logs the change.
  void change(const std::string& member, const std::string& text);
  void note(const std::string& member);
  std::shared_ptr<Worksheet> sheet() const;

 private:
  std::weak_ptr<Worksheet> sheet_;
  std::string name_;
  std::shared_ptr<Axis> axes_[2];
  std::vector<std::shared_ptr<Series>> series_;
};

class ChartObject : public model::ChartObject {
 public:
  ChartObject(std::weak_ptr<Worksheet> sheet, std::string name, int seriesCount)
      : name_(name), chart_(std::make_shared<Chart>(std::move(sheet), std::move(name), seriesCount)) {}
  std::string name() override {
    VEL_HOST_CALL("ChartObject.Name");
    return name_;
  }
  std::shared_ptr<model::Chart> chart() override {
    VEL_HOST_CALL("ChartObject.Chart");
    return chart_;
  }
  void activate() override;
  Chart& chartOf() { return *chart_; }
  std::shared_ptr<Chart> sharedChart() { return chart_; }

 private:
  std::string name_;
  std::shared_ptr<Chart> chart_;
};

}  // namespace vel::hostsim
