// The stand-in workbook filled with one single-cutter job: the worked gear
// (z 20, mn 2, 20 degrees, spur, xn 0, blank 44) and hob (ha 2.5, s pi,
// h 4.5, R 0.75) on ホブ創成図, a "disk_hob" tool in column D of the tool
// list, and finishing set-up 1 in column C.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "host/runtime/arith.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "singlecutter/single_cutter_state.h"

namespace vel::singlecutter::testing {

inline constexpr const char* kHobSheet = model::sheet::kHobGeneration.name;
inline constexpr const char* kSetup = model::sheet::kSingleCutterDiagram.name;
inline constexpr const char* kTools = model::sheet::kToolList.name;
inline constexpr const char* kOn = "あり";
inline constexpr const char* kOff = "なし";
inline constexpr const char* kToolName = "SC-1";

// The tool in column D: rows 4..9 = tip radius, tip width, flank angle,
// blade height, body width, second body dimension.
struct ToolRows {
  double tipRadius = 0.5, tipWidth = 0, flankAngle = 20, bladeHeight = 5, bodyWidth = 30, secondBody = 10;
};

class CutterWorkbook : public ::testing::Test {
 protected:
  hostsim::Session session{[](const std::string& n) { return velFindEntry(n.c_str()); }};

  void SetUp() override {
    session.bind();
    fillWorkedJob();
  }
  void TearDown() override { session.tearDown(); }

  hostsim::Worksheet& sheet(const char* name) { return *session.sheet(name); }
  SingleCutterState& state() { return singleCutterState(); }

  void putTool(int column, const std::string& name, const ToolRows& t) {
    auto& s = sheet(kTools);
    s.put(3, column, Value::text(name));
    const double rows[] = {t.tipRadius, t.tipWidth, t.flankAngle, t.bladeHeight, t.bodyWidth, t.secondBody};
    for (int i = 0; i < 6; ++i) s.put(4 + i, column, Value::number(rows[i]));
  }

  // Row `row` of set-up column `col`.
  void putSetup(int row, int col, const Value& v) { sheet(kSetup).put(row, col, v); }

  void fillWorkedJob() {
    const std::pair<const char*, double> hob[] = {{"C5", 20},   {"C6", 2},    {"C7", 20},   {"C8", 0},
                                                  {"C13", 44},  {"F10", 0},   {"C19", 2.5}, {"C20", kPi},
                                                  {"C21", 4.5}, {"C22", 0.75}};
    for (const auto& [a, v] : hob) sheet(kHobSheet).put(a, Value::number(v));
    putTool(4, kToolName, ToolRows{});
    sheet(kSetup).put("M2", Value::text(kToolName));
    for (int col = 3; col <= 5; ++col) {
      putSetup(12, col, 0.0);
      putSetup(13, col, 0.0);
      putSetup(15, col, 1.0);
      putSetup(16, col, 10.0);
      for (int row : {19, 22, 25, 29, 32}) putSetup(row, col, Value::text(kOff));
      for (int row : {20, 21, 23, 24, 26, 30, 31}) putSetup(row, col, 0.0);
      putSetup(33, col, Value::text(kOff));
    }
  }

  Value call(const std::string& entry, std::vector<Value> args = {}) { return session.call(entry, args); }

  // The rest of the hob inputs (thickness kind, starts and gashes, no
  // chamfer or protuberance) and a hob generation run, so that S11 and the
  // generated tooth exist for the single-cutter runs.
  void runWorkedHobGeneration() {
    const std::pair<const char*, Value> hob[] = {
        {"C9", Value::text("歯直転位係数")}, {"C10", 0.0}, {"C11", 0.0}, {"C12", 0.0},
        {"C14", 35.0}, {"C17", 1.0}, {"C18", 10.0}, {"C23", Value::text(kOff)}, {"C24", 0.0},
        {"C25", 0.0}, {"C26", Value::text(kOff)}, {"C27", 0.0}, {"C28", 0.0}, {"C29", 0.0}};
    for (const auto& [a, v] : hob) sheet(kHobSheet).put(a, v);
    call("recalculateHobGeneration");
    ASSERT_TRUE(boxes().empty());
  }

  // readSingleCutterInputs and buildConvertedGear, as a run starts.
  void readSetup(int col) {
    call("readSingleCutterInputs", {Value::integer(static_cast<int16_t>(col))});
    call("buildConvertedGear");
  }
  // A finishing set-up up to its pass table.
  void computeFinishing(int col, int orient) {
    readSetup(col);
    call("computeGeneratingSteps");
    call("computePassCounts", {Value::integer(static_cast<int16_t>(col))});
    call("computeFinishingPasses", {Value::integer(static_cast<int16_t>(orient))});
  }

  const std::vector<hostsim::MessageBoxRecord>& boxes() { return session.user().messageBoxes(); }
  // One OK-only message without a title, of exactly these two lines.
  void expectOnlyMessage(const std::string& line1, const std::string& line2) {
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, line1 + "\r\n" + line2);
    EXPECT_EQ(boxes()[0].buttons, model::kMsgOk);
    EXPECT_FALSE(boxes()[0].title.has_value());
  }
};

}  // namespace vel::singlecutter::testing
