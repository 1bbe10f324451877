// Number texts of NC words (see nc_number_text.h).
#include "nc/nc_number_text.h"

#include <cstdio>
#include <cstdlib>

#include "host/runtime/convert.h"

namespace vel::nc {

std::string plainNumberText(double x) {
  std::string s = numberText(x);
  if (s.find('E') == std::string::npos) return s;
  // Outside the ordinary magnitudes the default text takes an exponent; write
  // the same 15 significant digits with the point moved instead.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", x);
  std::string m = buf;
  const std::size_t epos = m.find('e');
  const int exp10 = std::atoi(m.c_str() + epos + 1);
  const bool negative = m[0] == '-';
  std::string digits;
  for (std::size_t i = 0; i < epos; ++i)
    if (m[i] >= '0' && m[i] <= '9') digits += m[i];
  std::string whole, fraction;
  if (exp10 >= 0) {
    if (static_cast<int>(digits.size()) <= exp10 + 1) {
      whole = digits + std::string(exp10 + 1 - digits.size(), '0');
    } else {
      whole = digits.substr(0, exp10 + 1);
      fraction = digits.substr(exp10 + 1);
    }
  } else {
    whole = "0";
    fraction = std::string(-exp10 - 1, '0') + digits;
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string out = negative ? "-" : "";
  out += whole;
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

}  // namespace vel::nc
