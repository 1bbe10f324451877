// The stock allowance dialog on the stand-in workbook: the user types an
// allowance or a value at cutting into the modal dialog, and Apply writes
// the value at cutting into ホブ創成図 C10. The expected values come from
// the textbook geometry of a helical, shifted gear worked out here.
#include "workbook/stock_allowance_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "tests/support/failure_notice.h"

namespace vel::workbook {
namespace {

using hostsim::ScriptedForm;
using hostsim::Session;

constexpr const char* kSheet = model::sheet::kHobGeneration.name;
constexpr const char* kAllowancePrompt = "取り代の値を入力してください";

// ---- the gear, by the textbook ----------------------------------------------------
// z = 30, mn = 2 mm, an = 20 deg, b = 15 deg, finished xn = 0.3, ball 3.5 mm,
// 4 teeth spanned. Transverse pressure angle tan at = tan an / cos b, base
// helix tan bb = tan b cos at; a normal allowance s is s / cos bb in the
// transverse plane, and a transverse allowance t moves the shift by
// t / (mn sin at).
struct Gear {
  double z = 30, mn = 2, anDeg = 20, bDeg = 15, x = 0.3, dp = 3.5, k = 4;
  double an() const { return anDeg * kPi / 180; }
  double b() const { return bDeg * kPi / 180; }
  double at() const { return std::atan(std::tan(an()) / std::cos(b())); }
  double bb() const { return std::atan(std::tan(b()) * std::cos(at())); }
  static double inv(double a) { return std::tan(a) - a; }

  // Over two balls of a gear with an even number of teeth: the ball centre
  // lies on the involute angle phi with
  //   inv phi = inv at + dp / (z mn cos an) - pi / (2 z) + 2 xn tan an / z,
  // and M = z mn cos at / (cos b cos phi) + dp.
  double overBall(double xn) const {
    const double target =
        inv(at()) + dp / (z * mn * std::cos(an())) - kPi / (2 * z) + 2 * xn * std::tan(an()) / z;
    double phi = 0.5;
    for (int i = 0; i < 100 && std::fabs(inv(phi) - target) > 1e-15; ++i)
      phi -= (inv(phi) - target) / (std::tan(phi) * std::tan(phi));
    return z * mn * std::cos(at()) / (std::cos(b()) * std::cos(phi)) + dp;
  }
  double shiftFromOverBall(double m) const {
    const double phi = std::acos(z * mn * std::cos(at()) / (std::cos(b()) * (m - dp)));
    return (inv(phi) - inv(at()) - dp / (z * mn * std::cos(an())) + kPi / (2 * z)) * z / (2 * std::tan(an()));
  }
  // W = mn cos an (pi (k - 0.5) + z inv at) + 2 xn mn sin an.
  double span(double xn, double teeth) const {
    return mn * std::cos(an()) * (kPi * (teeth - 0.5) + z * inv(at())) + 2 * xn * mn * std::sin(an());
  }
  double shiftFromSpan(double w, double teeth) const {
    return (w - mn * std::cos(an()) * (kPi * (teeth - 0.5) + z * inv(at()))) / (2 * mn * std::sin(an()));
  }
  double transverseFromNormal(double s) const { return s / std::cos(bb()); }
  double shiftChange(double t) const { return t / (mn * std::sin(at())); }
  double transverseOfShiftChange(double dx) const { return dx * mn * std::sin(at()); }
};

enum class Kind { Normal, Transverse, OverBall, Span };
struct KindCase {
  Kind kind;
  const char* text;
  const char* atCuttingCaption;
  const char* finishedCaption;
};
const KindCase kKinds[] = {
    {Kind::Normal, "歯直転位係数", "歯直転位係数(歯切時) ： ", "歯直転位係数(完成)   ： "},
    {Kind::Transverse, "軸直転位係数", "軸直転位係数(歯切時) ： ", "軸直転位係数(完成)   ： "},
    {Kind::OverBall, "OBD", "OBD(歯切時) ： ", "OBD(完成)   ： "},
    {Kind::Span, "ﾏﾀｷﾞ歯厚", "ﾏﾀｷﾞ歯厚(歯切時) ： ", "ﾏﾀｷﾞ歯厚(完成)   ： "},
};

// The thickness value of a shift in the unit of the kind, and back.
double valueOf(const Gear& g, Kind kind, double xn) {
  switch (kind) {
    case Kind::Normal:
      return xn;
    case Kind::Transverse:
      return xn * std::cos(g.b());
    case Kind::OverBall:
      return g.overBall(xn);
    case Kind::Span:
      return g.span(xn, std::nearbyint(g.k));
  }
  return 0;
}
double shiftOf(const Gear& g, Kind kind, double v) {
  switch (kind) {
    case Kind::Normal:
      return v;
    case Kind::Transverse:
      return v / std::cos(g.b());
    case Kind::OverBall:
      return g.shiftFromOverBall(v);
    case Kind::Span:
      return g.shiftFromSpan(v, g.k);
  }
  return 0;
}
double parameterOf(const Gear& g, Kind kind) { return kind == Kind::OverBall ? g.dp : g.k; }

std::string fullText(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}
std::string fourDecimals(double v) { return formatNumber(v, "0.0000"); }

class StockAllowanceDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { session.bind(); }
  void TearDown() override {
    EXPECT_TRUE(session.user().unexpected().empty());
    session.tearDown();
  }

  hostsim::Worksheet& sheet() { return *session.sheet(kSheet); }
  void putGear(const Gear& g, const Value& kind, const Value& finished, const Value& parameter) {
    sheet().put("C5", g.z);
    sheet().put("C6", g.mn);
    sheet().put("C7", g.anDeg);
    sheet().put("C8", g.bDeg);
    sheet().put("C9", kind);
    sheet().put("C10", 9.0);  // the value at cutting before the dialog
    sheet().put("C11", finished);
    sheet().put("C12", parameter);
  }
  // Opens the dialog through its button macro, lets `script` act in it, then
  // closes it with the close box.
  void inDialog(std::function<void(ScriptedForm&)> script) {
    session.user().inDialog(kStockAllowanceDialogType, [script](ScriptedForm& f) {
      script(f);
      f.closeBox();
    });
    session.call("openStockAllowanceDialog");
  }
  static void type(ScriptedForm& f, const char* box, const std::string& text) {
    f.get(box).userSets(Value::text(text));
  }
  static std::string shown(ScriptedForm& f, const char* control) {
    auto& c = f.get(control);
    return c.kind() == hostsim::ControlKind::Label ? c.caption() : toText(c.value());
  }
  static StockAllowanceDialog& dialog() { return *stockAllowanceDialogState().defaultInstance; }

  Session session{[](const std::string& name) { return velFindEntry(name.c_str()); }};
};

TEST_F(StockAllowanceDialogTest, AllowanceToValueAtCuttingAndBackForEveryKind) {
  const Gear g;
  const double normal = 0.05;
  const double transverse = g.transverseFromNormal(normal);
  // 1.2345 typed below is no value at cutting of every kind (as a ball it
  // does not reach the flank): the handler fails there and says so.
  session.user().answerWhenAsked(vel::testing::kFailureNotice, model::kAnswerOk);
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.text);
    const double finished = valueOf(g, c.kind, g.x);
    const double atCutting = valueOf(g, c.kind, g.x + g.shiftChange(transverse));
    // Typed as a transverse allowance instead, the same number means less.
    const double atCuttingOfTransverse = valueOf(g, c.kind, g.x + g.shiftChange(normal));
    putGear(g, Value::text(c.text), finished, parameterOf(g, c.kind));

    inDialog([&](ScriptedForm& f) {
      EXPECT_EQ(f.caption(), "歯切時歯厚寸法の入力（取り代設定）");
      EXPECT_EQ(f.get("OptionButton1").groupName(), "GroupA");
      EXPECT_EQ(f.get("OptionButton2").groupName(), "GroupA");
      EXPECT_EQ(shown(f, "Label2"), c.atCuttingCaption);
      EXPECT_EQ(shown(f, "Label3"), c.finishedCaption);
      EXPECT_EQ(shown(f, "Label6"), fourDecimals(finished));
      EXPECT_EQ(shown(f, "Label7"), "");
      EXPECT_EQ(shown(f, "Label8"), "");

      // The normal allowance (the option the dialog opens with).
      type(f, "TextBox1", "0.05");
      EXPECT_NEAR(
          dialog().valueAtCutting,
          [&] {
            // The box shows four decimals, and the allowances are those of the
            // value as shown.
            return std::stod(fourDecimals(atCutting));
          }(),
          1e-12);
      EXPECT_EQ(shown(f, "TextBox2"), fourDecimals(atCutting));
      const double shownTransverse =
          g.transverseOfShiftChange(shiftOf(g, c.kind, std::stod(fourDecimals(atCutting))) - g.x);
      EXPECT_EQ(shown(f, "Label8"), fourDecimals(shownTransverse));
      EXPECT_EQ(shown(f, "Label7"), fourDecimals(shownTransverse * std::cos(g.bb())));

      // Apply writes the value at full precision and leaves the dialog open.
      f.get("CommandButton_apply").click();
      EXPECT_NEAR(toDouble(sheet().cell("C10")), atCutting, 1e-9);
      EXPECT_TRUE(f.isShown());

      // The value at cutting typed in full gives the same allowances back.
      type(f, "TextBox2", fullText(atCutting));
      EXPECT_NEAR(dialog().transverseAllowance, transverse, 1e-9);
      EXPECT_NEAR(dialog().normalAllowance, normal, 1e-9);
      EXPECT_EQ(shown(f, "Label7"), "0.0500");
      EXPECT_EQ(shown(f, "Label8"), fourDecimals(transverse));

      // The transverse option: the allowance is taken in the transverse plane.
      f.get("OptionButton2").click();
      EXPECT_EQ(f.get("OptionButton1").value(), Value::boolean(false));
      std::vector<Value> args = {Value::object(session.form(kStockAllowanceDialogType)), 0.05};
      session.call("computeValueAtCutting", args);
      EXPECT_EQ(args[1], Value::number(0.05));  // by reference, left alone
      EXPECT_NEAR(dialog().transverseAllowance, normal, 1e-15);
      EXPECT_NEAR(dialog().normalAllowance, normal * std::cos(g.bb()), 1e-12);
      EXPECT_NEAR(dialog().valueAtCutting, atCuttingOfTransverse, 1e-9);
      // A value typed into the box does not reach C10: Apply takes the allowance.
      type(f, "TextBox2", "1.2345");
      f.get("CommandButton_apply").click();
      EXPECT_NEAR(toDouble(sheet().cell("C10")), atCuttingOfTransverse, 1e-9);
    });
    EXPECT_EQ(stockAllowanceDialogState().defaultInstance, nullptr);
  }
  EXPECT_EQ(session.forms().size(), 4u);  // a new dialog for every opening
}

TEST_F(StockAllowanceDialogTest, SpanTeethRoundToEvenForwardAndStayUnroundedBackward) {
  Gear g;
  g.k = 3.5;
  putGear(g, Value::text("ﾏﾀｷﾞ歯厚"), g.span(g.x, 4), 3.5);
  inDialog([&](ScriptedForm& f) {
    // The finished W over 4 teeth, read back over 3.5: the finished shift
    // is not 0.3 any more, and every conversion starts from it.
    const double finishedShift = g.shiftFromSpan(g.span(g.x, 4), 3.5);
    type(f, "TextBox1", "0");
    f.get("CommandButton_apply").click();
    EXPECT_NEAR(toDouble(sheet().cell("C10")), g.span(finishedShift, 4), 1e-9);

    const double w = 55.5;
    type(f, "TextBox2", fullText(w));
    const double transverse = g.transverseOfShiftChange(g.shiftFromSpan(w, 3.5) - finishedShift);
    EXPECT_NEAR(dialog().transverseAllowance, transverse, 1e-9);
    EXPECT_NEAR(dialog().normalAllowance, transverse * std::cos(g.bb()), 1e-9);
  });
}

TEST_F(StockAllowanceDialogTest, SpurGearAllowancesAreEqualWhicheverOption) {
  Gear g;
  g.bDeg = 0;
  putGear(g, Value::text("歯直転位係数"), 0.2, Value());
  inDialog([&](ScriptedForm& f) {
    type(f, "TextBox1", "0");
    EXPECT_EQ(shown(f, "TextBox2"), "0.2000");
    EXPECT_EQ(shown(f, "Label7"), "0.0000");
    EXPECT_EQ(shown(f, "Label8"), "0.0000");
    for (const char* option : {"OptionButton1", "OptionButton2"}) {
      f.get(option).click();
      type(f, "TextBox1", "");
      type(f, "TextBox1", "0.05");
      EXPECT_EQ(shown(f, "Label7"), shown(f, "Label8")) << option;
      f.get("CommandButton_apply").click();
      EXPECT_NEAR(toDouble(sheet().cell("C10")), 0.2 + 0.05 / (2 * std::sin(g.an())), 1e-12) << option;
      EXPECT_EQ(dialog().normalAllowance, dialog().transverseAllowance) << option;
    }
  });
}

// A negative allowance that leaves no over-ball diameter (the ball no longer reaches
// the thinned flank) fails, says so and leaves no earlier value shown.
TEST_F(StockAllowanceDialogTest, AnAllowanceWithoutAValueAtCuttingBlanksTheResults) {
  const Gear g;
  putGear(g, Value::text("OBD"), g.overBall(g.x), g.dp);
  session.user().answer(model::kAnswerOk);
  inDialog([&](ScriptedForm& f) {
    type(f, "TextBox1", "0.05");
    ASSERT_NE(shown(f, "TextBox2"), "");
    ASSERT_NE(shown(f, "Label7"), "");
    type(f, "TextBox1", "-3");
    EXPECT_EQ(shown(f, "TextBox2"), "");
    EXPECT_EQ(shown(f, "Label7"), "");
    EXPECT_EQ(shown(f, "Label8"), "");
  });
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_TRUE(vel::testing::isFailureNotice(session.user().messageBoxes()[0].prompt));
}

TEST_F(StockAllowanceDialogTest, TextsThatAreNoNumbersBlankTheResultsAndWriteNothing) {
  const Gear g;
  putGear(g, Value::text("OBD"), g.overBall(g.x), g.dp);
  const std::vector<std::string> texts = {"abc", "", "0.05mm"};
  inDialog([&](ScriptedForm& f) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(text);
      type(f, "TextBox1", "0.05");
      ASSERT_NE(shown(f, "TextBox2"), "");
      type(f, "TextBox1", text);
      EXPECT_EQ(shown(f, "TextBox2"), "");
      EXPECT_EQ(shown(f, "Label7"), "");
      EXPECT_EQ(shown(f, "Label8"), "");
      session.user().answer(model::kAnswerOk);
      f.get("CommandButton_apply").click();
      EXPECT_TRUE(f.isShown());
    }
    type(f, "TextBox1", "0.05");
    type(f, "TextBox2", "abc");
    EXPECT_EQ(shown(f, "Label7"), "");
    EXPECT_EQ(shown(f, "Label8"), "");
  });
  // Each Apply without a number said so, with OK and no title of its own,
  // and C10 was never written.
  const auto& boxes = session.user().messageBoxes();
  ASSERT_EQ(boxes.size(), texts.size());
  for (const auto& b : boxes) {
    EXPECT_EQ(b.prompt, kAllowancePrompt);
    EXPECT_EQ(b.buttons, model::kMsgOk);
    EXPECT_FALSE(b.title.has_value());
  }
  EXPECT_EQ(sheet().cell("C10"), Value::number(9.0));
  EXPECT_TRUE(session.log().containing("ホブ創成図!C10").empty());
}

// With neither option selected the allowance typed is the transverse one.
TEST_F(StockAllowanceDialogTest, NoOptionSelectedTakesTheAllowanceAsTransverse) {
  const Gear g;
  putGear(g, Value::text("歯直転位係数"), g.x, Value());
  inDialog([&](ScriptedForm& f) {
    f.get("OptionButton1").userSets(Value::boolean(false));
    ASSERT_EQ(f.get("OptionButton2").value(), Value::boolean(false));
    type(f, "TextBox1", "0.05");
    EXPECT_NEAR(dialog().valueAtCutting, std::stod(fourDecimals(g.x + g.shiftChange(0.05))), 1e-12);
    f.get("CommandButton_apply").click();
    EXPECT_NEAR(toDouble(sheet().cell("C10")), g.x + g.shiftChange(0.05), 1e-12);
  });
}

// The circular thickness is not converted: the value box and the allowances
// stay empty whatever is typed, instead of numbers of a shift of 0 that have
// nothing to do with it, and Apply says so and leaves C10 as it was.
TEST_F(StockAllowanceDialogTest, CircularThicknessIsNotAppliedAndC10Stays) {
  const Gear g;
  putGear(g, Value::text("ﾋﾟｯﾁ円上円弧歯厚"), 3.5, Value());
  inDialog([&](ScriptedForm& f) {
    for (const char* allowance : {"0.05", "0"}) {
      type(f, "TextBox1", allowance);
      EXPECT_EQ(shown(f, "TextBox2"), "") << allowance;
      EXPECT_EQ(shown(f, "Label7"), "") << allowance;
      EXPECT_EQ(shown(f, "Label8"), "") << allowance;
    }
    type(f, "TextBox2", "3.3");
    EXPECT_EQ(shown(f, "Label7"), "");
    EXPECT_EQ(shown(f, "Label8"), "");
    type(f, "TextBox1", "0.05");
    session.user().answer(model::kAnswerOk);
    f.get("CommandButton_apply").click();
    EXPECT_TRUE(f.isShown());
  });
  const auto& boxes = session.user().messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt,
            "歯厚入力選択が ﾋﾟｯﾁ円上円弧歯厚 のときは、取り代から歯切時の値を求められません。");
  EXPECT_EQ(sheet().cell("C10"), Value::number(9.0));
  EXPECT_TRUE(session.log().containing("ホブ創成図!C10").empty());
}

TEST_F(StockAllowanceDialogTest, AnUnknownKindIsRefusedAtTheFirstNumberAndNothingIsWritten) {
  const Gear g;
  for (const Value& kind : {Value(), Value::text("歯厚")}) {
    SCOPED_TRACE(toText(kind));
    putGear(g, kind, 0.3, Value());
    session.user().clearRecords();
    session.user().answer(model::kAnswerOk);
    for (const char* box : {"TextBox1", "TextBox2"}) {
      bool refused = true;
      session.user().answer(model::kAnswerOk);
      session.user().inDialog(kStockAllowanceDialogType, [&](ScriptedForm& f) {
        // The captions stay as designed.
        EXPECT_EQ(shown(f, "Label2"), "歯厚(歯切時) ： ");
        EXPECT_EQ(shown(f, "Label3"), "歯厚(完成)   ： ");
        EXPECT_EQ(shown(f, "Label6"), "0.3000");
        type(f, box, "abc");  // no number: no conversion, no refusal
        type(f, box, "0.05");
        refused = false;
        f.closeBox();
      });
      session.call("openStockAllowanceDialog");
      EXPECT_TRUE(refused) << box;
    }
    const auto& boxes = session.user().messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& b : boxes) EXPECT_EQ(b.prompt, "歯厚入力選択が正しく有りません。\r\n処理を中止します。");
    EXPECT_EQ(sheet().cell("C10"), Value::number(9.0));
    // The stopped run forgot the dialog; the next opening makes a new one.
    EXPECT_EQ(stockAllowanceDialogState().defaultInstance, nullptr);
  }
}

TEST_F(StockAllowanceDialogTest, ACellThatIsNoNumberStopsTheSetUpThereAndTheDialogStillOpens) {
  const Gear g;
  putGear(g, Value::text("歯直転位係数"), 0.3, Value());
  sheet().put("C7", Value::text("20度"));
  session.user().answer(model::kAnswerOk);  // the failure of the set-up is told
  inDialog([&](ScriptedForm& f) {
    // Read up to C6; the kind, the finished value and the captions not.
    EXPECT_EQ(dialog().finishedSpec->NormalModule, 2.0);
    EXPECT_EQ(dialog().finishedSpec->NormalPressureAngle, 0.0);
    EXPECT_EQ(dialog().finishedSpec->ThicknessKind, "");
    EXPECT_EQ(shown(f, "Label2"), "歯厚(歯切時) ： ");
    EXPECT_EQ(shown(f, "Label6"), "Label6");  // as designed
    EXPECT_EQ(f.get("OptionButton1").groupName(), "");
  });
  EXPECT_EQ(sheet().cell("C10"), Value::number(9.0));
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_TRUE(vel::testing::isFailureNotice(session.user().messageBoxes()[0].prompt));
}

}  // namespace
}  // namespace vel::workbook
