// The stand-in workbook bound to the library, with the chart helpers the
// chart command tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "tests/support/call_order.h"
#include "tests/support/failure_notice.h"

namespace vel::workbook::testing {

class ChartWorkbook : public ::testing::Test {
 protected:
  void SetUp() override { session.bind(); }
  void TearDown() override {
    EXPECT_TRUE(session.user().unexpected().empty());
    session.tearDown();
  }

  std::shared_ptr<hostsim::Worksheet> sheet(const std::string& name) { return session.sheet(name); }
  // The failure notices shown since the records were last cleared; each is
  // answered OK.
  int failureNotices() {
    return vel::testing::failureNoticesIn(session.user().messageBoxes());
  }
  void answerFailureNotices() {
    session.user().answerWhenAsked(vel::testing::kFailureNotice, model::kAnswerOk);
  }
  hostsim::Axis& axisOf(const std::string& sheetName, int chart, int type) {
    return sheet(sheetName)->chart(chart).chartOf().axisOf(type);
  }
  // {min, max} of an axis.
  std::vector<double> bounds(const std::string& sheetName, int chart, int type) {
    auto& a = axisOf(sheetName, chart, type);
    return {a.minimumScale(), a.maximumScale()};
  }
  // Sets an axis as the user left it, without a trace in the log.
  void setBounds(const std::string& sheetName, int chart, int type, double min, double max) {
    auto s = sheet(sheetName);
    const bool wasProtected = s->isProtected();
    s->unprotect();
    auto& a = axisOf(sheetName, chart, type);
    a.setMinimumScale(min);
    a.setMaximumScale(max);
    if (wasProtected) s->protect();
    session.log().clear();
  }
  void expectInOrder(const std::vector<std::string>& lines) {
    vel::testing::expectInOrder(session.log(), lines);
  }

  hostsim::Session session{[](const std::string& n) { return velFindEntry(n.c_str()); }};
};

}  // namespace vel::workbook::testing
