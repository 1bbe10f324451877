// The rough pass placement dialog: fills the root-offset table of rough
// set-up 2 (I:J of ｼﾝｸﾞﾙｶｯﾀｰ創成図 from row 13) with layered lateral passes,
// then runs that set-up.
//
// Notation: Da outside diameter of the blank, Df root diameter (ホブ創成図
// C13 and S11), H = (Da - Df)/2 the depth from the blank to the root, t depth
// of cut per layer, p pitch of the lateral passes, w height of the deepest
// layer above the root circle, q widening of a layer's half width per layer
// above the deepest, theta the tool's flank angle in degrees (turned to
// radians as (pi*theta)/180). a(i) is the height of layer i above the root,
// a(N) = w the deepest. All lengths in mm.
//
// The layer arithmetic is apart from the dialog, which reaches the host
// through its form (a UserForm of createUserObject type 0).
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/model/model.h"
#include "host/runtime/run.h"
#include "host/runtime/value.h"
#include "singlecutter/table_rows.h"

namespace vel::singlecutter {

// The createUserObject type number of the dialog.
inline constexpr int kRoughPassDialogType = 0;

namespace rough_pass {
inline constexpr int kFirstRow = table_rows::kRootOffsetFirstRow;
// A placed table must be read whole by the calculation, reach the NC program
// pass for pass and be kept whole by a saved job (I13:J80): a placement that
// needs rows below the first of these limits is refused.
inline constexpr int kLastRow =
    std::min({table_rows::kRootOffsetLastReadRow, table_rows::kRootOffsetLastNcRow,
              table_rows::kRoughTableLastKeptRow});
// The layer distributions of ComboBox1.
inline constexpr const char* kFromOutside = "外径";
inline constexpr const char* kFromRoot = "歯底";
inline constexpr const char* kEqual = "均等";
inline constexpr const char* kTooManyPasses =
    "パス数が多くなりすぎているため、’切り込み深さ’や ’ピッチ’を調整し、パス数を減らしてください。";
}  // namespace rough_pass

struct RoughPassInputs {
  double t = 0, p = 0, w = 0, q = 0;
  std::string distribution;
  double Da = 0, Df = 0;
  double theta = 0;  // degrees
};

// The rows of the table: height (column I), lateral offset (column J). The
// layers' values are "0.00" texts, the single 0 of an even layer and the
// deepest row are numbers.
struct RoughPassPlacement {
  std::vector<std::pair<Value, Value>> rows;
  // The table would end below kLastRow; `rows` then holds only what was
  // computed up to there.
  bool tooManyRows = false;
  // The inputs would cut beside or below the tooth space: a negative pitch,
  // a layer of negative width, or a deepest layer below the root circle
  // (a single "外径" layer deeper than the tooth). `rows` is then empty.
  bool unplaceable = false;
};

// The host's RoundUp(x, 0): to the whole number away from zero.
using RoundUpWhole = std::function<double(double)>;

// Fails for a division by zero (t, p, a layer without steps), for a
// distribution text other than the three, and when the depth leaves no
// layer (H - w <= 0 exactly gives no deepest layer to place). Flags a table
// that does not fit or cannot be cut instead of failing.
RoughPassPlacement computeRoughPasses(const RoughPassInputs& in, const RoundUpWhole& roundUp);

class RoughPassPlacementDialog {
 public:
  explicit RoughPassPlacementDialog(std::shared_ptr<model::UserForm> form) : form_(std::move(form)) {}
  model::UserForm& form() const { return *form_; }

  // Controls from 設定 P3:P7, then the distribution list.
  void initialize();
  // Controls into 設定 P3:P7; the close is never cancelled.
  void queryClose();
  // placeRoughPasses, then runRoughSetup2; the dialog stays open.
  void okClick();
  // Reads and computes everything first; only a table that fits replaces
  // the old one. Too many rows: the message, an emptied table, the run ended.
  // Inputs that cannot be cut: the message and the run ended, the old table
  // kept.
  void placeRoughPasses();

 private:
  model::Control& control(const char* name) const;
  std::shared_ptr<model::UserForm> form_;
  mutable model::ControlCache controls_;
};

struct RoughPassDialogState {
  // By the host form's identity (model::Object::identity).
  std::map<const void*, std::shared_ptr<RoughPassPlacementDialog>> instances;
  std::shared_ptr<RoughPassPlacementDialog> defaultInstance;
};
RoughPassDialogState& roughPassDialogState();
void resetRoughPassDialogState();
ModuleDescriptor roughPassDialogModule();

// The instance behind the form a dialog event carries.
std::shared_ptr<RoughPassPlacementDialog> roughPassDialogFor(const Value& form);
// Shows the default instance (made when none is set) modeless.
void showRoughPassPlacementDialog();
void onRoughPassPlacementDialogInitialize(const Value& form);
void onRoughPassPlacementDialogTerminate(const Value& form);

}  // namespace vel::singlecutter
