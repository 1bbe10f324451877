// The rough pass placement dialog. Notation and units: see the header.
#include "singlecutter/rough_pass_dialog.h"

#include <cmath>

#include "gear/gear_formulas.h"
#include "hob/generation_sheet.h"
#include "host/model/sheet_cells.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "singlecutter/run_commands.h"
#include "singlecutter/single_cutter_inputs.h"

namespace vel::singlecutter {

// ---- layer arithmetic -------------------------------------------------------

RoughPassPlacement computeRoughPasses(const RoughPassInputs& in, const RoundUpWhole& roundUp) {
  using namespace rough_pass;
  RoughPassPlacement out;
  const auto unplaceable = [&out] {
    out.rows.clear();
    out.unplaceable = true;
    return out;
  };
  // A negative pitch would step each layer's passes the wrong way across it.
  if (in.p < 0) return unplaceable();

  double t = in.t;
  const double H = (in.Da - in.Df) * 0.5;
  const double L = wholePart(div(H - in.w, t));
  const double N = ((H - in.w) - L * t == 0) ? L : L + 1;
  if (N < 1) fail(ErrorNumber::InvalidCall, "the tooth depth leaves no layer above the deepest one");

  double aN = in.w;
  double a1 = 0;
  if (in.distribution == kFromOutside) {
    a1 = (in.Da - 2 * t - in.Df) * 0.5;
  } else if (in.distribution == kFromRoot) {
    a1 = (N - 1) * t + aN;
  } else if (in.distribution == kEqual) {
    t = div(H - aN, N);
    a1 = (N - 1) * t + aN;
  } else {
    // Any other text would put the layers below the root circle.
    fail(ErrorNumber::InvalidCall, "unknown layer distribution");
  }
  if (N == 1) aN = a1;  // the first layer is the deepest one
  // The deepest layer must not lie below the root circle: a single "外径"
  // layer, one depth of cut below the blank, does when the cut is deeper
  // than the tooth (and any layer does at a negative w).
  if (aN < 0) return unplaceable();

  const double tanTheta = vel::tan(gear::degToRad(in.theta));
  auto fits = [&out] { return kFirstRow + static_cast<int>(out.rows.size()) <= kLastRow; };
  auto text = [](double x) { return Value::text(formatNumber(x, "0.00")); };
  double a = a1;
  // Every layer adds at least one row, so the loop ends within kLastRow
  // layers whatever N is.
  for (double i = 1; i <= N - 1 && fits(); ++i) {
    if (i > 1) a -= t;
    const double W = 2 * ((a - aN) * tanTheta + (N - i) * in.q);
    if (W < 0) return unplaceable();
    const double k = roundUp(div(W, in.p));
    const double s = div(W, k);
    const double pairs = wholePart(k / 2);
    double x;
    if (k - 2 * pairs == 0) {
      x = 0;
      out.rows.emplace_back(text(a), Value::number(0));
    } else {
      x = s / 2;
      out.rows.emplace_back(text(a), text(x));
      out.rows.emplace_back(text(a), text(-x));
    }
    for (double j = 1; j <= pairs && fits(); ++j) {
      x += s;
      out.rows.emplace_back(text(a), text(x));
      out.rows.emplace_back(text(a), text(-x));
    }
  }
  if (!fits()) {
    out.tooManyRows = true;
    return out;
  }
  out.rows.emplace_back(Value::number(aN), Value::number(0));
  return out;
}

// ---- the dialog -------------------------------------------------------------

namespace {

constexpr int kSettingsSheet = model::sheet::kSettings.documentType;
constexpr const char* kInputBoxes[] = {"TextBox1", "TextBox2", "TextBox3", "TextBox4"};
constexpr const char* kDistributionBox = "ComboBox1";

}  // namespace

model::Control& RoughPassPlacementDialog::control(const char* name) const {
  return controls_.control(*form_, name);
}

void RoughPassPlacementDialog::initialize() {
  // P3:P7 in one read.
  const model::CellBlock settings(*documentSheet(kSettingsSheet), 3, 16, 7, 16);
  for (int i = 0; i < 4; ++i) control(kInputBoxes[i]).setValue(settings.at(3 + i, 16));
  auto& distribution = control(kDistributionBox);
  distribution.setValue(settings.at(7, 16));
  for (const char* item : {rough_pass::kFromOutside, rough_pass::kFromRoot, rough_pass::kEqual})
    distribution.addItem(item);
}

void RoughPassPlacementDialog::queryClose() {
  auto settings = documentSheet(kSettingsSheet);
  settings->unprotect();
  auto values = std::make_shared<Array2D>(1, 5, 1, 1);
  for (int i = 0; i < 4; ++i) values->at(1 + i, 1) = control(kInputBoxes[i]).value();
  values->at(5, 1) = control(kDistributionBox).value();
  settings->range(model::cells::settings::kRoughPassSettingCells)->setValue(Value::array(values));
  settings->protect();
}

void RoughPassPlacementDialog::okClick() {
  placeRoughPasses();
  runRoughSetup2();
}

void RoughPassPlacementDialog::placeRoughPasses() {
  RoughPassInputs in;
  in.t = toDouble(control(kInputBoxes[0]).value());
  in.p = toDouble(control(kInputBoxes[1]).value());
  in.w = toDouble(control(kInputBoxes[2]).value());
  in.q = toDouble(control(kInputBoxes[3]).value());
  in.distribution = toText(control(kDistributionBox).value());
  auto hobSheet = documentSheet(kHobGenerationSheet);
  in.Da = toDouble(hobSheet->range(hob::generation_sheet::kOutsideDiameterCell)->value());
  in.Df = toDouble(hobSheet->range(hob::generation_sheet::kRootDiameterCell)->value());
  const ToolList tools(*documentSheet(kToolListSheet));
  const int toolColumn = selectedToolColumn(*documentSheet(kSetupSheet), tools);
  if (toolColumn == 0) refuseUnknownTool();
  in.theta = toDouble(tools.at(tool_table::kFlankAngleRow, toolColumn));

  auto& functions = application().worksheetFunction();
  const RoughPassPlacement placement =
      computeRoughPasses(in, [&functions](double x) { return functions.roundUp(x, 0); });

  if (placement.unplaceable) {
    msgBox(rough_pass::kTooManyPasses);
    endRun();
  }
  auto setup = documentSheet(kSetupSheet);
  if (placement.tooManyRows) {
    msgBox(rough_pass::kTooManyPasses);
    setup->unprotect();
    setup->range("I13:J1000")->clearContents();
    setup->protect();
    endRun();
  }
  const int n = static_cast<int>(placement.rows.size());
  auto table = std::make_shared<Array2D>(1, n, 1, 2);
  for (int i = 0; i < n; ++i) {
    table->at(1 + i, 1) = placement.rows[i].first;
    table->at(1 + i, 2) = placement.rows[i].second;
  }
  setup->unprotect();
  setup->range("I13:J200")->clearContents();
  // The sheet's change handler protects the sheet again after the clear.
  setup->unprotect();
  setup->range(*setup->cells(rough_pass::kFirstRow, 9), *setup->cells(rough_pass::kFirstRow + n - 1, 10))
      ->setValue(Value::array(table));
  setup->protect();
}

// ---- instances and entries --------------------------------------------------

RoughPassDialogState& roughPassDialogState() {
  return moduleState<RoughPassDialogState>();
}

void resetRoughPassDialogState() { roughPassDialogState() = RoughPassDialogState{}; }

namespace {

// A stopped run forgets the module state, but not the dialog while it is
// shown (it is modeless: the user goes on working with it); opening it again
// must bring up that dialog, not a second one. Its later events and its
// Terminate, which forgets it, find it through its form.
void resetAfterStoppedRun() {
  auto dialog = roughPassDialogState().defaultInstance;
  const bool shown = dialog && isShown(dialog->form());
  resetRoughPassDialogState();
  if (!shown) return;
  auto& state = roughPassDialogState();
  state.defaultInstance = dialog;
  state.instances[dialog->form().identity()] = dialog;
}

}  // namespace

ModuleDescriptor roughPassDialogModule() {
  return {"roughPassDialog", nullptr, resetRoughPassDialogState, resetAfterStoppedRun};
}

namespace {

std::shared_ptr<model::UserForm> formOf(const Value& v) {
  if (!v.isObject()) fail(ErrorNumber::ObjectRequired, "the dialog event carries no dialog");
  return model::as<model::UserForm>(v.rawObject(), model::ObjectKind::UserForm);
}

std::shared_ptr<RoughPassPlacementDialog> instanceOf(const std::shared_ptr<model::UserForm>& form) {
  auto& slot = roughPassDialogState().instances[form->identity()];
  if (!slot) slot = std::make_shared<RoughPassPlacementDialog>(form);
  return slot;
}

}  // namespace

std::shared_ptr<RoughPassPlacementDialog> roughPassDialogFor(const Value& form) {
  return instanceOf(formOf(form));
}

void onRoughPassPlacementDialogInitialize(const Value& form) {
  auto instance = instanceOf(formOf(form));
  auto& state = roughPassDialogState();
  if (!state.defaultInstance) state.defaultInstance = instance;
  instance->initialize();
}

void onRoughPassPlacementDialogTerminate(const Value& form) {
  auto f = formOf(form);
  auto& state = roughPassDialogState();
  auto it = state.instances.find(f->identity());
  if (it == state.instances.end()) return;
  if (state.defaultInstance == it->second) state.defaultInstance.reset();
  state.instances.erase(it);
}

void showRoughPassPlacementDialog() {
  auto& state = roughPassDialogState();
  if (!state.defaultInstance) {
    const auto& create = binding().services.createUserObject;
    if (!create) fail(ErrorNumber::HostCall, "the host offers no dialogs");
    auto object = create(kRoughPassDialogType);
    if (!object) fail(ErrorNumber::HostCall, "the host made no rough pass placement dialog");
    auto instance = instanceOf(model::as<model::UserForm>(object, model::ObjectKind::UserForm));
    if (!state.defaultInstance) state.defaultInstance = instance;
  }
  std::shared_ptr<RoughPassPlacementDialog> dialog = state.defaultInstance;
  dialog->form().show(0);
}

}  // namespace vel::singlecutter
