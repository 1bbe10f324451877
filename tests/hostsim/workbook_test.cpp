// The stand-in host's sheets, ranges, protection, events and functions.
#include <gtest/gtest.h>

#include <functional>

#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "hostsim/hostsim.h"

namespace vel::hostsim {
namespace {

const char* const kHob = model::sheet::kHobGeneration.name;
const char* const kHobResults = model::sheet::kHobResults.name;

// Passes only when fn throws a Failure with the HostCall number. A call that returns, or fails
// with another number, is reported under the label in what; an exception of another type is not
// caught here and goes on to the test framework.
void expectHostFailure(const std::function<void()>& fn, const char* what) {
  try {
    fn();
    ADD_FAILURE() << what << " did not fail";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), ErrorNumber::HostCall) << what;
  }
}

// The framework builds a new fixture for each test, so writes and unprotected sheets do not carry
// over. Members are initialised in the order they are declared: app, hob and results all read wb,
// so wb has to stay first.
class HostWorkbook : public ::testing::Test {
 protected:
  std::shared_ptr<Workbook> wb = makeStandardWorkbook("/tmp/jobs");
  Application& app = wb->app();
  std::shared_ptr<Worksheet> hob = wb->sheet(kHob);
  std::shared_ptr<Worksheet> results = wb->sheet(kHobResults);
};

TEST_F(HostWorkbook, TemplateHasTheTypedSheetsChartsAndStartState) {
  EXPECT_EQ(wb->path(), "/tmp/jobs");
  EXPECT_EQ(app.active(), hob);
  const std::pair<const char*, int> typed[] = {
      {"拡大確認", 3},          {"調整&NCプログラム出力", 5},         {"ｼﾝｸﾞﾙｶｯﾀｰ加工座標", 6},
      {"計算結果（ｼﾝｸﾞﾙｶｯﾀｰ歯面）", 7}, {"計算結果（ｼﾝｸﾞﾙｶｯﾀｰ粗加工）", 8}, {"設定", 10},
      {"ｼﾝｸﾞﾙｶｯﾀｰ", 14},         {"ｼﾝｸﾞﾙｶｯﾀｰ創成図", 15},           {kHob, 25},
      {kHobResults, 26},        {"ホブ歯形", 27},                   {"転位設計諸元計算", 28},
      {"歯厚計算", 29},           {"データベース", 33},                 {"NCﾌﾟﾛｸﾞﾗﾑ", 0},
      {"歯形&ﾊﾞｲｱｽ修正", 0},
  };
  for (const auto& [name, type] : typed) EXPECT_EQ(wb->sheet(name)->documentType(), type) << name;
  expectHostFailure([&] { app.sheet("ホブ創成"); }, "unknown sheet");

  EXPECT_TRUE(hob->isProtected());
  EXPECT_TRUE(results->isProtected());
  EXPECT_EQ(results->visible(), model::kSheetHidden);
  EXPECT_EQ(hob->visible(), model::kSheetVisible);
  EXPECT_FALSE(hob->isLocked(5, 3));
  EXPECT_FALSE(hob->isLocked(18, 19));
  EXPECT_TRUE(hob->isLocked(15, 3));
  EXPECT_FALSE(wb->sheet(model::sheet::kSingleCutterDiagram.name)->isLocked(2, 13));
  EXPECT_EQ(hob->chartObject(1)->name(), "グラフ 2");
  EXPECT_TRUE(model::sameObject(hob->chartObject("グラフ 1").get(), hob->chartObject(2).get()));
  EXPECT_TRUE(wb->sheet(model::sheet::kDatabase.name)->protectOptions().allowSorting);
  EXPECT_TRUE(app.log().lines().empty());
}

TEST_F(HostWorkbook, TextsAreStoredAsTypedInput) {
  hob->unprotect();
  const int thisYear = civilDateOf(nowSerial()).year;
  struct Case {
    Value written;
    Value stored;
  };
  const Case cases[] = {
      {Value::text("0.00"), Value::number(0)},
      {Value::text("-1.5"), Value::number(-1.5)},
      {Value::text(" 12 "), Value::number(12)},
      {Value::text(""), Value()},
      {Value::text("OBD"), Value::text("OBD")},
      {Value::text("1.2.3"), Value::text("1.2.3")},
      {Value::text("007"), Value::number(7)},
      // Texts that read as dates or times become dates, as typed.
      {Value::text("2024/5/1"), Value::date(dateSerial(2024, 5, 1))},
      {Value::text("2024-5-1 13:04"), Value::date(dateSerial(2024, 5, 1, 13, 4))},
      {Value::text("2024/05/01 13:04:05"), Value::date(dateSerial(2024, 5, 1, 13, 4, 5))},
      {Value::text("12-3"), Value::date(dateSerial(thisYear, 12, 3))},
      {Value::text("2/29"), civilDateOf(dateSerial(thisYear, 3, 0)).day == 29
                                ? Value::date(dateSerial(thisYear, 2, 29))
                                : Value::text("2/29")},
      {Value::text("12:30"), Value::date(dateSerial(1899, 12, 30, 12, 30))},
      {Value::text("2024/2/30"), Value::text("2024/2/30")},
      {Value::text("13-3"), Value::text("13-3")},
      {Value::text("12-3-A"), Value::text("12-3-A")},
      {Value::text("25:00"), Value::text("25:00")},
      // A leading apostrophe keeps the rest as the text it is.
      {Value::text("'007"), Value::text("007")},
      {Value::text("'12-3"), Value::text("12-3")},
      {Value::text("''x"), Value::text("'x")},
      {Value::integer(0), Value::number(0)},
      {Value::longValue(7), Value::number(7)},
      {Value::boolean(true), Value::boolean(true)},
      {Value::date(45413.5), Value::date(45413.5)},
      {Value::error(2042), Value::error(2042)},
      {Value::null(), Value()},
  };
  for (const auto& c : cases) {
    hob->range("B2")->setValue(Value::text("old"));
    hob->range("B2")->setValue(c.written);
    EXPECT_EQ(hob->cell("B2"), c.stored) << valueText(c.written);
  }
}

TEST_F(HostWorkbook, ArrayWritesHonourTheArrayBoundsAndLeaveGapsEmpty) {
  results->unprotect();
  // The first element goes to the top-left cell whichever lower bound the array has, so both
  // rounds must fill F4:G6 alike.
  for (int lower : {0, 1}) {
    // Without this the second round would find the values of the first and could pass without
    // writing anything.
    results->range("A1:Z100")->clearContents();
    Array2D a(lower, lower + 2, lower, lower + 1);
    a.at(lower, lower) = 1.0;
    a.at(lower, lower + 1) = 2.0;
    // An Integer 0 is a value and is stored as the number 0; it must not be taken for an unset
    // element, which leaves its cell empty.
    a.at(lower + 2, lower) = Value::integer(0);
    a.at(lower + 2, lower + 1) = Value::text("x");  // row lower+1 stays Empty: a gap row
    results->range("F4:G6")->setValue(Value(a));
    EXPECT_EQ(results->cell("F4"), Value::number(1)) << lower;
    EXPECT_EQ(results->cell("G4"), Value::number(2));
    EXPECT_TRUE(results->cell("F5").isEmpty());
    EXPECT_TRUE(results->cell("G5").isEmpty());
    EXPECT_EQ(results->cell("F6"), Value::number(0));
    EXPECT_EQ(results->cell("G6"), Value::text("x"));
  }
  // A narrower range takes the leading columns.
  Array2D wide(1, 1, 1, 3);
  wide.at(1, 1) = 7.0, wide.at(1, 2) = 8.0, wide.at(1, 3) = 9.0;
  // The array is 1 x 3 and the range 1 x 2: 7 goes to B10, 8 to C10, and 9 is dropped.
  results->range("B10:C10")->setValue(Value(wide));
  EXPECT_EQ(results->cell("C10"), Value::number(8));
  EXPECT_TRUE(results->cell("D10").isEmpty());

  // Reading several cells gives an array counted from 1, even though the values were written from
  // arrays of either base. G6 is therefore at(3, 2), and the gap row starts at(2, 1).
  const Value back = results->range("F4:G6")->value();
  ASSERT_TRUE(back.isArray());
  EXPECT_EQ(back.rawArray()->lower1(), 1);
  EXPECT_EQ(back.rawArray()->rows(), 3);
  EXPECT_EQ(back.rawArray()->at(3, 2), Value::text("x"));
  EXPECT_TRUE(back.rawArray()->at(2, 1).isEmpty());
  // Reads are not logged, so the last line is still the array write, which is recorded by its
  // shape and not by its contents.
  EXPECT_EQ(app.log().lines().back(), std::string(kHobResults) + "!B10:C10.Value=<array 1x3>");
}

TEST_F(HostWorkbook, ProtectionRefusesLockedWritesAndFormatting) {
  // Unlocked input cells stay writable on the protected sheet.
  hob->range("C5")->setValue(30.0);
  EXPECT_EQ(hob->cell("C5"), Value::number(30));

  // A block touching one locked cell writes nothing at all.
  expectHostFailure([&] { hob->range("C14:C15")->setValue(1.0); }, "locked write");
  // The locks of the whole block are checked before the first cell changes. Checking cell by cell
  // could leave the 1 in C14.
  EXPECT_TRUE(hob->cell("C14").isEmpty());
  expectHostFailure([&] { hob->range("S5")->clearContents(); }, "locked clear");
  // A refused call is logged too, with a mark at the end, so the log shows attempts and not just
  // changes.
  EXPECT_EQ(app.log().lines().back(), std::string(kHob) + "!S5.ClearContents !failed");

  // C5 took a value above, yet each of these calls on it is refused: under plain protection an
  // unlocked cell can be written but not formatted. The same list runs again after unprotect() and
  // must then go through.
  const std::pair<const char*, std::function<void(model::Range&)>> formatting[] = {
      {"Merge", [](model::Range& r) { r.merge(); }},
      {"HorizontalAlignment", [](model::Range& r) { r.setHorizontalAlignment(model::kAlignRight); }},
      {"Locked", [](model::Range& r) { r.setLocked(false); }},
      {"ColumnWidth", [](model::Range& r) { r.setColumnWidth(0); }},
      {"RowHeight", [](model::Range& r) { r.setRowHeight(13.5); }},
      {"NumberFormatLocal", [](model::Range& r) { r.setNumberFormatLocal("yyyy/m/d"); }},
      {"Interior", [](model::Range& r) { r.setInteriorColor(model::rgb(166, 166, 166)); }},
      {"Font", [](model::Range& r) { r.setFontColor(0); }},
      {"Borders", [](model::Range& r) { r.setBorderLineStyle(model::kDiagonalDown, 1); }},
      {"ShrinkToFit", [](model::Range& r) { r.setShrinkToFit(true); }},
      {"ClearFormats", [](model::Range& r) { r.clearFormats(); }},
      {"Validation", [](model::Range& r) { r.validation()->remove(); }},
  };
  for (const auto& [what, fn] : formatting) expectHostFailure([&] { fn(*hob->range("C5")); }, what);
  // Protection reaches beyond the cells to the chart axes and the controls on the sheet.
  expectHostFailure([&] { hob->chartObject(1)->chart()->axis(2)->setMinimumScale(0); }, "axis");
  expectHostFailure([&] { hob->oleControl("CommandButton_obdOnOff")->setVisible(false); }, "control");

  // Unprotected, the same calls go through; protect/unprotect are idempotent.
  hob->unprotect();
  hob->unprotect();
  for (const auto& [what, fn] : formatting) fn(*hob->range("C5"));
  hob->range("S5")->clearContents();
  hob->protect();
  hob->protect();
  EXPECT_TRUE(hob->isProtected());
  EXPECT_EQ(hob->protectOptions(), model::ProtectOptions{});
}

TEST_F(HostWorkbook, ProtectOptionsAreReplacedAndAllowWhatTheySay) {
  auto db = wb->sheet(model::sheet::kDatabase.name);
  db->range("B14")->setValue(1.0);  // unlocked table row
  db->range("B30")->setRowHeight(13.5);
  db->protect();
  EXPECT_EQ(db->protectOptions(), model::ProtectOptions{});
  expectHostFailure([&] { db->range("B30")->setRowHeight(13.5); }, "row height under plain protection");
  db->protect({false, true, false, false});
  db->range("B3")->setColumnWidth(12);
  EXPECT_EQ(db->columnWidthOf(2), 12);
  EXPECT_EQ(app.log().lines().back(), "データベース!B3.ColumnWidth=12");
}

TEST_F(HostWorkbook, ChangeEventsRunBeforeTheWriteReturnsWhileEventsAreOn) {
  std::vector<std::string> seen;
  hob->setChangeHandler([&](std::shared_ptr<model::Range> target) {
    // The handler reads C9 while it runs. Finding "OBD" there in the first entry proves that the
    // cell holds the new value before the event is raised.
    seen.push_back(target->address() + "=" + valueText(target->worksheet()->range("C9")->value()));
  });
  hob->range("C9")->setValue("OBD");
  hob->range("C10:C11")->clearContents();
  app.setEnableEvents(false);
  hob->range("C9")->setValue("ﾏﾀｷﾞ歯厚");
  app.setEnableEvents(true);
  // A refused write raises no event either.
  expectHostFailure([&] { hob->range("A1")->setValue(1.0); }, "locked write");
  EXPECT_EQ(seen, (std::vector<std::string>{"$C$9=\"OBD\"", "$C$10:$C$11=\"OBD\""}));
  EXPECT_TRUE(app.log().contains("Application.EnableEvents=False"));
}

TEST_F(HostWorkbook, CellsAndOffsetsOffTheSheetFail) {
  // Rows and columns count from 1. The pairs step over each edge: row 0, column 0, a negative row,
  // row 1048577 and column 16385.
  const std::pair<int, int> bad[] = {{0, 1}, {1, 0}, {-1, 3}, {kMaxRows + 1, 1}, {1, kMaxColumns + 1}};
  for (const auto& [r, c] : bad) expectHostFailure([&] { hob->cells(r, c); }, "Cells");
  EXPECT_EQ(hob->cells(kMaxRows, kMaxColumns)->address(), "$XFD$1048576");
  expectHostFailure([&] { hob->range("A1")->offset(-1, 0); }, "Offset");
  // Offsets are given as rows, then columns: one down and two to the right of B2 is D3. The call
  // above fails because one row up from A1 would be row 0.
  EXPECT_EQ(hob->range("B2")->offset(1, 2)->address(), "$D$3");
  EXPECT_EQ(hob->rowsCount(), 1048576);
}

TEST_F(HostWorkbook, EndUpFindsTheLowestFilledCellOrRowOne) {
  auto nc = wb->sheet(model::sheet::kNcProgram.name);
  nc->unprotect();
  nc->put("B3", "O1000");
  nc->put("B7", "M30");
  nc->put("B9", "");  // typed "" leaves the cell empty
  nc->range("B20")->setNumberFormat("0");  // format-only cells are empty
  EXPECT_EQ(nc->cells(nc->rowsCount(), 2)->endUp()->row(), 7);
  EXPECT_EQ(nc->cells(5, 2)->endUp()->row(), 3);
  EXPECT_EQ(nc->cells(nc->rowsCount(), 4)->endUp()->row(), 1);
}

TEST_F(HostWorkbook, UsedRangeIsTheBlockOfTheCellsHoldingValues) {
  auto s = wb->sheet("余分な加工長さ");
  s->unprotect();
  s->range("A1:XFD1048576")->clearContents();
  EXPECT_EQ(s->usedRange()->address(), "$A$1");
  s->put("F12", "x");
  s->put("C5", 1.0);
  s->put("D1048576", 2.0);
  s->range("H40")->setNumberFormat("0");
  EXPECT_EQ(s->usedRange()->address(), "$C$5:$F$1048576");
  s->range("D1048576")->clearContents();
  EXPECT_EQ(s->usedRange()->address(), "$C$5:$F$12");
}

TEST_F(HostWorkbook, IntersectMeetsAreasOfOneSheetOnly) {
  auto r = app.intersect(*hob->range("A1:C10"), *hob->range("C9"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->address(), "$C$9");
  // Each area is met on its own: row 5 cuts AG4:AG10 in AG5 and AT4:AT10 in AT5, and the result is
  // one range of two areas.
  r = app.intersect(*hob->range("AG4:AG10,AT4:AT10"), *hob->range("A5:AZ5"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->address(), "$AG$5,$AT$5");
  // Ranges with no common cell give null, which a caller must test for, whereas ranges from two
  // different sheets are an error.
  EXPECT_EQ(app.intersect(*hob->range("C4:J4"), *hob->range("M2")), nullptr);
  expectHostFailure([&] { app.intersect(*hob->range("A1"), *results->range("A1")); }, "Intersect of two sheets");
}

TEST_F(HostWorkbook, WorksheetFunctionsCountAndBoundOnlyNumbers) {
  auto s = wb->sheet(model::sheet::kToothChart.name);
  s->put("AG4", -3.5);
  s->put("AG6", "text");
  s->put("AT5", -7.25);
  s->put("AT9", Value::boolean(true));
  s->put("AT10", 2.0);
  auto& f = app.worksheetFunction();
  auto both = s->range("AG4:AG10000,AT4:AT10000");
  EXPECT_EQ(f.min(*both), -7.25);
  EXPECT_EQ(f.max(*both), 2.0);
  EXPECT_EQ(f.count(*both), 3);
  EXPECT_EQ(f.countA(*both), 5);
  auto none = s->range("I4:I10000");
  EXPECT_EQ(f.min(*none), 0);
  EXPECT_EQ(f.max(*none), 0);
  EXPECT_EQ(f.count(*none), 0);

  struct Round {
    double x;
    int digits;
    double up, down;
  };
  const Round rounds[] = {
      {0.102, 4, 0.102, 0.102}, {2.0000000000000004, 0, 2, 2}, {13.2, 0, 14, 13},
      {-13.2, 0, -14, -13},     {0.12345, 2, 0.13, 0.12},      {1234, -2, 1300, 1200},
  };
  for (const auto& r : rounds) {
    EXPECT_EQ(f.roundUp(r.x, r.digits), r.up) << r.x;
    EXPECT_EQ(f.roundDown(r.x, r.digits), r.down) << r.x;
  }
}

TEST_F(HostWorkbook, TransposeSwapsIntoAOneBasedArray) {
  auto& f = app.worksheetFunction();
  Array2D a(0, 1, 0, 2);  // 2 x 3, 0-based
  a.at(0, 0) = 1.0, a.at(0, 2) = 3.0, a.at(1, 0) = 4.0, a.at(1, 1) = 5.0;
  // The element at (i, j), counted from 0, moves to (j + 1, i + 1): the 3 at (0, 2) goes to (3, 1)
  // and the 4 at (1, 0) to (1, 2). The unset (1, 2) arrives as an Empty at (3, 2).
  const Value t = f.transpose(Value(a));
  ASSERT_TRUE(t.isArray());
  const Array2D& b = *t.rawArray();
  EXPECT_EQ(b.lower1(), 1);
  EXPECT_EQ(b.rows(), 3);
  EXPECT_EQ(b.columns(), 2);
  EXPECT_EQ(b.at(3, 1), Value::number(3));
  EXPECT_EQ(b.at(1, 2), Value::number(4));
  EXPECT_TRUE(b.at(3, 2).isEmpty());

  Array2D row(1, 1, 1, 3);
  row.at(1, 1) = "a", row.at(1, 2) = "b", row.at(1, 3) = "c";
  // A single row becomes a 3 x 1 array that still has two dimensions, so its items are read as
  // at(i, 1).
  const Value column = f.transpose(Value(row));
  EXPECT_EQ(column.rawArray()->rows(), 3);
  EXPECT_EQ(column.rawArray()->columns(), 1);
  EXPECT_EQ(column.rawArray()->at(2, 1), Value::text("b"));
}

TEST_F(HostWorkbook, SelectingAHiddenSheetFailsAndHidingMovesTheActiveSheet) {
  expectHostFailure([&] { results->select(); }, "Select of a hidden sheet");
  EXPECT_EQ(app.active(), hob);
  auto scd = wb->sheet(model::sheet::kSingleCutterDiagram.name);
  scd->select();
  EXPECT_TRUE(model::sameObject(app.activeSheet().get(), scd.get()));
  expectHostFailure([&] { hob->range("A1")->select(); }, "range select on an inactive sheet");
  scd->range("C12")->select();
  EXPECT_EQ(app.activeCell()->address(), "$C$12");
  scd->setVisible(model::kSheetHidden);
  EXPECT_NE(app.active(), scd);
  EXPECT_EQ(app.active()->visible(), model::kSheetVisible);
  EXPECT_EQ(app.log().lines(), (std::vector<std::string>{"計算結果（ホブ創成図）.Select !failed", "ｼﾝｸﾞﾙｶｯﾀｰ創成図.Select",
                                                        "ホブ創成図!A1.Select !failed", "ｼﾝｸﾞﾙｶｯﾀｰ創成図!C12.Select",
                                                        "ｼﾝｸﾞﾙｶｯﾀｰ創成図.Visible=0"}));
}

TEST_F(HostWorkbook, ChartsStoreAxesAndSeriesFormats) {
  hob->unprotect();
  hob->chartObject("グラフ 1")->activate();
  auto chart = app.activeChart();
  chart->axis(model::kValueAxis)->setMinimumScale(-22);
  chart->axis(model::kValueAxis)->setMaximumScale(22);
  chart->fullSeries(9)->select();
  // Selecting a series replaces the range selection, so selectedRange() is null here. Code that
  // works on the selection has to find out which kind it has.
  ASSERT_TRUE(app.selectedSeries());
  EXPECT_EQ(app.selectedRange(), nullptr);
  auto line = app.selectedSeries()->line();
  line->setForeColorRgb(model::rgb(0, 145, 64));
  line->setDashStyle(10);
  line->setWeight(0.75);
  expectHostFailure([&] { chart->fullSeries(21); }, "missing series");
  expectHostFailure([&] { hob->chartObject(3); }, "missing chart object");
  EXPECT_EQ(chart->axis(2)->maximumScale(), 22);
  const LineFormat& stored = hob->chart("グラフ 1").chartOf().series(9).lineFormat();
  EXPECT_EQ(stored.rgbColor(), std::optional<int32_t>(model::rgb(0, 145, 64)));
  EXPECT_EQ(stored.dashStyle(), std::optional<int>(10));
  // An RGB colour and a theme colour are kept apart: setting the first leaves the second without a
  // value.
  EXPECT_FALSE(stored.themeColor().has_value());
  // The colour is logged as one number with red in the lowest byte: 0 + 145 * 256 + 64 * 65536 =
  // 4231424.
  EXPECT_EQ(app.log().containing(".Series(9)"),
            (std::vector<std::string>{"ホブ創成図!グラフ 1.Series(9).Select",
                                      "ホブ創成図!グラフ 1.Series(9).Line.ForeColor.RGB=4231424",
                                      "ホブ創成図!グラフ 1.Series(9).Line.DashStyle=10",
                                      "ホブ創成図!グラフ 1.Series(9).Line.Weight=0.75"}));
  EXPECT_TRUE(app.log().contains("ホブ創成図!グラフ 1.Axes(2).MinimumScale=-22"));
}

TEST_F(HostWorkbook, FormatsValidationAndLinksAreKeptPerCell) {
  auto tt = wb->sheet(model::sheet::kToothThickness.name);
  tt->unprotect();
  auto cells = tt->range("I20:J21");
  cells->merge();
  cells->setInteriorColor(model::rgb(230, 184, 183));
  tt->range("J21")->setLocked(false);
  tt->range("J21")->setValue(5.0);  // a merged area keeps only its top-left value
  EXPECT_TRUE(tt->cell("J21").isEmpty());
  tt->addHyperlink(*tt->range("L22"), "https://example.invalid/", "link");
  EXPECT_EQ(tt->cell("L22"), Value::text("link"));
  ASSERT_TRUE(tt->hyperlinkAt(22, 12));
  EXPECT_EQ(tt->hyperlinkAt(22, 12)->address, "https://example.invalid/");

  auto v = tt->range("C4:D4")->validation();
  v->add(3, 1, 1, " ");
  v->setInCellDropdown(true);
  v->setImeMode(0);
  ASSERT_TRUE(tt->validationAt(4, 4));
  EXPECT_EQ(tt->validationAt(4, 4)->formula1, " ");
  EXPECT_THROW(v->add(3, 1, 1, "1,2"), Failure);  // delete first, as the host wants
  v->remove();
  EXPECT_EQ(tt->validationAt(4, 3), nullptr);

  tt->range("X3:Y3")->setColumnWidth(0);
  EXPECT_EQ(tt->range("Y10")->columnWidth(), 0);
  EXPECT_EQ(tt->columns("Z")->columnWidth(), kDefaultColumnWidth);

  cells->clearFormats();  // fill, merge and Locked back to the defaults
  EXPECT_EQ(tt->range("I20")->interiorColor(), model::rgb(255, 255, 255));
  EXPECT_TRUE(tt->mergedAreas().empty());
  EXPECT_TRUE(tt->isLocked(21, 10));
}

TEST_F(HostWorkbook, RecordTableTakesInRowsBelowAndSortsStably) {
  auto db = wb->sheet(model::sheet::kDatabase.name);
  db->unprotect();
  Array2D rows(1, 4, 1, 3);
  const double updated[] = {45000.5, 45100.25, 0, 45100.25};
  for (int i = 1; i <= 4; ++i) {
    rows.at(i, 1) = Value::number(i);
    rows.at(i, 2) = Value::date(44000 + i);
    if (updated[i - 1] != 0) rows.at(i, 3) = Value::date(updated[i - 1]);
  }
  db->range("B14:D17")->setValue(Value(rows));
  auto table = db->listObject(1);
  EXPECT_EQ(table->dataBodyRange()->address(), "$B$14:$N$17");
  EXPECT_EQ(app.range("保管データ[更新日時]")->address(), "$D$14:$D$17");

  db->protect({true, true, true, true});
  expectHostFailure([&] { table->sort(*app.range("保管データ[更新日時]"), true); }, "sort over locked rows");
  db->unprotect();
  db->range("保管データ")->setLocked(false);
  db->protect({true, true, true, true});
  table->sort(*app.range("保管データ[更新日時]"), true);
  // Descending, ties in their old order, the empty key last.
  EXPECT_EQ(db->cell("B14"), Value::number(2));
  EXPECT_EQ(db->cell("B15"), Value::number(4));
  EXPECT_EQ(db->cell("B16"), Value::number(1));
  EXPECT_EQ(db->cell("B17"), Value::number(3));
  EXPECT_EQ(db->cell("C17"), Value::date(44003));
}

}  // namespace
}  // namespace vel::hostsim
