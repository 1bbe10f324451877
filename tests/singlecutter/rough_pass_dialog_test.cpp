// The rough pass placement: the layer arithmetic on its own, and the dialog
// on the stand-in workbook with the worked job (Da 44, hob generation run).
#include "singlecutter/rough_pass_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "tests/singlecutter/cutter_workbook.h"
#include "tests/support/failure_notice.h"

namespace vel::singlecutter {
namespace {

using testing::CutterWorkbook;
using testing::kOff;
using testing::kSetup;

double awayFromZero(double x) { return x < 0 ? -std::ceil(-x) : std::ceil(x); }

Value t(const char* s) { return Value::text(s); }
Value n(double x) { return Value::number(x); }
using Rows = std::vector<std::pair<Value, Value>>;

RoughPassInputs inputs(double t, double p, double w, double q, const char* dist, double Da, double Df,
                       double theta = 0) {
  return {t, p, w, q, dist, Da, Df, theta};
}

// H = 4.5, w = 0.5, t = 1: four layers; with theta 0 a layer is 2*(N - i)*q
// wide. Odd step counts give pairs at +-s/2, +-3s/2, even ones a 0 and
// pairs at +-s; the deepest layer closes the table with numbers.
TEST(RoughPassLayers, LayersAndLateralPositions) {
  const auto r = computeRoughPasses(inputs(1, 2, 0.5, 1, "外径", 44, 35), awayFromZero);
  EXPECT_FALSE(r.tooManyRows);
  const Rows expected = {
      {t("3.50"), t("1.00")},  {t("3.50"), t("-1.00")}, {t("3.50"), t("3.00")},  {t("3.50"), t("-3.00")},
      {t("2.50"), n(0)},       {t("2.50"), t("2.00")},  {t("2.50"), t("-2.00")}, {t("1.50"), t("1.00")},
      {t("1.50"), t("-1.00")}, {n(0.5), n(0)},
  };
  EXPECT_EQ(r.rows, expected);
}

// A remainder adds a layer; the first layer follows the distribution. A
// width that is no multiple of p gets a smaller step (5/3 here).
TEST(RoughPassLayers, DistributionsWithARemainder) {
  struct Case {
    const char* dist;
    const char* first;  // a(1)
  };
  // H - w = 4.2, t = 1: N = 5.
  const Case cases[] = {{"外径", "3.50"}, {"歯底", "4.30"}, {"均等", "3.66"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dist);
    const auto r = computeRoughPasses(inputs(1, 100, 0.3, 1, c.dist, 44, 35), awayFromZero);
    ASSERT_GE(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0].first, t(c.first));
    EXPECT_EQ(r.rows.back(), std::make_pair(n(0.3), n(0)));
  }
  const auto equal = computeRoughPasses(inputs(1, 100, 0.3, 1, "均等", 44, 35), awayFromZero);
  // k = 1 on every layer: one pair per layer, the second layer 0.84 lower.
  EXPECT_EQ(equal.rows[2].first, t("2.82"));

  const auto narrow = computeRoughPasses(inputs(1, 2, 2.5, 1.25, "歯底", 44, 35), awayFromZero);
  // One layer above the deepest: W = 2.5, k = 2, s = 1.25.
  const Rows expected = {{t("3.50"), n(0)}, {t("3.50"), t("1.25")}, {t("3.50"), t("-1.25")}, {n(2.5), n(0)}};
  EXPECT_EQ(narrow.rows, expected);
  const auto thirds = computeRoughPasses(inputs(1, 2, 2.5, 2.5, "歯底", 44, 35), awayFromZero);
  EXPECT_EQ(thirds.rows[0].second, t("0.83"));  // W = 5, k = 3, s = 5/3
}

// N = 1: only the deepest row, whose height the distribution gives.
TEST(RoughPassLayers, SingleLayer) {
  EXPECT_EQ(computeRoughPasses(inputs(1, 2, 4, 1, "歯底", 44, 35), awayFromZero).rows, (Rows{{n(4), n(0)}}));
  EXPECT_EQ(computeRoughPasses(inputs(1, 2, 4, 1, "外径", 44, 35), awayFromZero).rows,
            (Rows{{n(3.5), n(0)}}));
}

TEST(RoughPassLayers, Failures) {
  const RoughPassInputs cases[] = {
      inputs(0, 2, 0.5, 1, "外径", 44, 35),   // t = 0
      inputs(1, 0, 0.5, 1, "外径", 44, 35),   // p = 0
      inputs(1, 2, 0.5, 1, "", 44, 35),       // no distribution chosen
      inputs(1, 2, 0.5, 1, "外径 ", 44, 35),  // not one of the three texts
      inputs(1, 2, 4.5, 1, "歯底", 44, 35),   // H - w = 0: no layer
      inputs(1, 2, 6, 1, "歯底", 44, 35),     // w above the blank
      inputs(1, 2, 0.5, 0, "歯底", 44, 35),   // the deepest regular layer is 0 wide: k = 0
  };
  for (const auto& in : cases) {
    SCOPED_TRACE(in.distribution + " t=" + std::to_string(in.t) + " w=" + std::to_string(in.w));
    EXPECT_THROW(computeRoughPasses(in, awayFromZero), Failure);
  }
}

// A saved job keeps rows 13..80 of the table, fewer than the calculation
// (to 113) and the NC program (to 105) reach: a final row on 80 is accepted,
// one on 81 or further is not. Tiny depths or pitches end at the limit at once.
TEST(RoughPassLayers, RowLimit) {
  // 34 layers (H = 34, w = 0, t = 1): 33 of one pair each and the deepest
  // row end on row 79; 35 layers on row 81.
  auto onePair = [](double) { return 1.0; };
  auto fits = computeRoughPasses(inputs(1, 2, 0, 1, "歯底", 68, 0), onePair);
  EXPECT_FALSE(fits.tooManyRows);
  EXPECT_EQ(fits.rows.size(), 67u);
  EXPECT_TRUE(computeRoughPasses(inputs(1, 2, 0, 1, "歯底", 70, 0), onePair).tooManyRows);
  // The first layer with 0 and one pair, then 32 pairs: row 80.
  int calls = 0;
  auto firstEven = [&calls](double) { return ++calls == 1 ? 2.0 : 1.0; };
  const auto last = computeRoughPasses(inputs(1, 2, 0, 1, "歯底", 68, 0), firstEven);
  EXPECT_FALSE(last.tooManyRows);
  EXPECT_EQ(last.rows.size(), 68u);
  EXPECT_TRUE(computeRoughPasses(inputs(1e-9, 2, 0.5, 1, "外径", 44, 35), awayFromZero).tooManyRows);
  EXPECT_TRUE(computeRoughPasses(inputs(1, 1e-12, 0.5, 1, "外径", 44, 35), awayFromZero).tooManyRows);
}

// Passes beside or below the tooth space are not placed: a negative pitch,
// a layer of negative width, a deepest layer below the root circle ("外径"
// with t > H = 4.5 puts the single layer at 4.5 - 5 = -0.5). A cut of
// exactly the tooth depth places its single row on the root circle.
TEST(RoughPassLayers, UnplaceableInputs) {
  const RoughPassInputs refused[] = {
      inputs(1, -2, 0.5, 1, "外径", 44, 35),
      inputs(1, 2, 0.5, -5, "歯底", 44, 35, 20),
      inputs(5, 2, 0.5, 1, "外径", 44, 35),
  };
  for (const auto& in : refused) {
    SCOPED_TRACE("t=" + std::to_string(in.t) + " p=" + std::to_string(in.p) + " q=" + std::to_string(in.q));
    const auto r = computeRoughPasses(in, awayFromZero);
    EXPECT_TRUE(r.unplaceable);
    EXPECT_TRUE(r.rows.empty());
  }
  const auto onRoot = computeRoughPasses(inputs(4.5, 2, 0.5, 1, "外径", 44, 35), awayFromZero);
  EXPECT_FALSE(onRoot.unplaceable);
  EXPECT_EQ(onRoot.rows, (Rows{{n(0), n(0)}}));
}

// ---- the dialog on the workbook ---------------------------------------------------

constexpr const char* kSettings = model::sheet::kSettings.name;
constexpr const char* kCoords = model::sheet::kMachiningCoordinates.name;

class RoughPassDialog : public CutterWorkbook {
 protected:
  void SetUp() override {
    CutterWorkbook::SetUp();
    runWorkedHobGeneration();
    session.setChangeHandler(kSetup, "onSingleCutterDiagramSheetChange");
    sheet(kSetup).select();
    storeSettings();
  }

  // What the dialog showed when it was last closed.
  void storeSettings() {
    auto& settings = sheet(kSettings);
    settings.put("P3", 1.0);
    settings.put("P4", 2.0);
    settings.put("P5", 0.5);
    settings.put("P6", 0.2);
    settings.put("P7", Value::text("外径"));
  }

  hostsim::ScriptedForm& open() {
    call("openRoughPassPlacementDialog");
    auto f = session.form(kRoughPassDialogType);
    EXPECT_NE(f, nullptr);
    return *f;
  }
  void type(hostsim::ScriptedForm& f, const char* control, const Value& v) { f.get(control).userSets(v); }
  // An old table, to see whether it survives.
  void putOldTable() {
    sheet(kSetup).put("I13:J20", 9.0);
    sheet(kSetup).put("I150", 9.0);
  }
  bool roughSetup2Ran() { return !sheet(kCoords).cell("AD8").isEmpty(); }
};

TEST_F(RoughPassDialog, OpensModelessWithTheStoredInputs) {
  auto& f = open();
  EXPECT_TRUE(f.isShown());
  EXPECT_EQ(f.lastShowStyle(), 0);
  EXPECT_EQ(f.caption(), "粗加工ツールパスの自動配置");
  EXPECT_EQ(toText(f.get("TextBox1").value()), "1");
  EXPECT_EQ(toText(f.get("TextBox4").value()), "0.2");
  EXPECT_EQ(f.get("ComboBox1").value(), t("外径"));
  EXPECT_EQ(f.get("ComboBox1").items(), (std::vector<std::string>{"外径", "歯底", "均等"}));
  call("openRoughPassPlacementDialog");
  EXPECT_EQ(session.forms().size(), 1u);
}

// Closing by any means stores the five controls in 設定 P3:P7, which the
// next opening shows.
TEST_F(RoughPassDialog, ClosingStoresTheInputs) {
  for (bool closeBox : {true, false}) {
    auto& f = open();
    type(f, "TextBox2", t(closeBox ? "1.5" : "2.5"));
    type(f, "ComboBox1", t("均等"));
    if (closeBox)
      f.closeBox();
    else
      f.unload();
    EXPECT_EQ(sheet(kSettings).cell("P4"), n(closeBox ? 1.5 : 2.5));
    EXPECT_EQ(sheet(kSettings).cell("P7"), t("均等"));
    EXPECT_TRUE(sheet(kSettings).isProtected());
    EXPECT_EQ(toText(open().get("TextBox2").value()), closeBox ? "1.5" : "2.5");
    session.form(kRoughPassDialogType)->unload();
  }
}

// OK places the table (under its own unprotect / protect) and runs rough
// set-up 2; the dialog stays open for the next try.
TEST_F(RoughPassDialog, OkPlacesTheTableAndRunsRoughSetup2) {
  putOldTable();
  auto& f = open();
  session.log().clear();
  f.get("CommandButton1").click();
  EXPECT_TRUE(boxes().empty());
  const auto expected = computeRoughPasses(
      inputs(1, 2, 0.5, 0.2, "外径", 44, sheet(testing::kHobSheet).cell("S11").rawDouble(), 20),
      awayFromZero);
  const int last = 12 + static_cast<int>(expected.rows.size());
  EXPECT_EQ(sheet(kSetup).cell(13, 9), Value::number(std::stod(toText(expected.rows[0].first))));
  EXPECT_EQ(sheet(kSetup).cell(last, 9), expected.rows.back().first);
  EXPECT_TRUE(sheet(kSetup).cell(last + 1, 9).isEmpty());
  const auto& log = session.log();
  const int unprotect = log.indexOf(std::string(kSetup) + ".Unprotect");
  ASSERT_GE(unprotect, 0);
  EXPECT_LT(unprotect, log.indexOf(std::string(kSetup) + "!I13:J200.ClearContents"));
  EXPECT_GE(log.indexOf(std::string(kSetup) + ".Protect",
                        log.indexOf(std::string(kSetup) + "!I13:J" + std::to_string(last) + ".Value=<array " +
                                    std::to_string(last - 12) + "x2>")),
            0);
  EXPECT_TRUE(roughSetup2Ran());
  EXPECT_TRUE(f.isShown());
  EXPECT_TRUE(session.user().unexpected().empty());
}

// Inputs that cannot be placed leave the old table as it was, run nothing
// and say so.
TEST_F(RoughPassDialog, BadInputsKeepTheOldTable) {
  struct Case {
    const char* control;
    Value v;
  };
  const Case cases[] = {{"TextBox1", t("abc")},
                        {"TextBox1", t("0")},
                        {"TextBox2", t("0")},
                        {"ComboBox1", t("")},
                        {"ComboBox1", t("中間")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(toText(c.v));
    putOldTable();
    session.user().clearRecords();
    session.user().answer(model::kAnswerOk);
    auto& f = open();
    type(f, c.control, c.v);
    f.get("CommandButton1").click();
    EXPECT_EQ(sheet(kSetup).cell("J20"), n(9));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(vel::testing::isFailureNotice(boxes()[0].prompt));
    EXPECT_FALSE(roughSetup2Ran());
    f.unload();
  }
  // The selected tool is not in the tool list.
  sheet(kSetup).put("M2", t("none"));
  auto& f = open();
  session.user().clearRecords();
  call("placeRoughPasses", {Value::object(session.form(kRoughPassDialogType))});
  EXPECT_EQ(sheet(kSetup).cell("J20"), n(9));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].prompt, "選択された工具が工具リストにありません。\r\n計算を中止します。");
  EXPECT_FALSE(roughSetup2Ran());
  f.unload();
}

// Inputs that would cut beside or below the tooth space: the placement's
// message, the old table kept and no run. With H = 4.5: a negative pitch, a
// layer of negative width (q = -5), and "外径" with t = 5, whose single
// layer would lie 0.5 below the root circle.
TEST_F(RoughPassDialog, UnplaceableInputsAreRefusedBeforeTheOldTableIsCleared) {
  struct Case {
    const char* control;
    const char* v;
  };
  const Case cases[] = {{"TextBox2", "-2"}, {"TextBox4", "-5"}, {"TextBox1", "5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.control) + "=" + c.v);
    session.user().clearRecords();
    storeSettings();
    putOldTable();
    auto& f = open();
    type(f, c.control, t(c.v));
    f.get("CommandButton1").click();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, rough_pass::kTooManyPasses);
    EXPECT_EQ(boxes()[0].buttons, model::kMsgOk);
    EXPECT_FALSE(boxes()[0].title.has_value());
    EXPECT_EQ(sheet(kSetup).cell("J20"), n(9));
    EXPECT_EQ(sheet(kSetup).cell("I150"), n(9));
    EXPECT_FALSE(roughSetup2Ran());
    f.unload();
  }
}

// The host hands out a new object of the dialog at every look-up: after a
// refusal, which stops the run while the dialog stays shown, closing it
// forgets it, and the command opens a new one.
TEST_F(RoughPassDialog, OpensAgainAfterARefusalWhenEveryLookUpIsANewObject) {
  const hostsim::NewObjectsScope newObjects;
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    session.user().clearRecords();
    call("openRoughPassPlacementDialog");
    auto f = session.form(kRoughPassDialogType);
    ASSERT_NE(f, nullptr);
    type(*f, "TextBox1", t("0.05"));
    type(*f, "TextBox2", t("2"));
    f->get("CommandButton1").click();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, rough_pass::kTooManyPasses);
    f->unload();
  }
  EXPECT_EQ(session.forms().size(), 2u);
}

// A table that the calculation would not read to its end: the message, an
// empty table and no run.
// A saved job keeps I13:J80: a table that would end below row 80 (p = 0.08:
// 44 + 30 + 16 lateral rows and the deepest, ending on row 103, within the
// rows the calculation reads) is refused like one the calculation could not
// read to its end.
TEST_F(RoughPassDialog, TooManyRowsIsRefused) {
  struct Case {
    const char *depth, *pitch;
  };
  for (const Case c : {Case{"0.05", "2"}, Case{"1", "0.08"}}) {
    SCOPED_TRACE(std::string(c.depth) + " " + c.pitch);
    session.user().clearRecords();
    putOldTable();
    auto& f = open();
    type(f, "TextBox1", t(c.depth));
    type(f, "TextBox2", t(c.pitch));
    f.get("CommandButton1").click();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].prompt, rough_pass::kTooManyPasses);
    EXPECT_EQ(boxes()[0].buttons, model::kMsgOk);
    EXPECT_FALSE(boxes()[0].title.has_value());
    for (const char* a : {"I13", "J20", "I103", "I150"}) EXPECT_TRUE(sheet(kSetup).cell(a).isEmpty()) << a;
    EXPECT_TRUE(sheet(kSetup).isProtected());
    EXPECT_FALSE(roughSetup2Ran());
    f.unload();
  }
}

}  // namespace
}  // namespace vel::singlecutter
