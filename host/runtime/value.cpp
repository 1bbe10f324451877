#include "host/runtime/value.h"

#include <variant>

namespace vel {

Value::Value(const Array2D& a) : Value(ValueType::Array, std::make_shared<Array2D>(a)) {}

// As a reading of the wrong alternative of a variant fails, with its text:
// a failure notice shows it.
void Value::wrongKind() {
  std::variant<std::monostate, double> none;
  (void)std::get<double>(none);
  throw std::bad_variant_access();
}

void Value::release() noexcept {
  switch (held(type_)) {
    case Held::Text:
      text_.~basic_string();
      break;
    case Held::Object:
      object_.~shared_ptr();
      break;
    case Held::Array:
      array_.~shared_ptr();
      break;
    default:
      break;
  }
}

bool Value::operator==(const Value& other) const {
  if (type_ != other.type_) return false;
  if (type_ == ValueType::Array) {
    const auto& a = rawArray();
    const auto& b = other.rawArray();
    return a == b || (a && b && *a == *b);
  }
  switch (held(type_)) {
    case Held::Number:
      return number_ == other.number_;
    case Held::Integer:
      return integer_ == other.integer_;
    case Held::Text:
      return text_ == other.text_;
    case Held::Object:
      return object_ == other.object_;
    default:
      return true;
  }
}

Array2D::Array2D(int lower1, int upper1, int lower2, int upper2)
    : lower1_(lower1), upper1_(upper1), lower2_(lower2), upper2_(upper2) {
  // An upper bound one below the lower is allowed and gives an empty dimension.
  if (upper1 < lower1 - 1 || upper2 < lower2 - 1) fail(ErrorNumber::SubscriptRange, "bad array bounds");
  items_.resize(static_cast<std::size_t>(rows()) * static_cast<std::size_t>(columns()));
}

Array2D Array2D::oneDimensional(int lower, int upper) {
  Array2D a(1, 1, lower, upper);
  a.oneDimensional_ = true;
  return a;
}

std::size_t Array2D::index(int i, int j) const {
  if (i < lower1_ || i > upper1_ || j < lower2_ || j > upper2_)
    fail(ErrorNumber::SubscriptRange, "array index out of range");
  // With bounds 1..2 and 1..3, (2, 1) is item 1 * 3 + 0 = 3.
  return static_cast<std::size_t>(i - lower1_) * static_cast<std::size_t>(columns()) +
         static_cast<std::size_t>(j - lower2_);
}

Value& Array2D::at(int i, int j) { return items_[index(i, j)]; }
const Value& Array2D::at(int i, int j) const { return items_[index(i, j)]; }

}  // namespace vel
