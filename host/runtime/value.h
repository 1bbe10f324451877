// The host value: what a cell holds, what a worksheet function returns and
// what crosses the entry table.
//
// The Integer (16-bit), Long (32-bit) and Double subtypes stay apart: some
// results are "the integer 0", not 0.0, and the host shows them differently.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "host/runtime/failure.h"

namespace vel {

namespace model {
class Object;
}

class Array2D;

enum class ValueType : int {
  Empty = 0,
  Null = 1,
  Integer = 2,
  Long = 3,
  Double = 5,
  Date = 7,
  String = 8,
  Object = 9,
  Error = 10,
  Boolean = 11,
  Array = 8192,
};

// Error code of #VALUE!.
inline constexpr int kErrorValue = 2015;

class Value {
 public:
  constexpr Value() noexcept {}
  static Value empty() { return Value(); }
  static Value null() { return Value(ValueType::Null, 0.0); }
  static Value integer(int16_t v) { return Value(ValueType::Integer, v); }
  static Value longValue(int32_t v) { return Value(ValueType::Long, v); }
  static Value number(double v) { return Value(ValueType::Double, v); }
  static Value boolean(bool v) { return Value(ValueType::Boolean, v); }
  static Value date(double serial) { return Value(ValueType::Date, serial); }
  static Value text(std::string v) { return Value(ValueType::String, std::move(v)); }
  static Value error(int code = kErrorValue) { return Value(ValueType::Error, static_cast<int32_t>(code)); }
  static Value object(std::shared_ptr<model::Object> o) { return Value(ValueType::Object, std::move(o)); }
  static Value array(std::shared_ptr<Array2D> a) { return Value(ValueType::Array, std::move(a)); }

  // Implicit forms for the common cases.
  Value(double v) noexcept : Value(ValueType::Double, v) {}
  Value(const char* v) : Value(ValueType::String, std::string(v)) {}
  Value(std::string v) : Value(ValueType::String, std::move(v)) {}
  Value(const Array2D& a);

  Value(const Value& o) : type_(o.type_) { copyFrom(o); }
  Value(Value&& o) noexcept : type_(o.type_) { moveFrom(o); }
  // Taken first, then let go of: the value assigned may live in what this
  // one holds (an element of its array).
  Value& operator=(const Value& o) {
    if (this != &o) *this = Value(o);
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    if (this == &o) return *this;
    if (held(type_) == Held::Nothing || held(type_) == Held::Number || held(type_) == Held::Integer) {
      destroy();
      type_ = o.type_;
      moveFrom(o);
    } else {
      Value taken(std::move(o));
      destroy();
      type_ = taken.type_;
      moveFrom(taken);
    }
    return *this;
  }
  ~Value() { destroy(); }

  ValueType type() const { return type_; }
  bool isEmpty() const { return type_ == ValueType::Empty; }
  bool isError() const { return type_ == ValueType::Error; }
  bool isText() const { return type_ == ValueType::String; }
  bool isArray() const { return type_ == ValueType::Array; }
  bool isObject() const { return type_ == ValueType::Object; }
  bool isNumeric() const {
    return type_ == ValueType::Integer || type_ == ValueType::Long || type_ == ValueType::Double ||
           type_ == ValueType::Date;
  }

  // Raw access; the caller has checked the type (a reading of another kind
  // fails with std::bad_variant_access). Conversions live in convert.h.
  double rawDouble() const {
    switch (held(type_)) {
      case Held::Number:
        return number_;
      case Held::Integer:
        return integer_;
      default:
        return 0.0;
    }
  }
  int32_t rawInt() const {  // Integer, Long, Boolean (-1/0) and Error code
    return held(type_) == Held::Integer ? integer_ : 0;
  }
  bool rawBool() const {
    if (held(type_) != Held::Integer) wrongKind();
    return integer_ != 0;
  }
  const std::string& rawText() const {
    if (type_ != ValueType::String) wrongKind();
    return text_;
  }
  const std::shared_ptr<model::Object>& rawObject() const {
    if (type_ != ValueType::Object) wrongKind();
    return object_;
  }
  const std::shared_ptr<Array2D>& rawArray() const {
    if (type_ != ValueType::Array) wrongKind();
    return array_;
  }
  int errorCode() const { return rawInt(); }

  // Same type and same content (arrays compared element by element).
  bool operator==(const Value& other) const;

 private:
  // What the value holds, by its type: a Null holds the number 0.
  enum class Held : unsigned char { Nothing, Number, Integer, Text, Object, Array };
  static Held held(ValueType t) {
    switch (t) {
      case ValueType::Null:
      case ValueType::Double:
      case ValueType::Date:
        return Held::Number;
      case ValueType::Integer:
      case ValueType::Long:
      case ValueType::Boolean:
      case ValueType::Error:
        return Held::Integer;
      case ValueType::String:
        return Held::Text;
      case ValueType::Object:
        return Held::Object;
      case ValueType::Array:
        return Held::Array;
      default:
        return Held::Nothing;
    }
  }

  Value(ValueType t, double v) noexcept : type_(t), number_(v) {}
  Value(ValueType t, int32_t v) noexcept : type_(t), integer_(v) {}
  Value(ValueType t, int16_t v) noexcept : type_(t), integer_(v) {}
  Value(ValueType t, bool v) noexcept : type_(t), integer_(v ? -1 : 0) {}
  Value(ValueType t, std::string v) noexcept : type_(t), text_(std::move(v)) {}
  Value(ValueType t, std::shared_ptr<model::Object> o) noexcept : type_(t), object_(std::move(o)) {}
  Value(ValueType t, std::shared_ptr<Array2D> a) noexcept : type_(t), array_(std::move(a)) {}

  // With type_ already o's.
  void copyFrom(const Value& o) {
    switch (held(type_)) {
      case Held::Number:
        number_ = o.number_;
        break;
      case Held::Integer:
        integer_ = o.integer_;
        break;
      case Held::Text:
        new (&text_) std::string(o.text_);
        break;
      case Held::Object:
        new (&object_) std::shared_ptr<model::Object>(o.object_);
        break;
      case Held::Array:
        new (&array_) std::shared_ptr<Array2D>(o.array_);
        break;
      case Held::Nothing:
        break;
    }
  }
  void moveFrom(Value& o) noexcept {
    switch (held(type_)) {
      case Held::Number:
        number_ = o.number_;
        break;
      case Held::Integer:
        integer_ = o.integer_;
        break;
      case Held::Text:
        new (&text_) std::string(std::move(o.text_));
        break;
      case Held::Object:
        new (&object_) std::shared_ptr<model::Object>(std::move(o.object_));
        break;
      case Held::Array:
        new (&array_) std::shared_ptr<Array2D>(std::move(o.array_));
        break;
      case Held::Nothing:
        break;
    }
  }
  // A number holds nothing to let go of.
  void destroy() noexcept {
    if (type_ == ValueType::String || type_ == ValueType::Object || type_ == ValueType::Array) release();
  }
  void release() noexcept;
  [[noreturn]] static void wrongKind();

  ValueType type_ = ValueType::Empty;
  union {
    double number_;
    int32_t integer_;
    std::string text_;
    std::shared_ptr<model::Object> object_;
    std::shared_ptr<Array2D> array_;
  };
};

// A 2-D array with explicit bounds, as the host's arrays have. Elements are
// stored row by row. An index outside the bounds is a failure, never an
// access past the end.
class Array2D {
 public:
  Array2D() = default;
  Array2D(int lower1, int upper1, int lower2, int upper2);
  // A 1-D array of the host (lower..upper): one row (1..1, lower..upper)
  // that remembers it had one dimension, so it goes back as one.
  static Array2D oneDimensional(int lower, int upper);

  int lower1() const { return lower1_; }
  int upper1() const { return upper1_; }
  int lower2() const { return lower2_; }
  int upper2() const { return upper2_; }
  int rows() const { return upper1_ - lower1_ + 1; }
  int columns() const { return upper2_ - lower2_ + 1; }
  bool isOneDimensional() const { return oneDimensional_; }

  Value& at(int i, int j);
  const Value& at(int i, int j) const;

  bool operator==(const Array2D& other) const = default;

 private:
  std::size_t index(int i, int j) const;
  int lower1_ = 0, upper1_ = -1, lower2_ = 0, upper2_ = -1;
  bool oneDimensional_ = false;
  std::vector<Value> items_;
};

}  // namespace vel
