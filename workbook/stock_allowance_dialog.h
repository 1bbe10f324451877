// The stock allowance dialog of ホブ創成図: a stock allowance (normal or
// transverse, mm) becomes the tooth-thickness value at cutting in the unit of
// the sheet's thickness kind (a profile-shift coefficient, an over-ball
// diameter or a span measurement, mm), which Apply writes into C10; a value
// at cutting typed into the dialog shows the two allowances it means.
//
// Notation: xc the normal profile-shift coefficient at cutting; z, mn, an, b,
// dp and k the gear, the ball diameter ("OBD") and the teeth spanned
// ("ﾏﾀｷﾞ歯厚") of the finished specification. The conversions are those of
// ToothThickness and the gear formula library.
//
// A modal dialog (createUserObject type 2): each control event is an entry
// of its own while openStockAllowanceDialog waits in Show.
#pragma once

#include <memory>
#include <string>

#include "gear/tooth_thickness.h"
#include "host/model/model.h"
#include "host/runtime/run.h"
#include "host/runtime/value.h"
#include "workbook/dialog_instances.h"

namespace vel::workbook {

inline constexpr int kStockAllowanceDialogType = 2;

class StockAllowanceDialog {
 public:
  explicit StockAllowanceDialog(std::shared_ptr<model::UserForm> form) : form_(std::move(form)) {}

  model::UserForm& form() const { return *form_; }

  double normalAllowance = 0;                          // mm, normal to the tooth
  double transverseAllowance = 0;                      // mm, in the transverse plane
  std::unique_ptr<gear::ToothThickness> finishedSpec;  // the finished specification of ホブ創成図
  double valueAtCutting = 0;                           // in the unit of the kind

  void initialize();
  void onAllowanceChange();
  void onValueAtCuttingChange();
  void applyValueAtCutting();
  // `allowance` is the normal one when OptionButton1 is selected, else the
  // transverse one.
  void computeValueAtCutting(double allowance);

 private:
  model::Control& control(const std::string& name) const;
  const gear::ToothThickness& sheetGear() const;
  // The circular thickness, which ToothThickness takes and this dialog does
  // not convert.
  bool convertsNoValue() const;
  void showAllowances() const;
  void blankAllowances() const;
  void blankValueAndAllowances() const;
  // The allowances of the value at cutting.
  void computeAllowancesOfValue();

  std::shared_ptr<model::UserForm> form_;
  mutable model::ControlCache controls_;
};

using StockAllowanceDialogState = DialogInstances<StockAllowanceDialog>;
StockAllowanceDialogState& stockAllowanceDialogState();
ModuleDescriptor stockAllowanceDialogModule();

// The button macro of ホブ創成図: shows the default instance modally.
void openStockAllowanceDialog();
void onStockAllowanceDialogInitialize(const Value& form);
void onStockAllowanceDialogTerminate(const Value& form);

}  // namespace vel::workbook
