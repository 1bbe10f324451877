// The parameter list of an entry row, and the rows that convert their
// arguments from it.
//
// A row declares its parameters as one text, each parameter its kind and its
// name, in declaration order: "number z, number mn, int16 k, text hand"; ""
// declares none. The kinds:
//
//   number    a Double: a finite number (a NaN or an infinity is refused)
//   int16     a 16-bit Integer
//   int32     a 32-bit Long
//   boolean   a Boolean (any number other than 0 is True)
//   text      a text, converted from the host value
//   date      a Date
//   variant   any host value, as passed
//   object    a host object
//   range     a host range
//   byref     a number (or flag) the entry writes back into the caller's variable
//
// A class member's handle comes before its parameters and is not listed.
// An entry with a list is called with exactly that many arguments (and the
// handle); any other count is a failure of the call, which its guard answers
// as any failure (#VALUE! for a function). A row without a list would take
// what it is given, a missing argument reading as Empty: every row of the
// entry table has one (library/entries.cpp refuses to compile one without).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "host/model/model.h"
#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "host/runtime/value.h"

namespace vel::entry {

class Args;
class ClassObject;
using Callable = Value (*)(Args&);

enum class ParamKind : std::uint8_t { Number, Int16, Int32, Boolean, Text, Date, Variant, Object, Range, ByRef };

// A number argument: a NaN or an infinity is no length, angle or count, and
// comparisons and branches would not always notice one.
double anyFiniteNumber(const Value& v);
inline double finiteNumber(const Value& v) {
  if (v.type() == ValueType::Double) {
    const double x = v.rawDouble();
    if (std::isfinite(x)) return x;
  }
  return anyFiniteNumber(v);
}

class ParamList {
 public:
  constexpr ParamList() = default;  // no list declared
  // A malformed list does not compile.
  consteval ParamList(const char* text) : text_(text), count_(0) {  // NOLINT: the rows write the text
    for (const char* p = text; *p;) {
      kindAt(p);
      p = skipWord(p);
      if (*p++ != ' ') throw "a parameter is its kind, a space and its name";
      if (!isNameStart(*p)) throw "a parameter name starts with a letter";
      while (isNameChar(*p)) ++p;
      ++count_;
      if (!*p) break;
      if (p[0] != ',' || p[1] != ' ') throw "parameters are separated by \", \"";
      p += 2;
    }
  }

  constexpr bool declared() const { return text_ != nullptr; }
  constexpr const char* text() const { return text_; }
  constexpr int count() const { return count_; }
  // The kind of parameter i (0-based; i < count()).
  constexpr ParamKind kind(int i) const {
    const char* p = text_;
    for (; i > 0; --i) {
      while (*p != ',') ++p;
      p += 2;
    }
    return kindAt(p);
  }

 private:
  static constexpr bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static constexpr bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '_'; }
  static constexpr const char* skipWord(const char* p) {
    while (isNameChar(*p)) ++p;
    return p;
  }
  static constexpr bool startsWith(const char* p, const char* word) {
    for (; *word; ++p, ++word)
      if (*p != *word) return false;
    return !isNameChar(*p);
  }
  static constexpr ParamKind kindAt(const char* p) {
    constexpr std::pair<const char*, ParamKind> kinds[] = {
        {"number", ParamKind::Number}, {"int16", ParamKind::Int16},     {"int32", ParamKind::Int32},
        {"boolean", ParamKind::Boolean}, {"text", ParamKind::Text},     {"date", ParamKind::Date},
        {"variant", ParamKind::Variant}, {"object", ParamKind::Object}, {"range", ParamKind::Range},
        {"byref", ParamKind::ByRef}};
    for (const auto& [word, kind] : kinds)
      if (startsWith(p, word)) return kind;
    throw "unknown parameter kind";
  }

  const char* text_ = nullptr;
  int count_ = -1;
};

// What a row of the entry table runs: its callable, its parameter list and
// whether args[0] is a class handle before the parameters.
struct Definition {
  Callable fn = nullptr;
  ParamList params;
  bool member = false;

  // The argument count the list asks for; -1 without a list.
  constexpr int argumentCount() const { return params.declared() ? params.count() + (member ? 1 : 0) : -1; }
};

// ---- rows that convert their arguments from the list ------------------------

// `calls<&f>`: the row calls f (a function, or a member function of the
// class whose handle comes first) with its arguments converted by f's own
// parameter types, which the list's kinds must match:
//   double number (a date, or a variant read as a number), double& byref, int16_t int16,
//   int32_t int32, bool boolean, std::string text, model::Range& range,
//   model::Worksheet& object (a worksheet), const Value& variant, object,
//   range, date or boolean (the host value as passed, which f converts).
// All conversions come before the call; a byref number goes back to the
// caller after it, also when f fails. The result becomes a host value:
// a double a number, a bool a Boolean, a text a text, a Value itself, a
// list its toValue(); nothing (void) is Empty.
template <auto F>
struct Calls {};
template <auto F>
inline constexpr Calls<F> calls{};

namespace detail {

template <class F>
struct Signature;
template <class R, class... P>
struct Signature<R (*)(P...)> {
  using Self = void;
  using Result = R;
  using Params = std::tuple<P...>;
};
template <class R, class C, class... P>
struct Signature<R (C::*)(P...)> {
  using Self = C;
  using Result = R;
  using Params = std::tuple<P...>;
};
template <class R, class C, class... P>
struct Signature<R (C::*)(P...) const> : Signature<R (C::*)(P...)> {};

template <class P>
constexpr bool matches(ParamKind k) {
  using T = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<P, double&>) return k == ParamKind::ByRef;
  else if constexpr (std::is_same_v<T, double>)
    return k == ParamKind::Number || k == ParamKind::Date || k == ParamKind::Variant;
  else if constexpr (std::is_same_v<T, std::int16_t>) return k == ParamKind::Int16;
  else if constexpr (std::is_same_v<T, std::int32_t>) return k == ParamKind::Int32;
  else if constexpr (std::is_same_v<T, bool>) return k == ParamKind::Boolean;
  else if constexpr (std::is_same_v<P, model::Range&>) return k == ParamKind::Range;
  else if constexpr (std::is_same_v<P, model::Worksheet&>) return k == ParamKind::Object;
  else if constexpr (std::is_same_v<T, std::string>) return k == ParamKind::Text;
  else if constexpr (std::is_same_v<T, Value>)
    return k == ParamKind::Variant || k == ParamKind::Object || k == ParamKind::Range || k == ParamKind::Date ||
           k == ParamKind::Boolean;
  else return false;
}

template <class P>
struct Held;
template <>
struct Held<double> {
  double v;
  Held(const Value& x) : v(finiteNumber(x)) {}
  double get() { return v; }
};
template <>
struct Held<double&> : Held<double> {
  using Held<double>::Held;
  double& get() { return v; }
};
template <>
struct Held<std::int16_t> {
  std::int16_t v;
  Held(const Value& x) : v(toInt16(x)) {}
  std::int16_t get() { return v; }
};
template <>
struct Held<std::int32_t> {
  std::int32_t v;
  Held(const Value& x) : v(toInt32(x)) {}
  std::int32_t get() { return v; }
};
template <>
struct Held<bool> {
  bool v;
  Held(const Value& x) : v(toDouble(x) != 0) {}
  bool get() { return v; }
};
// A host object of one kind: anything else is refused before the call.
template <class T, model::ObjectKind K>
struct HeldObject {
  std::shared_ptr<T> v;
  HeldObject(const Value& x) {
    if (!x.isObject()) fail(ErrorNumber::ObjectRequired, "an object is required");
    v = model::as<T>(x.rawObject(), K);
  }
  T& get() { return *v; }
};
template <>
struct Held<model::Range&> : HeldObject<model::Range, model::ObjectKind::Range> {
  using HeldObject::HeldObject;
};
template <>
struct Held<model::Worksheet&> : HeldObject<model::Worksheet, model::ObjectKind::Worksheet> {
  using HeldObject::HeldObject;
};
template <>
struct Held<const std::string&> {
  std::string v;
  Held(const Value& x) : v(toText(x)) {}
  const std::string& get() { return v; }
};
template <>
struct Held<const Value&> {
  const Value& v;
  Held(const Value& x) : v(x) {}
  const Value& get() { return v; }
};

template <class R>
Value resultValue(R&& r) {
  using T = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<T, Value>) return std::forward<R>(r);
  else if constexpr (std::is_same_v<T, double>) return Value::number(r);
  else if constexpr (std::is_same_v<T, bool>) return Value::boolean(r);
  else if constexpr (std::is_same_v<T, std::string>) return Value::text(std::forward<R>(r));
  else return r.toValue();
}

}  // namespace detail

// The arguments of one call, as the adapter reads them (entry.h defines them).
inline const Value& argumentValue(const Args& a, std::size_t i);
void writeBackNumber(Args& a, std::size_t i, double v);
// The class instance of a member call: args[0] is its handle.
ClassObject* classInstance(const Args& a, int objectType);

namespace detail {
// F called with its converted arguments: on the class instance whose handle
// comes first, for a member.
template <auto F, class Self, class... A>
decltype(auto) invoke(Args& a, A&&... x) {
  if constexpr (std::is_void_v<Self>) {
    return F(std::forward<A>(x)...);
  } else {
    auto& self = *static_cast<Self*>(classInstance(a, Self::kObjectType));
    return (self.*F)(std::forward<A>(x)...);
  }
}
}  // namespace detail

template <auto F>
Value adapted(Args& a) {
  using S = detail::Signature<decltype(F)>;
  constexpr std::size_t first = std::is_void_v<typename S::Self> ? 0 : 1;
  return [&]<class... P>(std::type_identity<std::tuple<P...>>) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      std::tuple<detail::Held<P>...> held{detail::Held<P>(argumentValue(a, first + I))...};
      const auto writeBack = [&] {
        (
            [&] {
              if constexpr (std::is_same_v<P, double&>) writeBackNumber(a, first + I, std::get<I>(held).v);
            }(),
            ...);
      };
      const auto call = [&]() -> Value {
        using R = typename S::Result;
        if constexpr (std::is_void_v<R>) {
          detail::invoke<F, typename S::Self>(a, std::get<I>(held).get()...);
          return Value();
        } else if constexpr (std::is_same_v<R, Value>) {
          return detail::invoke<F, typename S::Self>(a, std::get<I>(held).get()...);
        } else {
          return detail::resultValue(detail::invoke<F, typename S::Self>(a, std::get<I>(held).get()...));
        }
      };
      // Without a by-reference number there is nothing to write back.
      if constexpr (!(std::is_same_v<P, double&> || ...)) {
        return call();
      } else {
        try {
          Value r = call();
          writeBack();
          return r;
        } catch (...) {
          writeBack();
          throw;
        }
      }
    }(std::index_sequence_for<P...>{});
  }(std::type_identity<typename S::Params>{});
}

// The rows' definitions: `row(fn)` without a list, `row("...", fn)` with
// one, `row("...", calls<&f>)` converting from it; memberRow likewise for a
// class member.
consteval Definition row(Callable fn) { return {fn, {}, false}; }
// A row's own list where it gives one, else the default of its kind of row.
consteval ParamList listOr(ParamList fallback) { return fallback; }
consteval ParamList listOr(ParamList, ParamList given) { return given; }
consteval Definition row(ParamList params, Callable fn) { return {fn, params, false}; }
consteval Definition memberRow(Callable fn) { return {fn, {}, true}; }
consteval Definition memberRow(ParamList params, Callable fn) { return {fn, params, true}; }

template <auto F>
consteval Definition row(ParamList params, Calls<F>) {
  using S = detail::Signature<decltype(F)>;
  [&]<class... P>(std::type_identity<std::tuple<P...>>) {
    if (params.count() != static_cast<int>(sizeof...(P))) throw "the list and the function differ in count";
    int i = 0;
    ((detail::matches<P>(params.kind(i++)) ? void() : throw "a kind does not match the function's type"), ...);
  }(std::type_identity<typename S::Params>{});
  return {&adapted<F>, params, !std::is_void_v<typename S::Self>};
}
template <auto F>
consteval Definition memberRow(ParamList params, Calls<F> c) {
  static_assert(!std::is_void_v<typename detail::Signature<decltype(F)>::Self>, "a member row calls a member");
  return row(params, c);
}

}  // namespace vel::entry
