// The date picker on the stand-in workbook: the host makes the dialog (which
// draws the month of pickedDate), the user steps through the months and
// clicks a day; the caller reads pickedDate and datePickedFlag.
#include "workbook/date_picker_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/runtime/convert.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "tests/support/failure_notice.h"

namespace vel::workbook {
namespace {

using hostsim::ScriptedForm;
using hostsim::Session;

class DatePickerTest : public ::testing::Test {
 protected:
  void SetUp() override { session.bind(); }
  void TearDown() override {
    EXPECT_TRUE(session.user().unexpected().empty());
    session.tearDown();
  }

  // The host makes the dialog, as a caller showing it would.
  ScriptedForm& open() {
    EXPECT_NE(session.createUserObject(kDatePickerDialogType), nullptr);
    return *session.form(kDatePickerDialogType);
  }
  void setPickedDate(double serial) { session.call("pickedDate_Let", {Value::date(serial)}); }
  Value pickedDate() { return session.call("pickedDate"); }
  Value flag() { return session.call("datePickedFlag"); }

  // The 37 day captions, and the labels that are marked.
  static std::vector<std::string> captions(ScriptedForm& f) {
    std::vector<std::string> c;
    for (int n = 1; n <= kDayLabelCount; ++n) c.push_back(f.get("Label" + std::to_string(n)).caption());
    return c;
  }
  static std::vector<int> marked(ScriptedForm& f) {
    std::vector<int> m;
    for (int n = 1; n <= kDayLabelCount; ++n) {
      const int32_t back = f.get("Label" + std::to_string(n)).backColor();
      if (back == model::rgb(200, 200, 200))
        m.push_back(n);
      else
        EXPECT_EQ(back, f.backColor()) << "label " << n;
    }
    return m;
  }
  // A month whose day 1 is on label `firstLabel`: days 1 to `days` in order,
  // every other label empty.
  static std::vector<std::string> month(int firstLabel, int days) {
    std::vector<std::string> c(kDayLabelCount);
    for (int d = 1; d <= days; ++d) c[static_cast<std::size_t>(firstLabel + d - 2)] = std::to_string(d);
    return c;
  }
  static void show(ScriptedForm& f, int year, int monthNumber) {
    f.get("ComboBox1").userSets(Value::text(std::to_string(year)));
    f.get("ComboBox2").userSets(Value::text(std::to_string(monthNumber)));
  }
  static std::string value(ScriptedForm& f, const char* list) { return toText(f.get(list).value()); }

  Session session{[](const std::string& name) { return velFindEntry(name.c_str()); }};
};

TEST_F(DatePickerTest, NeverSetItShowsDecember1899WithTheZeroDateMarked) {
  EXPECT_EQ(pickedDate(), Value::date(0));
  EXPECT_EQ(flag(), Value::boolean(false));
  ScriptedForm& f = open();
  EXPECT_EQ(f.caption(), "カレンダー");
  EXPECT_EQ(f.get("ComboBox1").items(),
            (std::vector<std::string>{"1896", "1897", "1898", "1899", "1900", "1901", "1902"}));
  EXPECT_EQ(f.get("ComboBox2").items().size(), 12u);
  EXPECT_EQ(f.get("ComboBox2").items().back(), "12");
  EXPECT_EQ(value(f, "ComboBox1"), "1899");
  EXPECT_EQ(value(f, "ComboBox2"), "12");
  // 1899-12-01 was a Friday; the 30th is day 0 of the host's dates.
  EXPECT_EQ(captions(f), month(6, 31));
  EXPECT_EQ(marked(f), std::vector<int>{35});
  // The year's Change drew nothing, the month's Change drew the month once.
  EXPECT_EQ(session.log().containing("DatePickerDialog.Label1.Caption=").size(), 1u);
}

TEST_F(DatePickerTest, MonthsAreLaidOutFromTheirFirstWeekday) {
  struct Case {
    int year, month;
    int firstLabel, days;  // Sunday is label 1 of a row
  } const cases[] = {
      {2022, 10, 7, 31},  // a Saturday: the longest case, up to label 37
      {2015, 2, 1, 28},   // a Sunday
      {2024, 2, 5, 29},   // leap year, a Thursday
      {2023, 2, 4, 28},   // a Wednesday
      {2000, 2, 3, 29},   // a century that is a leap year, a Tuesday
      {1900, 2, 5, 28},   // a century that is none, a Thursday
  };
  setPickedDate(dateSerial(2024, 2, 29));
  ScriptedForm& f = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    show(f, c.year, c.month);
    EXPECT_EQ(captions(f), month(c.firstLabel, c.days));
    EXPECT_EQ(marked(f), c.year == 2024 ? std::vector<int>{33} : std::vector<int>{});
  }
}

TEST_F(DatePickerTest, PreviousAndNextMonthCrossTheYearBoundary) {
  setPickedDate(dateSerial(2024, 1, 10));
  ScriptedForm& f = open();
  EXPECT_EQ(captions(f), month(2, 31));  // 2024-01-01, a Monday
  f.get("CommandButton_previous").click();
  EXPECT_EQ(value(f, "ComboBox1"), "2023");
  EXPECT_EQ(value(f, "ComboBox2"), "12");
  EXPECT_EQ(captions(f), month(6, 31));  // 2023-12-01, a Friday
  EXPECT_TRUE(marked(f).empty());
  f.get("CommandButton_next").click();
  EXPECT_EQ(value(f, "ComboBox1"), "2024");
  EXPECT_EQ(value(f, "ComboBox2"), "1");
  EXPECT_EQ(marked(f), std::vector<int>{11});
  f.get("CommandButton_next").click();
  EXPECT_EQ(value(f, "ComboBox2"), "2");
  EXPECT_EQ(captions(f), month(5, 29));
  f.get("CommandButton_previous").click();
  EXPECT_EQ(captions(f), month(2, 31));

  // Past the last listed year the list takes the year all the same.
  show(f, 2027, 12);
  f.get("CommandButton_next").click();
  EXPECT_EQ(value(f, "ComboBox1"), "2028");
  EXPECT_EQ(captions(f), month(7, 31));  // 2028-01-01, a Saturday
}

TEST_F(DatePickerTest, ClickingADayPicksItAtMidnightAndClosesTheDialog) {
  setPickedDate(dateSerial(2024, 3, 15, 10));
  ScriptedForm& f = open();
  // Shown in its month, but a date with a time of day is no day of it.
  EXPECT_EQ(value(f, "ComboBox2"), "3");
  EXPECT_EQ(captions(f), month(6, 31));
  EXPECT_TRUE(marked(f).empty());

  f.get("Label1").click();  // before the 1st: nothing
  EXPECT_FALSE(f.isUnloaded());
  EXPECT_EQ(flag(), Value::boolean(false));
  EXPECT_EQ(pickedDate(), Value::date(dateSerial(2024, 3, 15, 10)));

  f.get("Label20").click();
  EXPECT_EQ(pickedDate(), Value::date(dateSerial(2024, 3, 15)));
  EXPECT_EQ(flag(), Value::boolean(true));
  EXPECT_TRUE(f.isUnloaded());
  EXPECT_EQ(datePickerState().dialogs.defaultInstance, nullptr);

  // The next dialog marks the day picked.
  ScriptedForm& again = open();
  EXPECT_NE(&again, &f);
  EXPECT_EQ(marked(again), std::vector<int>{20});
}

TEST_F(DatePickerTest, ListValuesThatAreNoDateLeaveWhatWasDrawn) {
  setPickedDate(dateSerial(2024, 3, 15));
  session.user().answerWhenAsked(vel::testing::kFailureNotice, model::kAnswerOk);
  ScriptedForm& f = open();
  const auto march = captions(f);
  // No whole number: nothing is drawn, March stays.
  f.get("ComboBox2").userSets(Value::text("三月"));
  EXPECT_EQ(captions(f), march);
  f.get("CommandButton_next").click();  // the step fails too
  EXPECT_EQ(captions(f), march);
  // A number that is no month, or a year outside the host's dates: the
  // labels were cleared when the date failed.
  for (const char* y : {"2024", "99"}) {
    f.get("ComboBox1").userSets(Value::text(y));
    f.get("ComboBox2").userSets(Value::text(std::string(y) == "99" ? "3" : "13"));
    EXPECT_EQ(captions(f), std::vector<std::string>(kDayLabelCount)) << y;
    f.get("Label20").click();
    EXPECT_FALSE(f.isUnloaded());
  }
  EXPECT_EQ(flag(), Value::boolean(false));
  // Each of the five events that failed said so.
  ASSERT_EQ(session.user().messageBoxes().size(), 5u);
  for (const auto& b : session.user().messageBoxes()) EXPECT_TRUE(vel::testing::isFailureNotice(b.prompt));
  // A date the host has not cannot be set.
  setPickedDate(1e7);
  EXPECT_EQ(pickedDate(), Value::date(dateSerial(2024, 3, 15)));
}

TEST_F(DatePickerTest, AStoppedRunPutsBothVariablesBack) {
  setPickedDate(dateSerial(2024, 3, 15));
  session.call("datePickedFlag_Let", {Value::boolean(true)});
  EXPECT_EQ(flag(), Value::boolean(true));
  // A run that ends on a refusal: an unknown thickness kind.
  const Value tooth = session.call("ToothThickness.Create");
  session.user().answer(model::kAnswerOk);
  session.call("ToothThickness.NormalProfileShift", {tooth});
  session.call("ToothThickness.Release", {tooth});
  EXPECT_EQ(pickedDate(), Value::date(0));
  EXPECT_EQ(flag(), Value::boolean(false));

  // Unbinding the workbook terminates the modules, which puts them back too.
  session.call("pickedDate_Let", {Value::text("2024/3/15")});
  EXPECT_EQ(pickedDate(), Value::date(dateSerial(2024, 3, 15)));
  session.unbind();
  session.bind();
  EXPECT_EQ(pickedDate(), Value::date(0));
}

}  // namespace
}  // namespace vel::workbook
