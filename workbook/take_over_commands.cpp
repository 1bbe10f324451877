#include "workbook/take_over_commands.h"

#include <string>

#include "gear/thickness_kinds.h"
#include "hob/chart_output.h"
#include "hob/hob_profile.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "workbook/thickness_labels.h"

namespace vel::workbook {

namespace {

constexpr int kNcOutputSheet = model::sheet::kNcOutput.documentType;
constexpr int kHobGenerationSheet = model::sheet::kHobGeneration.documentType;
constexpr int kHobProfileSheet = model::sheet::kHobProfile.documentType;
constexpr int kShiftDesignSheet = model::sheet::kShiftDesign.documentType;
constexpr int kToothThicknessSheet = model::sheet::kToothThickness.documentType;

// The largest tip radius the recommendation may give, per unit of module.
constexpr double kMaxTipRadiusPerModule = 0.3;

Value valueOf(model::Worksheet& sheet, const char* address) { return sheet.range(address)->value(); }
double numberOf(model::Worksheet& sheet, const char* address) { return toDouble(valueOf(sheet, address)); }
void write(model::Worksheet& sheet, const char* address, const Value& v) {
  sheet.range(address)->setValue(v);
}

// The cells of 歯厚計算 that a kind takes over: the value (into both C10 and
// C11 of ホブ創成図) and, for the kinds that have one, the parameter (C12).
struct CalculatorResult {
  const char* kind;
  const char* valueCell;
  const char* parameterCell;  // null: C12 stays as it is
};
namespace kind = gear::thickness_kind;
constexpr CalculatorResult kCalculatorResults[] = {
    {kind::kNormalShift, "G11", nullptr},
    {kind::kTransverseShift, "G12", nullptr},
    {kind::kOverBall, "G13", "J13"},
    {kind::kSpan, "G15", "J15"},
};

const CalculatorResult* calculatorResult(const std::string& kindText) {
  for (const auto& r : kCalculatorResults)
    if (kindText == r.kind) return &r;
  return nullptr;
}

// A kind the calculator has no value for. C9 alone would have the next
// recalculation read the old C10 and C11 as a thickness of that kind.
[[noreturn]] void refuseKind(const std::string& kindText) {
  const std::string problem = kindText.empty()
                                  ? std::string("歯厚入力選択が選ばれていません。")
                                  : "歯厚入力選択が " + kindText + " のときは、ホブ創成図に取り込めません。";
  refuse(problem, "処理を中止します。");
}

// The kind of 歯厚計算 F20 into ホブ創成図 C9 with the block relabelled and
// the values of that kind below it, events off; then recalculation and
// back to automatic. A kind without a value is refused before C9 changes.
void takeOverCalculatorResult(model::Worksheet& hob, model::Worksheet& calculator) {
  auto& app = application();
  app.setEnableEvents(false);
  const std::string kindText = toText(valueOf(calculator, "F20"));
  const CalculatorResult* r = calculatorResult(kindText);
  if (!r) refuseKind(kindText);
  auto kindCell = hob.range("C9");
  kindCell->select();
  kindCell->setValue(Value::text(kindText));
  hob.unprotect();
  relabelThicknessBlock(ThicknessBlock::HobGeneration, kindText);
  const Value v = valueOf(calculator, r->valueCell);
  write(hob, "C10", v);
  write(hob, "C11", v);
  if (r->parameterCell) write(hob, "C12", valueOf(calculator, r->parameterCell));
  calculator.setVisible(model::kSheetHidden);
  app.calculate();
  app.setCalculation(model::kCalculationAutomatic);
  hob.range("A1")->select();
  hob.protect();
  app.setEnableEvents(true);
}

}  // namespace

void takeThicknessSpecFromHobGeneration() {
  auto hob = documentSheet(kHobGenerationSheet);
  auto nc = documentSheet(kNcOutputSheet);
  // The value at cutting is the current and the target value alike.
  write(*nc, "C11", valueOf(*hob, "C9"));
  write(*nc, "C12", valueOf(*hob, "C10"));
  write(*nc, "C13", valueOf(*hob, "C10"));
  write(*nc, "C14", valueOf(*hob, "C12"));
}

void takeGearDataFromShiftDesignSheet() {
  auto design = documentSheet(kShiftDesignSheet);
  auto hob = documentSheet(kHobGenerationSheet);
  const double module = numberOf(*design, "C13");
  const double pressureAngle = numberOf(*design, "C12");
  const double helixAngle = numberOf(*design, "C14");
  hob->select();
  write(*hob, "C6", Value::number(module));
  write(*hob, "C7", Value::number(pressureAngle));
  write(*hob, "C8", Value::number(helixAngle));
  design->setVisible(model::kSheetHidden);
  hob->range("A1")->select();
}

void takeRecommendedHobData() {
  auto hob = documentSheet(kHobGenerationSheet);
  const double addendum = numberOf(*hob, "F19");
  const double thickness = numberOf(*hob, "F20");
  const double wholeDepth = numberOf(*hob, "F21");
  const double recommendedTipRadius = numberOf(*hob, "F22");
  const double module = numberOf(*hob, "C6");
  double tipRadius = recommendedTipRadius;
  if (recommendedTipRadius > kMaxTipRadiusPerModule * module) tipRadius = kMaxTipRadiusPerModule * module;
  write(*hob, "C19", Value::number(addendum));
  write(*hob, "C20", Value::number(thickness));
  write(*hob, "C21", Value::number(wholeDepth));
  write(*hob, "C22", Value::number(roundDownDigits(tipRadius, 4)));
  write(*hob, "C23", Value::text(hob::kSwitchOff));
  write(*hob, "C26", Value::text(hob::kSwitchOff));
  hob->range("A1")->select();
}

void transferHobToProfileSheet() {
  auto hob = documentSheet(kHobGenerationSheet);
  auto profile = documentSheet(kHobProfileSheet);
  write(*profile, "D5", valueOf(*hob, "C6"));
  write(*profile, "D6", valueOf(*hob, "C7"));
  // D7..D17 hold the hob data block C19..C29 in the same order.
  for (int i = 0; i < 11; ++i) profile->cells(7 + i, 4)->setValue(hob->cells(19 + i, 3)->value());
  profile->setVisible(model::kSheetVisible);
  profile->select();
  profile->range("A1")->select();
}

void applyThicknessToHobGeneration() {
  auto& app = application();
  auto hob = documentSheet(kHobGenerationSheet);
  auto calculator = documentSheet(kToothThicknessSheet);
  hob->select();
  // A failure or refusal on the way must not leave calculation manual: every
  // formula of the workbook would stay stale without a sign. The entry puts
  // calculation and events back as they were.
  app.setCalculation(model::kCalculationManual);
  takeOverCalculatorResult(*hob, *calculator);
}

void returnToHobGenerationSheet() {
  auto hob = documentSheet(kHobGenerationSheet);
  auto calculator = documentSheet(kToothThicknessSheet);
  hob::writeToothThicknessSheetFooter();
  hob->setVisible(model::kSheetVisible);
  hob->select();
  calculator->setVisible(model::kSheetHidden);
  hob->range("A1")->select();
  application().setEnableEvents(true);
}

}  // namespace vel::workbook
