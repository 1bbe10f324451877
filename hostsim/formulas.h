// Cell formulas of the stand-in workbook: cells whose value the workbook
// computes from other cells, recalculated as the host recalculates.
//
// What the host does here:
// - A formula cell holds its last result as its value; reading it through a
//   range gives that result, as on the real host.
// - With automatic calculation, a value write, ClearContents or set-up put
//   that touches a cell a formula read last time recalculates the
//   formulas before the write returns (and before the sheet's change event
//   runs). With manual calculation nothing is recalculated until
//   Application.Calculate or the switch back to automatic.
// - A value written into a formula cell (possible only where the cell is
//   writable: its sheet unprotected, or the cell unlocked) replaces the
//   formula, as typing over a formula does.
// - A formula's worksheet functions are the library's function entries,
//   reached through the function caller the session installs; without one,
//   or for a name the library lacks, the cell shows #NAME?.
// - A result the host cannot compute shows its error value: an error value
//   or a text that is no number in arithmetic #VALUE!, a zero divisor
//   #DIV/0!; a worksheet function's error result shows as it came. A function
//   that answers Empty shows 0, as the host shows it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/runtime/value.h"
#include "hostsim/cells.h"

namespace vel::hostsim {

class Workbook;
class Worksheet;

inline constexpr int kErrorDivideByZero = 2007;  // #DIV/0!
inline constexpr int kErrorName = 2029;          // #NAME?

// Calls a worksheet function by name; nullopt when there is none of that name.
using FunctionCaller =
    std::function<std::optional<Value>(const std::string& name, const std::vector<Value>& args)>;

// Thrown inside a formula when its result is one of the host's error values.
struct FormulaError {
  int code;
};

// What a formula sees while it is evaluated. Every cell it reads becomes a
// precedent of the formula, so a later write there recalculates it.
class FormulaContext {
 public:
  FormulaContext(Workbook& book, Worksheet& own, const FunctionCaller& functions);

  // A cell of the formula's own sheet, or of another sheet by name.
  Value cell(const std::string& a1);
  Value cell(const std::string& sheet, const std::string& a1);
  // The host's reading of a value in arithmetic: Empty is 0, a number-like
  // text its number, True 1 and False 0; an error value fails the formula
  // with that error, any other text with #VALUE!.
  static double numberOf(const Value& v);
  double number(const std::string& a1) { return numberOf(cell(a1)); }
  double number(const std::string& sheet, const std::string& a1) { return numberOf(cell(sheet, a1)); }
  // A worksheet function of the library with the given arguments, passed as
  // the cells hold them.
  Value call(const std::string& function, const std::vector<Value>& args);

  const std::vector<std::pair<const Worksheet*, CellRect>>& reads() const { return reads_; }

 private:
  Workbook& book_;
  Worksheet& own_;
  const FunctionCaller& functions_;
  std::vector<std::pair<const Worksheet*, CellRect>> reads_;
};

using FormulaFunction = std::function<Value(FormulaContext&)>;

class Formulas {
 public:
  explicit Formulas(Workbook& book) : book_(book) {}

  // Puts a formula into a cell of a sheet; `text` is what the host's formula
  // bar shows. The cell is locked, as the workbook's formula cells are.
  // Formulas are evaluated in the order they were added, so a formula that
  // reads another formula's cell comes after it.
  void add(const std::string& sheet, const std::string& a1, std::string text, FormulaFunction compute);

  // The formula text of a cell; empty when the cell holds none.
  std::string formulaText(const Worksheet& sheet, int row, int column) const;
  std::size_t size() const { return formulas_.size(); }

  void setFunctionCaller(FunctionCaller functions) { functions_ = std::move(functions); }

  // A value landed in `areas` of `sheet` (a write, ClearContents or put):
  // formulas there are replaced, and with automatic calculation every
  // formula is recalculated when one of them read a cell the write touched.
  void valuesWritten(const Worksheet& sheet, const std::vector<CellRect>& areas);
  // Recalculates every formula (Application.Calculate).
  void calculate();

 private:
  struct Entry {
    Worksheet* sheet;
    int row, column;
    std::string text;
    FormulaFunction compute;
    std::vector<std::pair<const Worksheet*, CellRect>> precedents;
  };
  void evaluate(Entry& f);

  Workbook& book_;
  FunctionCaller functions_;
  std::vector<Entry> formulas_;
  bool calculating_ = false;
};

// The workbook template's own formulas (hostsim/template_formulas.cpp).
void addTemplateFormulas(Workbook& book);

}  // namespace vel::hostsim
