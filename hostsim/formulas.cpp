/*
 * Keeps formula cells up to date. A write reported to valuesWritten first drops the formulas it
 * lands on, then recalculates the whole list when a remaining formula read a touched cell last
 * time. Each evaluation gives the formula's function a fresh FormulaContext, which records the
 * cells read as the precedents the next write is tested against. A FormulaError that leaves the
 * function becomes the cell's value.
 */
#include "hostsim/formulas.h"

#include <algorithm>
#include <cmath>

#include "host/runtime/convert.h"
#include "hostsim/workbook.h"

namespace vel::hostsim {

// ---- FormulaContext ---------------------------------------------------------------

FormulaContext::FormulaContext(Workbook& book, Worksheet& own, const FunctionCaller& functions)
    : book_(book), own_(own), functions_(functions) {}

Value FormulaContext::cell(const std::string& a1) { return cell(own_.name(), a1); }

Value FormulaContext::cell(const std::string& sheet, const std::string& a1) {
  const Worksheet& s = *book_.sheet(sheet);
  const CellRect r = parseAddress(a1).front();
  // The whole rectangle becomes a precedent, though only its top left cell is read; further areas
  // of the address are ignored.
  reads_.emplace_back(&s, r);
  return s.cell(r.top, r.left);
}

double FormulaContext::numberOf(const Value& v) {
  switch (v.type()) {
    case ValueType::Empty:
      return 0;
    case ValueType::Boolean:
      return v.rawBool() ? 1 : 0;
    case ValueType::Error:
      throw FormulaError{v.errorCode()};
    case ValueType::String:
      if (auto n = parseNumber(v.rawText())) return *n;
      throw FormulaError{kErrorValue};
    default:
      if (v.isNumeric()) return v.rawDouble();
      throw FormulaError{kErrorValue};
  }
}

Value FormulaContext::call(const std::string& function, const std::vector<Value>& args) {
  if (!functions_) throw FormulaError{kErrorName};
  std::optional<Value> result = functions_(function, args);
  if (!result) throw FormulaError{kErrorName};
  return *result;
}

// ---- Formulas -----------------------------------------------------------------------

void Formulas::add(const std::string& sheet, const std::string& a1, std::string text,
                   FormulaFunction compute) {
  Worksheet* s = book_.sheet(sheet).get();
  const CellRect r = parseAddress(a1).front();
  s->setUnlocked(a1, false);
  std::erase_if(formulas_,
                [&](const Entry& f) { return f.sheet == s && f.row == r.top && f.column == r.left; });
  // The precedents start empty, so no write counts as touching this formula's inputs until
  // calculate() has evaluated it once.
  formulas_.push_back(Entry{s, r.top, r.left, std::move(text), std::move(compute), {}});
}

std::string Formulas::formulaText(const Worksheet& sheet, int row, int column) const {
  for (const auto& f : formulas_)
    if (f.sheet == &sheet && f.row == row && f.column == column) return f.text;
  return {};
}

void Formulas::valuesWritten(const Worksheet& sheet, const std::vector<CellRect>& areas) {
  const auto touched = [&](const Worksheet* s, const CellRect& r) {
    return s == &sheet &&
           std::any_of(areas.begin(), areas.end(), [&](const CellRect& a) { return a.intersects(r); });
  };
  // Runs before the early return below, so a value typed over a formula replaces it under manual
  // calculation too.
  std::erase_if(formulas_, [&](const Entry& f) {
    return touched(f.sheet, CellRect{f.row, f.column, f.row, f.column});
  });
  if (calculating_ || book_.app().calculation() == model::kCalculationManual) return;
  const bool affected = std::any_of(formulas_.begin(), formulas_.end(), [&](const Entry& f) {
    return std::any_of(f.precedents.begin(), f.precedents.end(),
                       [&](const auto& p) { return touched(p.first, p.second); });
  });
  if (affected) calculate();
}

void Formulas::calculate() {
  if (calculating_) return;
  calculating_ = true;
  try {
    for (auto& f : formulas_) evaluate(f);
  } catch (...) {
    // Without this reset, an exception other than FormulaError would make every later calculate()
    // return at once.
    calculating_ = false;
    throw;
  }
  calculating_ = false;
}

void Formulas::evaluate(Entry& f) {
  FormulaContext context(book_, *f.sheet, functions_);
  Value result;
  try {
    result = f.compute(context);
    if (result.isEmpty()) result = Value::number(0);
    if (result.isNumeric() && !std::isfinite(result.rawDouble())) result = Value::error(kErrorValue);
  } catch (const FormulaError& e) {
    result = Value::error(e.code);
  }
  // Taken after a failure as well: a formula that stopped at an error in B2 keeps B2 as a
  // precedent, so a corrected B2 recalculates it.
  f.precedents = context.reads();
  f.sheet->storeCalculated(f.row, f.column, result);
}

}  // namespace vel::hostsim
