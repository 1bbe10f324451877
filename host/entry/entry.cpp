#include "host/entry/entry.h"

#include <cmath>
#include <limits>
#include <map>

#include "host/runtime/run.h"

namespace vel::entry {

namespace {

struct HandleTable {
  std::map<int32_t, std::unique_ptr<ClassObject>> objects;
  int32_t next = 1;
};

// Unloading the library tears down (and so touches this table) from a
// static destructor whose order against ordinary statics is unknown.
constinit StateUntilUnload<HandleTable> handleTable;

HandleTable& handles() { return handleTable.get(); }

const Value kEmpty;

}  // namespace

int32_t createHandle(std::unique_ptr<ClassObject> object) {
  HandleTable& t = handles();
  const int32_t h = t.next;
  t.next = t.next == std::numeric_limits<int32_t>::max() ? 1 : t.next + 1;
  t.objects[h] = std::move(object);
  return h;
}

void releaseHandle(int32_t handle) { handles().objects.erase(handle); }

ClassObject* findHandle(int32_t handle) {
  auto it = handles().objects.find(handle);
  return it == handles().objects.end() ? nullptr : it->second.get();
}

void releaseAllHandles() { handles().objects.clear(); }

void freeHandleTable() { handleTable.free(); }

const Value& Args::missing() { return kEmpty; }

double anyFiniteNumber(const Value& v) {
  const double x = toDouble(v);
  if (!std::isfinite(x)) fail(ErrorNumber::TypeMismatch, "argument is not a finite number");
  return x;
}

void Args::setNumber(std::size_t i, double v) { set(i, Value::number(v)); }

void Args::set(std::size_t i, Value v) {
  if (i >= size_) fail(ErrorNumber::SubscriptRange, "argument missing");
  slot(i) = std::move(v);
  if (size_ > 64)
    changedMore_[i] = true;
  else
    changed_ |= std::uint64_t{1} << i;
}

ClassObject* Args::instance(int objectType) const { return classInstance(*this, objectType); }

void writeBackNumber(Args& a, std::size_t i, double v) { a.setNumber(i, v); }

ClassObject* classInstance(const Args& a, int objectType) {
  ClassObject* o = findHandle(toInt32(a.value(0)));
  if (!o || o->objectType() != objectType) fail(ErrorNumber::ObjectRequired, "no such object");
  return o;
}

Value releaseInstance(Args& args) {
  releaseHandle(toInt32(args.value(0)));
  return Value();
}

namespace {

Value failureResult(Kind kind) {
  switch (kind) {
    case Kind::Function:
    case Kind::PropertyGet:
    case Kind::ValueMember:
      return Value::error(kErrorValue);
    case Kind::DoubleMember:
      return Value::number(std::numeric_limits<double>::quiet_NaN());
    default:
      return Value();
  }
}

// No entry answers an infinity or a NaN: a product that overflowed on the
// way is a failure of the work like a zero divisor.
bool holdsNonFinite(const Value& v);
bool arrayHoldsNonFinite(const Value& v) {
  if (!v.rawArray()) return false;
  const Array2D& a = *v.rawArray();
  for (int i = a.lower1(); i <= a.upper1(); ++i)
    for (int j = a.lower2(); j <= a.upper2(); ++j)
      if (holdsNonFinite(a.at(i, j))) return true;
  return false;
}
inline bool holdsNonFinite(const Value& v) {
  if (v.type() == ValueType::Double || v.type() == ValueType::Date) return !std::isfinite(v.rawDouble());
  return v.isArray() && arrayHoldsNonFinite(v);
}

Value stoppedResult(Kind kind) { return kind == Kind::DoubleMember ? Value::number(0.0) : Value(); }

// A procedure has no result to carry its failure: the user is told.
bool tellsItsFailure(Kind kind) { return kind == Kind::Procedure || kind == Kind::EventHandler; }

std::string failureKindText(ErrorNumber number) {
  switch (number) {
    case ErrorNumber::InvalidCall:
      return "値が計算できる範囲にありません。";
    case ErrorNumber::Overflow:
      return "数値が扱える範囲を超えました。";
    case ErrorNumber::SubscriptRange:
      return "表の範囲外を参照しました。";
    case ErrorNumber::DivisionByZero:
      return "0 で割る計算になりました。";
    case ErrorNumber::TypeMismatch:
      return "数値が必要なところに数値以外の値があります。";
    case ErrorNumber::ObjectRequired:
      return "必要なシートまたはオブジェクトがありません。";
    case ErrorNumber::WrongArgumentCount:
      return "引数の数が正しくありません。";
    case ErrorNumber::HostCall:
      return "シートの操作に失敗しました。";
  }
  return "予期しないエラーです。";
}

}  // namespace

std::string failureNotice(ErrorNumber number, const std::string& detail) {
  std::string text =
      std::string("エラーが発生したため、処理を中止しました。") + kCrLf + failureKindText(number);
  if (!detail.empty()) text += "（" + detail + "）";
  return text;
}

namespace {

// Shows the failure and writes it to the debug output. Without a bound
// workbook there is no message box to show; the debug line still goes out.
void tellFailure(ErrorNumber number, const std::string& detail) noexcept {
  try {
    const std::string text = failureNotice(number, detail);
    try {
      debugPrint(text);
    } catch (...) {
    }
    msgBox(text);
  } catch (...) {
  }
}

}  // namespace

Value guarded(Kind kind, Callable fn, Args& args) noexcept {
  return guarded(kind, Definition{fn, {}, false}, args);
}

namespace {

[[noreturn]] void wrongArgumentCount(const Definition& row) {
  fail(ErrorNumber::WrongArgumentCount,
       std::to_string(row.argumentCount() - (row.member ? 1 : 0)) + " arguments expected");
}

// The end of an entry whose work failed or was stopped: what it switched
// is put back, and the result says so.
Value endFailedOrStopped(Kind kind, RunState& run, bool stopped, ErrorNumber number,
                         const std::string& detail) noexcept {
  // A nested entry stopped hands its journal to the run, which puts it back
  // as it stops.
  SwitchJournal journal;
  try {
    journal = endJournal();
  } catch (...) {
  }
  Value result;
  if (!stopped) {
    result = failureResult(kind);
    putBackSwitches(journal);
    if (tellsItsFailure(kind)) tellFailure(number, detail);
  } else {
    if (run.depth == 1) putBackSwitches(journal);
    result = stoppedResult(kind);
    if (run.depth == 1) {
      // Outermost: reset after unwinding, so no object is destroyed while a
      // member of it still runs.
      run.stopRequested = false;
      try {
        resetModuleState();
      } catch (...) {
      }
    } else {
      run.stopRequested = true;
    }
  }
  --run.depth;
  return result;
}

}  // namespace

Value guarded(Kind kind, const Definition& row, Args& args) noexcept {
  RunState& run = runState();
  ++run.depth;
  beginJournal(run);
  bool stopped = false;
  ErrorNumber number = ErrorNumber::HostCall;
  std::string detail;
  try {
    const int wanted = row.argumentCount();
    if (wanted >= 0 && args.size() != static_cast<std::size_t>(wanted)) wrongArgumentCount(row);
    Value result = row.fn(args);
    if (holdsNonFinite(result)) fail(ErrorNumber::Overflow, "result is not a finite number");
    // A nested entry may have stopped the run after our last host call.
    if (run.stopRequested) throw RunStopped();
    // A finished entry hands what it switched to the enclosing one; most
    // switched nothing.
    if (hasJournal(run)) {
      try {
        endJournal();
      } catch (...) {
      }
    }
    --run.depth;
    return result;
  } catch (const RunStopped&) {
    stopped = true;
  } catch (const Failure& f) {
    number = f.number();
    detail = f.what();
  } catch (const std::exception& e) {
    number = static_cast<ErrorNumber>(0);
    detail = e.what();
  } catch (...) {
    number = static_cast<ErrorNumber>(0);
  }
  return endFailedOrStopped(kind, run, stopped, number, detail);
}

}  // namespace vel::entry
