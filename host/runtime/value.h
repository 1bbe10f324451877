// The host value: what a cell holds, what a worksheet function returns and
// what crosses the entry table.
//
// The Integer (16-bit), Long (32-bit) and Double subtypes stay apart: some
// results are "the integer 0", not 0.0, and the host shows them differently.
#pragma once

#include <cstdint>
#include <memory>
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
  Value() = default;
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
  Value(double v) : type_(ValueType::Double), data_(v) {}
  Value(const char* v) : type_(ValueType::String), data_(std::string(v)) {}
  Value(std::string v) : type_(ValueType::String), data_(std::move(v)) {}
  Value(const Array2D& a);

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

  // Raw access; the caller has checked the type. Conversions live in convert.h.
  double rawDouble() const {
    if (const double* d = std::get_if<double>(&data_)) return *d;
    if (const int32_t* i = std::get_if<int32_t>(&data_)) return *i;
    return 0.0;
  }
  int32_t rawInt() const {  // Integer, Long, Boolean (-1/0) and Error code
    if (const int32_t* i = std::get_if<int32_t>(&data_)) return *i;
    return 0;
  }
  bool rawBool() const { return std::get<int32_t>(data_) != 0; }
  const std::string& rawText() const { return std::get<std::string>(data_); }
  const std::shared_ptr<model::Object>& rawObject() const {
    return std::get<std::shared_ptr<model::Object>>(data_);
  }
  const std::shared_ptr<Array2D>& rawArray() const { return std::get<std::shared_ptr<Array2D>>(data_); }
  int errorCode() const { return rawInt(); }

  // Same type and same content (arrays compared element by element).
  bool operator==(const Value& other) const;

 private:
  using Data = std::variant<std::monostate, double, int32_t, std::string, std::shared_ptr<model::Object>,
                            std::shared_ptr<Array2D>>;
  Value(ValueType t, double v) : type_(t), data_(v) {}
  Value(ValueType t, int32_t v) : type_(t), data_(v) {}
  Value(ValueType t, int16_t v) : type_(t), data_(static_cast<int32_t>(v)) {}
  Value(ValueType t, bool v) : type_(t), data_(static_cast<int32_t>(v ? -1 : 0)) {}
  Value(ValueType t, std::string v) : type_(t), data_(std::move(v)) {}
  Value(ValueType t, std::shared_ptr<model::Object> o) : type_(t), data_(std::move(o)) {}
  Value(ValueType t, std::shared_ptr<Array2D> a) : type_(t), data_(std::move(a)) {}

  ValueType type_ = ValueType::Empty;
  Data data_;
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
