// The standard hob profile dialog: twelve standard hob racks in four
// categories, scaled by the module and, for the tip radius and the
// protuberance, chosen by the pressure angle; applied to C19:C29 of the
// active sheet.
//
// Notation: mn module (mm), alpha pressure angle (degrees, compared exactly
// with 20 and 14.5), hk addendum, s tooth thickness, h whole depth, r tip
// radius, t protuberance amount (all mm); the stock is taken off the tooth
// thickness of the two pre-machining kinds. pi is the workbook's kPi.
//
// The pure table lookups are apart from the dialog controller, which reaches
// the host only through its form (a UserForm of createUserObject type 3).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/model/model.h"
#include "host/runtime/run.h"
#include "host/runtime/value.h"

namespace vel::hob {

// The createUserObject type number of the dialog.
inline constexpr int kStandardProfileDialogType = 3;

// Stock by module band (bounds inclusive, tested from the smallest module
// up); a module in no band, also one in a gap between bands, gives Empty.
Value getPreShavingStock(double mn);
Value getPreGrindingStock(double mn);

// Round(x, 3) of the host: three decimals, halves to the even neighbour.
double roundTo3Decimals(double x);

class StandardProfileDialog {
 public:
  explicit StandardProfileDialog(std::shared_ptr<model::UserForm> form) : form_(std::move(form)) {}

  model::UserForm& form() const { return *form_; }

  // Fields in declaration order; all start at 0 or the empty text.
  double stdPressureAngle = 0;
  double stdChamferAngle = 0;
  std::string stdChamferSwitch;
  double stdWholeDepth = 0;
  double stdChamferHeight = 0;
  double stdAddendum = 0;
  double stdModule = 0;
  double stdProtuberanceHeight = 0;
  double stdProtuberanceAmount = 0;
  double stdProtuberanceAngle = 0;
  std::string stdProtuberanceSwitch;
  double stdTipRadius = 0;
  double stdToothThickness = 0;

  // Fills the categories and the passed module and pressure angle, resets
  // the chamfer and protuberance, then shows the dialog modally.
  void prepareAndShow(const Value& mn, const Value& alpha);

  void onProfileCategoryChange();
  void onProfileKindChange();
  void onChamferToggle();
  void onProtuberanceToggle();
  void applyStandardProfileToSheet();
  void freeTexts();

 private:
  model::Control& control(const std::string& name) const;
  void setCaption(const std::string& name, const std::string& text) const;
  void setCaptionNumber(const std::string& name, double v) const;
  bool ticked(const std::string& name) const;
  std::string chosenText(const std::string& name) const;

  std::shared_ptr<model::UserForm> form_;
  mutable model::ControlCache controls_;
};

// The dialog instances the host has made, by their form, and the default
// instance: made on first use, forgotten when the dialog closes.
struct StandardProfileDialogState {
  // By the host form's identity (model::Object::identity).
  std::map<const void*, std::shared_ptr<StandardProfileDialog>> instances;
  std::shared_ptr<StandardProfileDialog> defaultInstance;
};
StandardProfileDialogState& standardProfileDialogState();
void resetStandardProfileDialogState();
ModuleDescriptor standardProfileDialogModule();

// The instance behind a form handed in by a dialog event (made when the host
// raised no Initialize for it); a value that is no form fails.
std::shared_ptr<StandardProfileDialog> standardProfileDialogFor(const Value& form);

// Opens the dialog (its default instance, made when none is set) for the
// module and pressure angle as the caller holds them.
void showStandardProfileDialog(const Value& mn, const Value& alpha);

// The dialog's Initialize and Terminate events.
void onStandardProfileDialogInitialize(const Value& form);
void onStandardProfileDialogTerminate(const Value& form);

}  // namespace vel::hob
