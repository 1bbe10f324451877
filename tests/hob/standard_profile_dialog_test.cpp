// The standard hob profile dialog on the stand-in workbook: the user picks a
// category and a kind in the modal dialog, ticks the boxes, applies, and the
// hob data block C19:C29 of the active sheet receives the profile.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "host/runtime/arith.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "tests/support/failure_notice.h"

namespace vel::hob {
namespace {

using hostsim::ScriptedForm;
using hostsim::Session;

constexpr const char* kFinishing = "仕上げ用歯形";
constexpr const char* kPreMachining = "前加工用歯形";
constexpr const char* kSpline = "JIS インボリュートスプライン";
constexpr const char* kStandard = "標準歯形";
constexpr const char* kStub = "標準低歯（スタブ）歯形";
constexpr const char* kPreShaving = "プリシェービング歯形";
constexpr const char* kPreGrinding = "プリグラインディング歯形";
constexpr const char* kSheet = model::sheet::kHobGeneration.name;

// Runs the dialog against a simulated workbook with the hob sheet active, since the apply button
// writes to the active sheet. TearDown also fails a test that met an interaction it had not
// prepared for.
class StandardProfileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.bind();
    session.sheet(kSheet)->select();
  }
  void TearDown() override {
    EXPECT_TRUE(session.user().unexpected().empty());
    session.tearDown();
  }

  // Opens the dialog for (mn, alpha), lets `script` act in it, then closes
  // it with the close box.
  void inDialog(Value mn, Value alpha, std::function<void(ScriptedForm&)> script) {
    // The script is registered before the call because the dialog is modal:
    // showStandardProfileDialog does not return until the form is closed. The close box ends each
    // script, so scripts need not close the form themselves.
    session.user().inDialog(3, [script](ScriptedForm& f) {
      script(f);
      f.closeBox();
    });
    session.call("showStandardProfileDialog", {std::move(mn), std::move(alpha)});
  }
  // The category has to come first, because setting it refills the list of kinds.
  static void choose(ScriptedForm& f, const char* category, const char* kind) {
    f.get("ComboBox1").userSets(Value::text(category));
    f.get("ComboBox2").userSets(Value::text(kind));
  }
  static void apply(ScriptedForm& f) { f.get("CommandButton_apply").click(); }
  static std::string caption(ScriptedForm& f, const char* label) { return f.get(label).caption(); }
  Value cell(const char* address) { return session.sheet(kSheet)->rangeAt(address)->value(); }
  // C19:C29 as applied.
  std::vector<Value> block() {
    // Column 3 is C. The eleven values are addendum, thickness, whole depth, tip radius, chamfer
    // switch with two numbers, then protuberance switch with amount, angle and height.
    std::vector<Value> v;
    for (int r = 19; r <= 29; ++r) v.push_back(session.sheet(kSheet)->cell(r, 3));
    return v;
  }

  // Entries are looked up by name in the program's own entry table, so the tests go through the
  // same names a host would call.
  Session session{[](const std::string& name) { return velFindEntry(name.c_str()); }};
};

TEST_F(StandardProfileDialogTest, StockBandsAndTheirGaps) {
  struct Case {
    double mn;
    Value shaving, grinding;
  };
  const Value none;
  const Case cases[] = {
      {0.99, none, none},  {1, 0.04, 0.2},      {1.99, 0.04, 0.2},  {1.995, none, 0.2},
      {2, 0.05, 0.2},      {2.005, 0.05, none}, {2.01, 0.05, 0.25}, {3, 0.06, 0.25},
      {3.005, 0.06, none}, {3.995, 0.06, none}, {4, 0.06, 0.35},    {4.995, none, 0.35},
      {5.995, none, none}, {7.995, 0.08, none}, {10, 0.08, 0.5},    {10.01, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mn);
    EXPECT_EQ(session.call("getPreShavingStock", {c.mn}), c.shaving);
    EXPECT_EQ(session.call("getPreGrindingStock", {c.mn}), c.grinding);
  }
  EXPECT_EQ(session.call("getPreShavingStock", {Value::text("x")}), Value::error());
}

TEST_F(StandardProfileDialogTest, OpensWithCategoriesAndKindsAndIsForgottenWhenClosed) {
  inDialog(2.0, 20.0, [](ScriptedForm& f) {
    EXPECT_EQ(f.caption(), "規格ホブ歯形の入力");
    EXPECT_EQ(f.get("ComboBox1").items(),
              (std::vector<std::string>{kFinishing, kPreMachining, kSpline,
                                        "DIN・ANSI・SAE インボリュートスプライン"}));
    EXPECT_EQ(caption(f, "Label_mn"), "2");
    EXPECT_EQ(caption(f, "Label_alpha"), "20");
    EXPECT_FALSE(f.get("CheckBox1").visible());
    EXPECT_FALSE(f.get("CheckBox2").visible());

    f.get("ComboBox1").userSets(Value::text(kSpline));
    EXPECT_EQ(f.get("ComboBox2").items(),
              (std::vector<std::string>{"旧JIS 平底型（PA20°）", "旧JIS 丸底型（PA20°）",
                                        "新JIS 平底型（PA30°）", "新JIS 丸底型（PA30°）",
                                        "新JIS 丸底型（PA37.5°）", "新JIS 丸底型（PA45°）"}));
    f.get("ComboBox1").userSets(Value::text(kPreMachining));
    EXPECT_EQ(f.get("ComboBox2").items(), (std::vector<std::string>{kPreShaving, kPreGrinding}));
    f.get("ComboBox1").userSets(Value::text("その他"));
    EXPECT_TRUE(f.get("ComboBox2").items().empty());
  });
  EXPECT_TRUE(session.log().contains("StandardProfileDialog.Show(1)"));
  // Closed, the default instance is gone: the next opening makes a new dialog
  // that lists the categories once.
  inDialog(3.0, 14.5, [](ScriptedForm& f) {
    EXPECT_EQ(f.get("ComboBox1").items().size(), 4u);
    EXPECT_EQ(caption(f, "Label_mn"), "3");
  });
  EXPECT_EQ(session.forms().size(), 2u);
}

TEST_F(StandardProfileDialogTest, StandardKindsScaleByModuleAndApplyInCellOrder) {
  inDialog(2.0, 20.0, [](ScriptedForm& f) {
    choose(f, kFinishing, kStandard);
    EXPECT_EQ(caption(f, "Label_hk"), "2.5");
    EXPECT_EQ(caption(f, "Label_s"), "3.142");
    EXPECT_EQ(caption(f, "Label_h"), "5");
    EXPECT_EQ(caption(f, "Label_r"), "0.75");
    EXPECT_TRUE(f.get("CheckBox1").visible());
    EXPECT_FALSE(f.get("CheckBox2").visible());
    apply(f);
    EXPECT_TRUE(f.isShown());  // Apply leaves the dialog open
  });
  EXPECT_EQ(block(),
            (std::vector<Value>{2.5, kPi / 2 * 2, 5.0, 0.75, "なし", 0.0, 0.0, "なし", 0.0, 0.0, 0.0}));
  // One write per cell, C19 to C29 in order, into the protected sheet's input cells.
  std::vector<std::string> writes = session.log().startingWith("ホブ創成図!C");
  ASSERT_EQ(writes.size(), 11u);
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(writes[i].rfind("ホブ創成図!C" + std::to_string(19 + i) + ".Value=", 0), 0u);
  EXPECT_TRUE(session.sheet(kSheet)->isProtected());
  EXPECT_TRUE(session.log().containing("!failed").empty());
}

TEST_F(StandardProfileDialogTest, TipRadiusFollowsThePressureAngleOrStaysAsItWas) {
  struct Case {
    double alpha;
    double tipRadius;  // of "標準歯形" after the stub kind (0.3·mn)
  };
  for (const Case c : {Case{20, 0.375 * 2}, Case{14.5, 0.333 * 2}, Case{25, 0.3 * 2}}) {
    SCOPED_TRACE(c.alpha);
    inDialog(2.0, c.alpha, [](ScriptedForm& f) {
      // The stub kind goes first to leave a known tip radius of 0.3 * 2 = 0.6. The standard kind
      // then sets 0.75 at 20 degrees and 0.666 at 14.5, but at 25 it has no factor of its own and
      // the 0.6 remains. The addendum changes to 2.5 in all three cases.
      choose(f, kFinishing, kStub);
      f.get("ComboBox2").userSets(Value::text(kStandard));
      apply(f);
    });
    EXPECT_EQ(cell("C22"), Value::number(c.tipRadius));
    EXPECT_EQ(cell("C19"), Value::number(1.25 * 2));
  }
}

TEST_F(StandardProfileDialogTest, PreMachiningThicknessAndProtuberance) {
  struct Case {
    const char* kind;
    double mn, alpha;
    double thickness, amount, angle, height;
    const char *amountLabel, *heightLabel;
  };
  const Case cases[] = {
      {kPreShaving, 2, 20, (kPi / 2 + 0.02) * 2 - 0.05, 0.75 * 0.05 / 2, 5,
       0.2974 * 2 + 11.0828 * (0.75 * 0.05 / 2), "0.019", "0.803"},
      {kPreShaving, 2, 14.5, (kPi / 2 + 0.02) * 2 - 0.05, 0.75 * 0.05 / 2, 3.5,
       0.3249 * 2 + 16.0795 * (0.75 * 0.05 / 2), "0.019", "0.951"},
      {kPreGrinding, 2, 20, (kPi / 2 + 0.02) * 2 - 0.2, 0.7 * 0.2 / 2, 8,
       0.2774 * 2 + 7.0283 * (0.7 * 0.2 / 2), "0.07", "1.047"},
      {kPreGrinding, 2, 14.5, (kPi / 2 + 0.02) * 2 - 0.2, 0.7 * 0.2 / 2, 6,
       0.2849 * 2 + 9.4617 * (0.7 * 0.2 / 2), "0.07", "1.232"},
      // No band: no stock off the thickness, no protuberance amount.
      {kPreShaving, 1.995, 20, (kPi / 2 + 0.02) * 1.995, 0, 5, 0.2974 * 1.995, "0", "0.593"},
      // Another pressure angle ticks the switch but sets no values.
      {kPreShaving, 2, 25, (kPi / 2 + 0.02) * 2 - 0.05, 0, 0, 0, "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.mn) + " " + std::to_string(c.alpha));
    inDialog(c.mn, c.alpha, [&c](ScriptedForm& f) {
      choose(f, kPreMachining, c.kind);
      EXPECT_TRUE(f.get("CheckBox1").visible());
      EXPECT_TRUE(f.get("CheckBox2").visible());
      f.get("CheckBox2").click();
      EXPECT_EQ(caption(f, "Label_prochu"), "あり");
      EXPECT_EQ(caption(f, "Label_p_h"), c.amountLabel);
      EXPECT_EQ(caption(f, "Label_p_c"), c.heightLabel);
      apply(f);
    });
    EXPECT_EQ(block(), (std::vector<Value>{1.35 * c.mn, c.thickness, 2.6 * c.mn, 0.3 * c.mn, "なし", 0.0, 0.0,
                                           "あり", c.amount, c.angle, c.height}));
  }
}

TEST_F(StandardProfileDialogTest, UntickingTheProtuberanceZeroesIt) {
  inDialog(2.0, 20.0, [](ScriptedForm& f) {
    choose(f, kPreMachining, kPreGrinding);
    f.get("CheckBox2").click();
    // The second click unticks the box and must undo the values set by the first, both on the
    // labels and in the cells applied afterwards.
    f.get("CheckBox2").click();
    EXPECT_EQ(caption(f, "Label_prochu"), "なし");
    EXPECT_EQ(caption(f, "Label_p_c"), "0");
    apply(f);
  });
  EXPECT_EQ(cell("C26"), Value::text("なし"));
  EXPECT_EQ(cell("C29"), Value::number(0));
}

TEST_F(StandardProfileDialogTest, SplineKindWithoutBoxesAppliesNoChamferOrProtuberance) {
  inDialog(2.0, 20.0, [](ScriptedForm& f) {
    choose(f, kPreMachining, kPreShaving);
    f.get("CheckBox2").click();
    choose(f, kSpline, "新JIS 丸底型（PA45°）");
    EXPECT_FALSE(f.get("CheckBox1").visible());
    EXPECT_FALSE(f.get("CheckBox2").visible());
    EXPECT_EQ(caption(f, "Label_prochu"), "なし");
    apply(f);
  });
  EXPECT_EQ(block(), (std::vector<Value>{0.6 * 2, kPi / 2 * 2, 1.2 * 2, 0.25 * 2, "なし", 0.0, 0.0, "なし",
                                         0.0, 0.0, 0.0}));
}

TEST_F(StandardProfileDialogTest, ChamferBoxOnlyGivesANotice) {
  // The answer is queued beforehand because the notice appears while the script is clicking.
  session.user().answer(model::kAnswerOk);
  inDialog(2.0, 20.0, [](ScriptedForm& f) {
    choose(f, kFinishing, kStandard);
    f.get("CheckBox1").click();
    EXPECT_EQ(caption(f, "Label_chamfer"), "あり");
    EXPECT_EQ(caption(f, "Label_hd"), "0");
    apply(f);
    f.get("CheckBox1").click();
    EXPECT_EQ(caption(f, "Label_chamfer"), "なし");
  });
  // One box for the whole script: ticking gives the notice, while applying and unticking add none.
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  const hostsim::MessageBoxRecord& box = session.user().messageBoxes()[0];
  EXPECT_EQ(box.prompt, "面取りは、まだ設定出来ていません");
  EXPECT_EQ(box.buttons, model::kMsgOk);
  EXPECT_EQ(box.title, std::nullopt);
  EXPECT_EQ(cell("C23"), Value::text("なし"));
  EXPECT_EQ(cell("C24"), Value::number(0));
  EXPECT_EQ(cell("C25"), Value::number(0));
}

TEST_F(StandardProfileDialogTest, StubKindAtAnotherPressureAngleShowsAndAppliesItsOwnValues) {
  // The labels follow the stub kind, and a protuberance ticked for a
  // pre-machining kind (the kind typed into the box) does not reach the sheet.
  inDialog(2.0, 14.5, [](ScriptedForm& f) {
    choose(f, kFinishing, kStandard);
    choose(f, kPreMachining, kPreShaving);
    f.get("CheckBox2").click();
    f.get("ComboBox2").userSets(Value::text(kStub));
    EXPECT_EQ(caption(f, "Label_hk"), "2");
    EXPECT_EQ(caption(f, "Label_s"), "3.142");
    EXPECT_EQ(caption(f, "Label_h"), "4");
    EXPECT_EQ(caption(f, "Label_r"), "0.6");
    EXPECT_FALSE(f.get("CheckBox2").value().rawBool());
    EXPECT_EQ(caption(f, "Label_prochu"), "なし");
    apply(f);
  });
  EXPECT_EQ(block(),
            (std::vector<Value>{2.0, kPi / 2 * 2, 4.0, 0.3 * 2, "なし", 0.0, 0.0, "なし", 0.0, 0.0, 0.0}));
}

TEST_F(StandardProfileDialogTest, ACaptionThatIsNoNumberStopsTheKindHandler) {
  session.user().answer(model::kAnswerOk);  // the handler's failure is told
  inDialog(Value::text("abc"), 20.0, [](ScriptedForm& f) {
    choose(f, kFinishing, kStandard);
    EXPECT_EQ(caption(f, "Label_hk"), "");
    EXPECT_FALSE(f.get("CheckBox1").visible());
    apply(f);  // nothing was set: the fields as the dialog opened
  });
  EXPECT_EQ(block(), (std::vector<Value>{0.0, 0.0, 0.0, 0.0, "なし", 0.0, 0.0, "なし", 0.0, 0.0, 0.0}));
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_TRUE(vel::testing::isFailureNotice(session.user().messageBoxes()[0].prompt));
}

}  // namespace
}  // namespace vel::hob
