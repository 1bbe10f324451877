// The stock allowance dialog. Notation and units: see the header.
#include "workbook/stock_allowance_dialog.h"

#include <cmath>
#include <optional>

#include "gear/profile_shift.h"
#include "gear/thickness_kinds.h"
#include "host/model/sheet_cells.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"

namespace vel::workbook {

namespace {

namespace kind = gear::thickness_kind;

constexpr int kHobGenerationSheet = model::sheet::kHobGeneration.documentType;
constexpr const char* kFourDecimals = "0.0000";

// The captions of the value at cutting (Label2) and of the finished value
// (Label3) by kind; any other kind keeps the captions the dialog was
// designed with.
struct KindCaptions {
  const char* kind;
  const char* atCutting;
  const char* finished;
};
constexpr KindCaptions kCaptions[] = {
    {kind::kNormalShift, "歯直転位係数(歯切時) ： ", "歯直転位係数(完成)   ： "},
    {kind::kTransverseShift, "軸直転位係数(歯切時) ： ", "軸直転位係数(完成)   ： "},
    {kind::kOverBall, "OBD(歯切時) ： ", "OBD(完成)   ： "},
    {kind::kSpan, "ﾏﾀｷﾞ歯厚(歯切時) ： ", "ﾏﾀｷﾞ歯厚(完成)   ： "},
};

}  // namespace

model::Control& StockAllowanceDialog::control(const std::string& name) const {
  return controls_.control(*form_, name);
}

const gear::ToothThickness& StockAllowanceDialog::sheetGear() const {
  if (!finishedSpec) fail(ErrorNumber::ObjectRequired, "the stock allowance dialog was not initialised");
  return *finishedSpec;
}

void StockAllowanceDialog::initialize() {
  // Each cell is converted as it is read: a cell that is no number stops
  // here, and the dialog opens with what was read so far.
  auto sheet = documentSheet(kHobGenerationSheet);
  auto cell = [&sheet](const char* address) { return sheet->range(address)->value(); };
  finishedSpec = std::make_unique<gear::ToothThickness>();
  gear::ToothThickness& s = *finishedSpec;
  s.NumberOfTeeth = toDouble(cell(model::cells::hob_generation::kTeethCell));
  s.NormalModule = toDouble(cell(model::cells::hob_generation::kModuleCell));
  s.NormalPressureAngle = toDouble(cell(model::cells::hob_generation::kPressureAngleCell));
  s.HelixAngle = toDouble(cell(model::cells::hob_generation::kHelixAngleCell));
  s.ThicknessKind = toText(cell(model::cells::hob_generation::kThicknessKindCell));
  // The finished value; the value at cutting in C10 is what this dialog makes.
  s.ThicknessValue = toDouble(cell(model::cells::hob_generation::kFinishedThicknessCell));
  s.MeasureParameter = toDouble(cell(model::cells::hob_generation::kMeasureParameterCell));

  control("OptionButton1").setGroupName("GroupA");
  control("OptionButton2").setGroupName("GroupA");
  for (const KindCaptions& c : kCaptions)
    if (s.ThicknessKind == c.kind) {
      control("Label2").setCaption(c.atCutting);
      control("Label3").setCaption(c.finished);
      break;
    }
  control("Label6").setCaption(formatNumber(s.ThicknessValue, kFourDecimals));
  control("Label7").setCaption("");
  control("Label8").setCaption("");
}

void StockAllowanceDialog::computeValueAtCutting(double allowance) {
  const gear::ToothThickness& s = sheetGear();
  const Value option = control("OptionButton1").value();
  const bool normalTyped = option.type() == ValueType::Boolean ? option.rawBool() : toDouble(option) != 0;
  if (normalTyped) {
    normalAllowance = allowance;
    transverseAllowance = s.NormalToTransverseAllowance(allowance);
  } else {
    normalAllowance = s.TransverseToNormalAllowance(allowance);
    transverseAllowance = allowance;
  }
  // The finished shift first, for every kind: an unknown kind is refused
  // before anything else can fail.
  const double finishedShift = s.NormalProfileShift();
  const double xc = finishedShift + s.AllowanceToShift(transverseAllowance);

  const std::string& k = s.ThicknessKind;
  const double z = s.NumberOfTeeth, mn = s.NormalModule, an = s.NormalPressureAngle, b = s.HelixAngle;
  if (k == kind::kNormalShift) {
    valueAtCutting = xc;
  } else if (k == kind::kTransverseShift) {
    valueAtCutting = xc * vel::cos(s.HelixAngleRad());
  } else if (k == kind::kOverBall) {
    valueAtCutting = gear::computeOverBallDiameter(z, mn, an, b, s.MeasureParameter, xc);
  } else if (k == kind::kSpan) {
    valueAtCutting = gear::computeSpanMeasurement(z, mn, an, b, toInt16(s.MeasureParameter), xc);
  }
  // The circular thickness is not converted: the value at cutting stays
  // what it was.
}

bool StockAllowanceDialog::convertsNoValue() const { return sheetGear().ThicknessKind == kind::kCircular; }

void StockAllowanceDialog::showAllowances() const {
  control("Label7").setCaption(formatNumber(normalAllowance, kFourDecimals));
  control("Label8").setCaption(formatNumber(transverseAllowance, kFourDecimals));
}

void StockAllowanceDialog::blankAllowances() const {
  control("Label7").setCaption("");
  control("Label8").setCaption("");
}

void StockAllowanceDialog::blankValueAndAllowances() const {
  control("TextBox2").setValue(Value::text(""));
  blankAllowances();
}

void StockAllowanceDialog::onAllowanceChange() {
  const std::optional<double> allowance = numberInControl(control("TextBox1").value());
  if (!allowance) {
    blankValueAndAllowances();
    return;
  }
  // A value that cannot be converted (a ball that does not reach the
  // flank) must not leave the last value and allowances looking valid.
  undoingOnFailure([&] { computeValueAtCutting(*allowance); }, [&] { blankValueAndAllowances(); });
  // The circular thickness has no value at cutting here: the box and the
  // allowances stay empty rather than show numbers of another value.
  if (convertsNoValue()) {
    blankValueAndAllowances();
    return;
  }
  // A changed text runs onValueAtCuttingChange inside this write: the
  // allowances shown below are then those of the four-decimal value.
  control("TextBox2").setValue(Value::text(formatNumber(valueAtCutting, kFourDecimals)));
  showAllowances();
}

void StockAllowanceDialog::onValueAtCuttingChange() {
  const std::optional<double> value = numberInControl(control("TextBox2").value());
  if (!value) {
    blankAllowances();
    return;
  }
  valueAtCutting = *value;
  // The circular thickness gives no shift at cutting to measure from.
  if (convertsNoValue()) {
    blankAllowances();
    return;
  }
  undoingOnFailure([&] { computeAllowancesOfValue(); }, [&] { blankAllowances(); });
  showAllowances();
}

void StockAllowanceDialog::computeAllowancesOfValue() {
  const gear::ToothThickness& s = sheetGear();
  const std::string& k = s.ThicknessKind;
  const double z = s.NumberOfTeeth, mn = s.NormalModule, an = s.NormalPressureAngle, b = s.HelixAngle;
  double xc = 0;
  if (k == kind::kNormalShift) {
    xc = valueAtCutting;
  } else if (k == kind::kTransverseShift) {
    xc = div(valueAtCutting, vel::cos(s.HelixAngleRad()));
  } else if (k == kind::kOverBall) {
    xc = gear::computeShiftFromOverBall(z, mn, an, b, valueAtCutting, s.MeasureParameter);
  } else if (k == kind::kSpan) {
    // The teeth spanned as they are, unrounded.
    xc = gear::computeShiftFromSpan(z, mn, an, b, valueAtCutting, s.MeasureParameter);
  }
  // The transverse allowance first and the normal one from it, whichever
  // option is selected.
  transverseAllowance = s.ShiftToAllowance(xc - s.NormalProfileShift());
  normalAllowance = s.TransverseToNormalAllowance(transverseAllowance);
}

void StockAllowanceDialog::applyValueAtCutting() {
  const std::optional<double> allowance = numberInControl(control("TextBox1").value());
  if (!allowance) {
    msgBox("取り代の値を入力してください");
    return;
  }
  // The circular thickness has no conversion from an allowance: writing the
  // value box's stale number (0 after opening) into C10 would replace the
  // finished thickness with a wrong one, so the user is told instead.
  if (convertsNoValue()) {
    msgBox(std::string("歯厚入力選択が ") + kind::kCircular +
           " のときは、取り代から歯切時の値を求められません。");
    return;
  }
  // Computed from the allowance, at full precision: not the four-decimal
  // text of the value box, nor a value typed there.
  computeValueAtCutting(*allowance);
  // C10 is an input cell of the protected sheet, written as it is.
  documentSheet(kHobGenerationSheet)
      ->range(model::cells::hob_generation::kThicknessValueCell)
      ->setValue(Value::number(valueAtCutting));
}

// ---- module state and entries ---------------------------------------------------

StockAllowanceDialogState& stockAllowanceDialogState() {
  return moduleState<StockAllowanceDialogState>();
}

namespace {
void resetStockAllowanceDialogState() { stockAllowanceDialogState() = StockAllowanceDialogState{}; }
}  // namespace

ModuleDescriptor stockAllowanceDialogModule() {
  return {"stockAllowanceDialog", nullptr, resetStockAllowanceDialogState, resetStockAllowanceDialogState};
}

void openStockAllowanceDialog() {
  std::shared_ptr<StockAllowanceDialog> dialog =
      stockAllowanceDialogState().defaultOrNew(kStockAllowanceDialogType, "stock allowance dialog");
  dialog->form().show();
}

void onStockAllowanceDialogInitialize(const Value& form) {
  stockAllowanceDialogState().initialized(form)->initialize();
}

void onStockAllowanceDialogTerminate(const Value& form) { stockAllowanceDialogState().terminated(form); }

}  // namespace vel::workbook
