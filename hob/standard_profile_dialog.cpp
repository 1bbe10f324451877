// The standard hob profile dialog. Notation and units: see the header.
#include "hob/standard_profile_dialog.h"

#include <cmath>
#include <vector>

#include "hob/generation_sheet.h"
#include "hob/hob_profile.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"

namespace vel::hob {

namespace {

struct StockBand {
  double from, to, stock;
};

// A module is compared as it stands, without rounding, so 1.99 gives 0.04 and 2 gives 0.05, while
// 1.995 lies in neither band and gets no stock.
constexpr StockBand kPreShavingBands[] = {
    {1, 1.99, 0.04}, {2, 2.99, 0.05}, {3, 4.99, 0.06}, {5, 5.99, 0.07}, {6, 10, 0.08},
};
constexpr StockBand kPreGrindingBands[] = {
    {1, 2, 0.2}, {2.01, 3, 0.25}, {3.01, 3.99, 0.3}, {4, 5.99, 0.35}, {6, 7.99, 0.4}, {8, 10, 0.5},
};

// The row count N is deduced from the table, so a band can be added or removed without touching a
// size.
template <std::size_t N>
Value stockOf(const StockBand (&bands)[N], double mn) {
  for (const StockBand& b : bands)
    if (mn >= b.from && mn <= b.to) return Value::number(b.stock);
  return Value();
}

// These two names are shared by the kind table, the category lists and the comparison in
// onProtuberanceToggle. Selection works by equal text, so all three must use the same constant.
const char* const kPreShaving = "プリシェービング歯形";
const char* const kPreGrinding = "プリグラインディング歯形";

// How a kind sets its tip radius and its tooth thickness.
enum class TipRule { Fixed, ByPressureAngle };
enum class ThicknessRule { HalfPitch, PreShaving, PreGrinding };

// One row of the rack table. The factor r counts only under TipRule::Fixed; a ByPressureAngle row
// carries 0 there, and onProfileKindChange takes the factor from the pressure angle instead. The
// two flags decide which check boxes the kind makes visible.
struct ProfileKind {
  const char* name;
  double hk, h, r;  // factors of mn
  TipRule tip;
  ThicknessRule thickness;
  bool chamferBox, protuberanceBox;
};

// Rows are found by name, so each name here must equal its entry in categories() exactly. A name
// found only there could be picked but would leave the previous dimensions in place. For the first
// row, module 2 gives an addendum of 2.5 and a whole depth of 5.
constexpr ProfileKind kKinds[] = {
    {"標準歯形", 1.25, 2.5, 0, TipRule::ByPressureAngle, ThicknessRule::HalfPitch, true, false},
    {"トッピング歯形", 1.25, 2.25, 0, TipRule::ByPressureAngle, ThicknessRule::HalfPitch, true, false},
    {"標準低歯（スタブ）歯形", 1.0, 2.0, 0.3, TipRule::Fixed, ThicknessRule::HalfPitch, true, false},
    {kPreShaving, 1.35, 2.6, 0.3, TipRule::Fixed, ThicknessRule::PreShaving, true, true},
    {kPreGrinding, 1.35, 2.6, 0.3, TipRule::Fixed, ThicknessRule::PreGrinding, true, true},
    {"旧JIS 平底型（PA20°）", 1.0, 1.3, 0.3, TipRule::Fixed, ThicknessRule::HalfPitch, true, false},
    {"旧JIS 丸底型（PA20°）", 1.146, 1.446, 0.526, TipRule::Fixed, ThicknessRule::HalfPitch, true, false},
    {"新JIS 平底型（PA30°）", 0.75, 1.5, 0.2, TipRule::Fixed, ThicknessRule::HalfPitch, true, false},
    {"新JIS 丸底型（PA30°）", 0.9, 1.8, 0.4, TipRule::Fixed, ThicknessRule::HalfPitch, true, false},
    {"新JIS 丸底型（PA37.5°）", 0.7, 1.4, 0.3, TipRule::Fixed, ThicknessRule::HalfPitch, false, false},
    {"新JIS 丸底型（PA45°）", 0.6, 1.2, 0.25, TipRule::Fixed, ThicknessRule::HalfPitch, false, false},
    {"DIN インボリュートスプライン", 0.55, 1.3, 0.16, TipRule::Fixed, ThicknessRule::HalfPitch, false, false},
};

struct Category {
  const char* name;
  std::vector<const char*> kinds;
};

// The list is built once, on the first call. Its order is the order in which categories and kinds
// are added to the combo boxes.
const std::vector<Category>& categories() {
  static const std::vector<Category> c = {
      {"仕上げ用歯形", {"標準歯形", "トッピング歯形", "標準低歯（スタブ）歯形"}},
      {"前加工用歯形", {kPreShaving, kPreGrinding}},
      {"JIS インボリュートスプライン",
       {"旧JIS 平底型（PA20°）", "旧JIS 丸底型（PA20°）", "新JIS 平底型（PA30°）", "新JIS 丸底型（PA30°）",
        "新JIS 丸底型（PA37.5°）", "新JIS 丸底型（PA45°）"}},
      {"DIN・ANSI・SAE インボリュートスプライン", {"DIN インボリュートスプライン"}},
  };
  return c;
}

const char* const kChamferNotice = "面取りは、まだ設定出来ていません";

}  // namespace

Value getPreShavingStock(double mn) { return stockOf(kPreShavingBands, mn); }
Value getPreGrindingStock(double mn) { return stockOf(kPreGrindingBands, mn); }

// Scales by 1000, rounds to a whole number and scales back: 0.0625 becomes 62.5, then 62, then
// 0.062. The dialog uses it for captions only; the std fields keep full precision.
double roundTo3Decimals(double x) {
  // nearbyint rounds in the default mode, to nearest with halves to even.
  return std::nearbyint(finite(x * 1000)) / 1000;
}

// ---- the dialog -----------------------------------------------------------------

model::Control& StandardProfileDialog::control(const std::string& name) const {
  return controls_.control(*form_, name);
}

void StandardProfileDialog::setCaption(const std::string& name, const std::string& text) const {
  control(name).setCaption(text);
}

void StandardProfileDialog::setCaptionNumber(const std::string& name, double v) const {
  control(name).setCaption(numberText(v));
}

bool StandardProfileDialog::ticked(const std::string& name) const {
  // A Boolean is read directly; a value of another type goes through the number conversion and
  // counts as ticked when it is not zero.
  const Value v = control(name).value();
  return v.type() == ValueType::Boolean ? v.rawBool() : toDouble(v) != 0;
}

std::string StandardProfileDialog::chosenText(const std::string& name) const { return toText(control(name).value()); }

void StandardProfileDialog::prepareAndShow(const Value& mn, const Value& alpha) {
  for (const Category& c : categories()) control("ComboBox1").addItem(c.name);
  // The two captions also store the inputs: onProfileKindChange converts them back to numbers, so
  // they must hold plain number text without a unit.
  setCaption("Label_mn", toText(mn));
  setCaption("Label_alpha", toText(alpha));
  control("CheckBox1").setVisible(false);
  control("CheckBox2").setVisible(false);
  // The switches, chamfer and protuberance are reset before show(), because the dialog's events
  // run while that call is still active. The addendum, thickness, depth and tip radius are not
  // reset; they change when a kind is chosen.
  stdChamferSwitch = kSwitchOff;
  stdProtuberanceSwitch = kSwitchOff;
  stdChamferHeight = 0;
  stdChamferAngle = 0;
  stdProtuberanceAmount = 0;
  stdProtuberanceAngle = 0;
  stdProtuberanceHeight = 0;
  form_->show();
}

void StandardProfileDialog::onProfileCategoryChange() {
  // The old kinds go first, so a category text that matches no entry leaves the second list empty.
  control("ComboBox2").clear();
  const std::string chosen = chosenText("ComboBox1");
  for (const Category& c : categories())
    if (chosen == c.name) {
      for (const char* k : c.kinds) control("ComboBox2").addItem(k);
      break;
    }
  control("CheckBox1").setVisible(false);
  control("CheckBox2").setVisible(false);
  // Clearing a ticked box runs its click handler.
  control("CheckBox1").setValue(Value::boolean(false));
  control("CheckBox2").setValue(Value::boolean(false));
}

// Turns the chosen kind into tooth dimensions: module and angle come from the captions, the
// matching row of kKinds scales the module, and the rounded results go to the labels. A text that
// matches no kind leaves the dimensions as they were, but the labels are still rewritten and both
// boxes stay hidden.
void StandardProfileDialog::onProfileKindChange() {
  // Both captions are read before anything is set: a caption that is no
  // number stops the handler with nothing changed.
  const double mn = toDouble(Value::text(control("Label_mn").caption()));
  const double alpha = toDouble(Value::text(control("Label_alpha").caption()));
  stdModule = mn;
  stdPressureAngle = alpha;
  control("CheckBox1").setVisible(false);
  control("CheckBox2").setVisible(false);

  const std::string chosen = chosenText("ComboBox2");
  for (const ProfileKind& k : kKinds) {
    if (chosen != k.name) continue;
    Value stock;
    if (k.thickness == ThicknessRule::PreShaving) stock = getPreShavingStock(stdModule);
    else if (k.thickness == ThicknessRule::PreGrinding) stock = getPreGrindingStock(stdModule);
    stdAddendum = k.hk * stdModule;
    // Half-pitch kinds get half of the pitch pi·m. The pre-machining kinds add 0.02·m and then
    // take off the stock: for pre-shaving at module 2 the stock is 0.05, so the thickness is about
    // 3.1816 − 0.05 = 3.1316.
    stdToothThickness = k.thickness == ThicknessRule::HalfPitch ? kPi / 2 * stdModule
                                                                : (kPi / 2 + 0.02) * stdModule - toDouble(stock);
    stdWholeDepth = k.h * stdModule;
    if (k.tip == TipRule::Fixed) {
      stdTipRadius = k.r * stdModule;
    } else if (stdPressureAngle == 20) {
      // At module 2 this gives 0.75; the 14.5 degree branch gives 0.666.
      stdTipRadius = 0.375 * stdModule;
    } else if (stdPressureAngle == 14.5) {
      stdTipRadius = 0.333 * stdModule;
    }  // any other angle keeps the tip radius shown before
    if (k.chamferBox) control("CheckBox1").setVisible(true);
    if (k.protuberanceBox) control("CheckBox2").setVisible(true);
    break;
  }

  // Every kind, the stub kind at any pressure angle included, resets the
  // chamfer and the protuberance here, so that what the dialog shows is what
  // Apply writes: a protuberance ticked for a pre-machining kind must not
  // ride along into a rack that has none.
  setCaptionNumber("Label_hk", roundTo3Decimals(stdAddendum));
  setCaptionNumber("Label_s", roundTo3Decimals(stdToothThickness));
  setCaptionNumber("Label_h", roundTo3Decimals(stdWholeDepth));
  setCaptionNumber("Label_r", roundTo3Decimals(stdTipRadius));
  control("CheckBox1").setValue(Value::boolean(false));
  setCaption("Label_chamfer", kSwitchOff);
  setCaptionNumber("Label_hd", 0);
  setCaptionNumber("Label_alphad", 0);
  // Only captions are written directly here. The protuberance fields that Apply writes are zeroed
  // by the unticked branch of onProtuberanceToggle, which this assignment reaches through the
  // box's click event. Setting the value without raising that event would leave the old amounts in
  // the fields.
  control("CheckBox2").setValue(Value::boolean(false));
  setCaption("Label_prochu", kSwitchOff);
  setCaptionNumber("Label_p_h", 0);
  setCaptionNumber("Label_p_theta", 0);
  setCaptionNumber("Label_p_c", 0);
}

void StandardProfileDialog::onChamferToggle() {
  // The chamfer is not offered yet: the box answers with a notice, and the
  // chamfer fields stay "なし", 0 and 0 whatever it shows.
  if (ticked("CheckBox1")) {
    msgBox(kChamferNotice);
    setCaption("Label_chamfer", kSwitchOn);
  } else {
    setCaption("Label_chamfer", kSwitchOff);
  }
  setCaptionNumber("Label_hd", 0);
  setCaptionNumber("Label_alphad", 0);
}

// Works from stdModule, stdPressureAngle and the text of ComboBox2, so onProfileKindChange must
// have run for the current kind first. An angle other than 20 or 14.5 leaves amount, angle and
// height unchanged.
void StandardProfileDialog::onProtuberanceToggle() {
  if (ticked("CheckBox2")) {
    stdProtuberanceSwitch = kSwitchOn;
    const std::string kind = chosenText("ComboBox2");
    if (kind == kPreShaving) {
      const double stock = toDouble(getPreShavingStock(stdModule));
      if (stdPressureAngle == 20) {
        // The amount is a share of half the stock, and the height grows with module and amount. At
        // module 2 the stock 0.05 gives an amount of 0.01875 and a height of 0.5948 + 0.2078 =
        // 0.8026, shown as 0.019 and 0.803.
        stdProtuberanceAmount = 0.75 * stock / 2;
        stdProtuberanceAngle = 5;
        stdProtuberanceHeight = 0.2974 * stdModule + 11.0828 * stdProtuberanceAmount;
      } else if (stdPressureAngle == 14.5) {
        stdProtuberanceAmount = 0.75 * stock / 2;
        stdProtuberanceAngle = 3.5;
        stdProtuberanceHeight = 0.3249 * stdModule + 16.0795 * stdProtuberanceAmount;
      }
    } else if (kind == kPreGrinding) {
      const double stock = toDouble(getPreGrindingStock(stdModule));
      if (stdPressureAngle == 20) {
        // At module 2 the stock 0.2 gives an amount of 0.07 and a height of 0.5548 + 0.4920 =
        // 1.0468, shown as 1.047.
        stdProtuberanceAmount = 0.7 * stock / 2;
        stdProtuberanceAngle = 8;
        stdProtuberanceHeight = 0.2774 * stdModule + 7.0283 * stdProtuberanceAmount;
      } else if (stdPressureAngle == 14.5) {
        stdProtuberanceAmount = 0.7 * stock / 2;
        stdProtuberanceAngle = 6;
        stdProtuberanceHeight = 0.2849 * stdModule + 9.4617 * stdProtuberanceAmount;
      }
    }
  } else {
    stdProtuberanceSwitch = kSwitchOff;
    // Zeroed along with the switch, since Apply writes all four values whatever the switch says.
    stdProtuberanceAmount = 0;
    stdProtuberanceAngle = 0;
    stdProtuberanceHeight = 0;
  }
  setCaption("Label_prochu", stdProtuberanceSwitch);
  setCaptionNumber("Label_p_h", roundTo3Decimals(stdProtuberanceAmount));
  setCaptionNumber("Label_p_theta", roundTo3Decimals(stdProtuberanceAngle));
  setCaptionNumber("Label_p_c", roundTo3Decimals(stdProtuberanceHeight));
}

void StandardProfileDialog::applyStandardProfileToSheet() {
  // C19:C29 are input cells of the sheet: written as they are, with events
  // and protection left alone.
  auto sheet = application().activeSheet();
  const std::pair<const char*, Value> writes[] = {
      {generation_sheet::kAddendumCell, Value::number(stdAddendum)},
      {generation_sheet::kThicknessCell, Value::number(stdToothThickness)},
      {generation_sheet::kWholeDepthCell, Value::number(stdWholeDepth)},
      {generation_sheet::kTipRadiusCell, Value::number(stdTipRadius)},
      {generation_sheet::kChamferCell, Value::text(stdChamferSwitch)},
      {generation_sheet::kChamferHeightCell, Value::number(stdChamferHeight)},
      {generation_sheet::kChamferAngleCell, Value::number(stdChamferAngle)},
      {generation_sheet::kProtuberanceCell, Value::text(stdProtuberanceSwitch)},
      {generation_sheet::kProtuberanceAmountCell, Value::number(stdProtuberanceAmount)},
      {generation_sheet::kProtuberanceAngleCell, Value::number(stdProtuberanceAngle)},
      {generation_sheet::kProtuberanceHeightCell, Value::number(stdProtuberanceHeight)},
  };
  for (const auto& [address, v] : writes) sheet->range(address)->setValue(v);
}

void StandardProfileDialog::freeTexts() {
  stdChamferSwitch.clear();
  stdProtuberanceSwitch.clear();
}

// ---- module state and entries ---------------------------------------------------

StandardProfileDialogState& standardProfileDialogState() {
  return moduleState<StandardProfileDialogState>();
}

// Assigning a fresh state drops the map and the default instance together. A dialog still held by
// a running showStandardProfileDialog lives on until that call returns.
void resetStandardProfileDialogState() { standardProfileDialogState() = StandardProfileDialogState{}; }

ModuleDescriptor standardProfileDialogModule() {
  return {"standardProfileDialog", nullptr, resetStandardProfileDialogState, resetStandardProfileDialogState};
}

namespace {

std::shared_ptr<model::UserForm> formOf(const Value& v) {
  if (!v.isObject()) fail(ErrorNumber::ObjectRequired, "the dialog event carries no dialog");
  return model::as<model::UserForm>(v.rawObject(), model::ObjectKind::UserForm);
}

// The instance of a form, made when there is none yet.
std::shared_ptr<StandardProfileDialog> instanceOf(const std::shared_ptr<model::UserForm>& form) {
  // Keyed by the form's identity rather than by the Value that carried it, so each event of one
  // form reaches the same controller and its fields.
  auto& instances = standardProfileDialogState().instances;
  auto& slot = instances[form->identity()];
  if (!slot) slot = std::make_shared<StandardProfileDialog>(form);
  return slot;
}

}  // namespace

std::shared_ptr<StandardProfileDialog> standardProfileDialogFor(const Value& form) { return instanceOf(formOf(form)); }

void onStandardProfileDialogInitialize(const Value& form) {
  auto instance = instanceOf(formOf(form));
  auto& state = standardProfileDialogState();
  // The first form to be initialised becomes the default; later ones do not replace it.
  if (!state.defaultInstance) state.defaultInstance = instance;
}

void onStandardProfileDialogTerminate(const Value& form) {
  auto f = formOf(form);
  auto& state = standardProfileDialogState();
  // Looked up with find and not instanceOf, which would make a new controller for a form that is
  // closing. An unknown form is ignored.
  auto it = state.instances.find(f->identity());
  if (it == state.instances.end()) return;
  // This copy keeps the controller alive while both the default and the map entry let go of it.
  std::shared_ptr<StandardProfileDialog> instance = it->second;
  instance->freeTexts();
  if (state.defaultInstance == instance) state.defaultInstance.reset();
  state.instances.erase(it);
}

void showStandardProfileDialog(const Value& mn, const Value& alpha) {
  auto& state = standardProfileDialogState();
  if (!state.defaultInstance) {
    const auto& create = binding().services.createUserObject;
    if (!create) fail(ErrorNumber::HostCall, "the host offers no dialogs");
    auto object = create(kStandardProfileDialogType);
    if (!object) fail(ErrorNumber::HostCall, "the host made no standard profile dialog");
    auto form = model::as<model::UserForm>(object, model::ObjectKind::UserForm);
    // The host raises Initialize while it makes the dialog; a host that does
    // not still gets its instance here.
    auto instance = instanceOf(form);
    // Needed when Initialize did not run during creation; otherwise the event has already set the
    // default.
    if (!state.defaultInstance) state.defaultInstance = instance;
  }
  // Held here: closing the dialog forgets the default instance while Show
  // is still on the stack.
  std::shared_ptr<StandardProfileDialog> dialog = state.defaultInstance;
  dialog->prepareAndShow(mn, alpha);
}

}  // namespace vel::hob
