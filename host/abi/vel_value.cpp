#include "host/abi/vel_value.h"

#include <cstdlib>
#include <cstring>

namespace vel::abi {

namespace {

// Embedded zero bytes are copied too, but fromVel reads the text only up to the first one. Without
// memory the answer is null, which fromVel reads as an empty text.
char* copyText(const std::string& s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  if (!p) return nullptr;
  std::memcpy(p, s.data(), s.size());
  p[s.size()] = '\0';
  return p;
}

// Host objects handed in stay the host's: the library holds them without
// owning them.
std::shared_ptr<model::Object> borrow(void* p) {
  // An empty owner with a pointer beside it gives a shared_ptr that counts and deletes nothing, so
  // the host must keep the object alive while the library uses it.
  return std::shared_ptr<model::Object>(std::shared_ptr<model::Object>(), static_cast<model::Object*>(p));
}

}  // namespace

Value fromVel(const VelValue& v) {
  switch (v.type) {
    case VEL_EMPTY:
      return Value();
    case VEL_NULL:
      return Value::null();
    case VEL_INTEGER:
      return Value::integer(static_cast<int16_t>(v.n.i));
    case VEL_LONG:
      return Value::longValue(v.n.i);
    case VEL_DOUBLE:
      return Value::number(v.n.d);
    case VEL_DATE:
      return Value::date(v.n.d);
    case VEL_STRING:
      return Value::text(v.text ? std::string(v.text) : std::string());
    case VEL_OBJECT:
      // A class instance travels as its handle.
      if (!v.object) return Value::longValue(v.n.i);
      return Value::object(borrow(v.object));
    case VEL_ERROR:
      return Value::error(v.n.i);
    case VEL_BOOLEAN:
      return Value::boolean(v.n.i != 0);
    case VEL_ARRAY: {
      if (!v.array) return Value();
      const VelArray& a = *v.array;
      Array2D out(a.lower1, a.upper1, a.lower2, a.upper2);
      // Items lie row by row. With bounds 1 to 2 and 1 to 3 there are 3 columns, so element (2, 1)
      // is item (2 - 1) * 3 + 0 = 3.
      const int cols = a.upper2 - a.lower2 + 1;
      for (int i = a.lower1; i <= a.upper1; ++i)
        for (int j = a.lower2; j <= a.upper2; ++j)
          out.at(i, j) = fromVel(a.items[(i - a.lower1) * cols + (j - a.lower2)]);
      return Value(out);
    }
    default:
      return Value::error(kErrorValue);
  }
}

void toVel(const Value& v, VelValue& out) {
  // Earlier content is overwritten, not freed, so a used struct has to pass through freeVel first.
  out = VelValue{};
  // The cast relies on ValueType and the VEL_ type constants having the same numbers; change them
  // together.
  out.type = static_cast<int32_t>(v.type());
  switch (v.type()) {
    case ValueType::Integer:
    case ValueType::Long:
    case ValueType::Boolean:
    case ValueType::Error:
      out.n.i = v.rawInt();
      break;
    case ValueType::Double:
    case ValueType::Date:
      out.n.d = v.rawDouble();
      break;
    case ValueType::String:
      out.text = copyText(v.rawText());
      break;
    case ValueType::Object:
      // No reference is taken: the pointer is good only while something else holds the object.
      out.object = v.rawObject().get();
      break;
    case ValueType::Array: {
      const Array2D& a = *v.rawArray();
      auto* arr = static_cast<VelArray*>(std::calloc(1, sizeof(VelArray)));
      arr->lower1 = a.lower1();
      arr->upper1 = a.upper1();
      arr->lower2 = a.lower2();
      arr->upper2 = a.upper2();
      const std::size_t n = static_cast<std::size_t>(a.rows()) * static_cast<std::size_t>(a.columns());
      // An allocation of zero elements may answer null, so at least one is asked for.
      arr->items = static_cast<VelValue*>(std::calloc(n ? n : 1, sizeof(VelValue)));
      std::size_t k = 0;
      for (int i = a.lower1(); i <= a.upper1(); ++i)
        for (int j = a.lower2(); j <= a.upper2(); ++j) toVel(a.at(i, j), arr->items[k++]);
      out.array = arr;
      break;
    }
    default:
      break;
  }
}

void freeVel(VelValue& v) {
  if (v.text) std::free(v.text);
  if (v.array) {
    const VelArray& a = *v.array;
    const std::size_t n =
        static_cast<std::size_t>(a.upper1 - a.lower1 + 1) * static_cast<std::size_t>(a.upper2 - a.lower2 + 1);
    for (std::size_t k = 0; k < n; ++k) freeVel(a.items[k]);
    std::free(a.items);
    std::free(v.array);
  }
  v = VelValue{};
}

}  // namespace vel::abi
