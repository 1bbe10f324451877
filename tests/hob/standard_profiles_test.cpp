// All twelve standard hob profiles of the dialog, one kind after the other
// in one opening of the dialog at mn 4 and 20 degrees: the factors of the
// profile table times the module, the stock of the two pre-machining kinds
// for mn 4 (pre-shaving band 3 .. 4.99: 0.06; pre-grinding band 4 .. 5.99:
// 0.35), which check boxes the kind offers, the labels and what the apply
// button writes into C19:C29.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"

namespace vel::hob {
namespace {

using hostsim::ScriptedForm;

constexpr const char* kSheet = model::sheet::kHobGeneration.name;
constexpr double kModule = 4;

struct Profile {
  const char* category;
  const char* kind;
  double addendum, wholeDepth, tipRadius, thickness;  // mm, worked out below for mn 4
  const char *addendumLabel, *thicknessLabel, *wholeDepthLabel, *tipRadiusLabel;
  bool chamferBox, protuberanceBox;
};

// Half a pitch at mn 4: (pi/2)·4.
const double kHalfPitch = kPi / 2 * kModule;                    // 6.28318530717959
const double kPreShaving = (kPi / 2 + 0.02) * kModule - 0.06;   // 6.30318530717959
const double kPreGrinding = (kPi / 2 + 0.02) * kModule - 0.35;  // 6.01318530717959

const Profile kProfiles[] = {
    // hk = 1.25·4, h = 2.5·4, r = 0.375·4 (the 20-degree tip radius).
    {"仕上げ用歯形", "標準歯形", 5, 10, 1.5, kHalfPitch, "5", "6.283", "10", "1.5", true, false},
    {"仕上げ用歯形", "トッピング歯形", 5, 9, 1.5, kHalfPitch, "5", "6.283", "9", "1.5", true, false},
    {"仕上げ用歯形", "標準低歯（スタブ）歯形", 4, 8, 1.2, kHalfPitch, "4", "6.283", "8", "1.2", true, false},
    {"前加工用歯形", "プリシェービング歯形", 5.4, 10.4, 1.2, kPreShaving, "5.4", "6.303", "10.4", "1.2", true,
     true},
    {"前加工用歯形", "プリグラインディング歯形", 5.4, 10.4, 1.2, kPreGrinding, "5.4", "6.013", "10.4", "1.2",
     true, true},
    {"JIS インボリュートスプライン", "旧JIS 平底型（PA20°）", 4, 5.2, 1.2, kHalfPitch, "4", "6.283", "5.2",
     "1.2", true, false},
    {"JIS インボリュートスプライン", "旧JIS 丸底型（PA20°）", 4.584, 5.784, 2.104, kHalfPitch, "4.584",
     "6.283", "5.784", "2.104", true, false},
    {"JIS インボリュートスプライン", "新JIS 平底型（PA30°）", 3, 6, 0.8, kHalfPitch, "3", "6.283", "6", "0.8",
     true, false},
    {"JIS インボリュートスプライン", "新JIS 丸底型（PA30°）", 3.6, 7.2, 1.6, kHalfPitch, "3.6", "6.283",
     "7.2", "1.6", true, false},
    {"JIS インボリュートスプライン", "新JIS 丸底型（PA37.5°）", 2.8, 5.6, 1.2, kHalfPitch, "2.8", "6.283",
     "5.6", "1.2", false, false},
    {"JIS インボリュートスプライン", "新JIS 丸底型（PA45°）", 2.4, 4.8, 1, kHalfPitch, "2.4", "6.283", "4.8",
     "1", false, false},
    {"DIN・ANSI・SAE インボリュートスプライン", "DIN インボリュートスプライン", 2.2, 5.2, 0.64, kHalfPitch,
     "2.2", "6.283", "5.2", "0.64", false, false},
};

TEST(StandardProfiles, EveryKindScalesByTheModuleAndApplies) {
  hostsim::Session session{[](const std::string& name) { return velFindEntry(name.c_str()); }};
  session.bind();
  auto& sheet = *session.sheet(kSheet);
  sheet.select();
  const auto number = [&](int row) { return toDouble(sheet.cell(row, 3)); };

  std::size_t shown = 0;
  session.user().inDialog(3, [&](ScriptedForm& f) {
    for (const Profile& p : kProfiles) {
      SCOPED_TRACE(p.kind);
      f.get("ComboBox1").userSets(Value::text(p.category));
      f.get("ComboBox2").userSets(Value::text(p.kind));
      EXPECT_EQ(f.get("Label_hk").caption(), p.addendumLabel);
      EXPECT_EQ(f.get("Label_s").caption(), p.thicknessLabel);
      EXPECT_EQ(f.get("Label_h").caption(), p.wholeDepthLabel);
      EXPECT_EQ(f.get("Label_r").caption(), p.tipRadiusLabel);
      EXPECT_EQ(f.get("CheckBox1").visible(), p.chamferBox);
      EXPECT_EQ(f.get("CheckBox2").visible(), p.protuberanceBox);

      f.get("CommandButton_apply").click();
      ++shown;
      EXPECT_NEAR(number(19), p.addendum, 1e-12);
      EXPECT_NEAR(number(20), p.thickness, 1e-12);
      EXPECT_NEAR(number(21), p.wholeDepth, 1e-12);
      EXPECT_NEAR(number(22), p.tipRadius, 1e-12);
      // No box ticked: neither chamfer nor protuberance reaches the sheet.
      EXPECT_EQ(sheet.cell(23, 3), Value::text("なし"));
      EXPECT_EQ(sheet.cell(26, 3), Value::text("なし"));
      for (int row : {24, 25, 27, 28, 29}) EXPECT_EQ(sheet.cell(row, 3), Value::number(0)) << row;
    }
    f.closeBox();
  });
  session.call("showStandardProfileDialog", {kModule, 20.0});
  EXPECT_EQ(shown, std::size(kProfiles));
  EXPECT_TRUE(session.user().unexpected().empty());
  session.tearDown();
}

}  // namespace
}  // namespace vel::hob
