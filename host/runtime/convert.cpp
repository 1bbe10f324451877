#include "host/runtime/convert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "host/runtime/arith.h"

namespace vel {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }

[[noreturn]] void typeMismatch(const char* what) { fail(ErrorNumber::TypeMismatch, what); }

// Rounds to the nearest whole number, halves to the even neighbour.
double roundHalfEven(double x) {
  // floor keeps diff in [0, 1) for negative x too: -2.5 gives r = -3 and diff = 0.5, and since -3
  // is odd the result is -2.
  const double r = std::floor(x);
  const double diff = x - r;
  if (diff > 0.5) return r + 1;
  if (diff < 0.5) return r;
  return std::fmod(r, 2.0) == 0.0 ? r : r + 1;
}

}  // namespace

std::optional<double> parseNumber(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && isSpace(text[b])) ++b;
  while (e > b && isSpace(text[e - 1])) --e;
  if (b == e) return std::nullopt;
  // Decimal digits with an optional sign, point and exponent; nothing else
  // (no hexadecimal, no "inf", no "nan").
  std::size_t i = b;
  if (text[i] == '+' || text[i] == '-') ++i;
  // Counts digits on both sides of the point together, so "5." and ".5" are numbers while "-" and
  // "." are not.
  std::size_t digits = 0;
  while (i < e && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < e && text[i] == '.') {
    ++i;
    while (i < e && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < e && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < e && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < e && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  // The whole trimmed text must be used up; "1 2" or "12a" stops early and is no number.
  if (i != e) return std::nullopt;
  const std::string body = text.substr(b, e - b);
  const double v = std::strtod(body.c_str(), nullptr);
  // A well-formed text can still exceed the double range: "1e999" becomes infinity here and counts
  // as no number.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

double toDouble(const Value& v) {
  switch (v.type()) {
    case ValueType::Empty:
      return 0.0;
    case ValueType::Integer:
    case ValueType::Long:
    case ValueType::Double:
    case ValueType::Date:
      return v.rawDouble();
    case ValueType::Boolean:
      return v.rawBool() ? -1.0 : 0.0;
    case ValueType::String: {
      auto n = parseNumber(v.rawText());
      if (!n) typeMismatch("text is not a number");
      return *n;
    }
    default:
      typeMismatch("value is not a number");
  }
}

int16_t toInt16(double x) {
  // Rounding comes before the range check, so 32767.4 is accepted as 32767 while 32767.5 rounds to
  // 32768 and overflows. finite must run first, because a NaN would pass both comparisons and
  // reach the cast.
  const double r = roundHalfEven(finite(x));
  if (r < -32768.0 || r > 32767.0) fail(ErrorNumber::Overflow, "overflow converting to Integer");
  return static_cast<int16_t>(r);
}

int32_t toInt32(double x) {
  const double r = roundHalfEven(finite(x));
  if (r < -2147483648.0 || r > 2147483647.0) fail(ErrorNumber::Overflow, "overflow converting to Long");
  return static_cast<int32_t>(r);
}

int16_t toInt16(const Value& v) { return toInt16(toDouble(v)); }
int32_t toInt32(const Value& v) { return toInt32(toDouble(v)); }

std::string numberText(double x) {
  finite(x);
  // Also catches negative zero, which printf would show as "-0".
  if (x == 0.0) return "0";
  char buf[64];
  const double ax = std::fabs(x);
  if (ax >= 1e-5 && ax < 1e15) {
    std::snprintf(buf, sizeof buf, "%.15g", x);
    std::string s = buf;
    // %.15g may still choose an exponent for 1e-5 <= |x| < 1e-4.
    if (s.find('e') == std::string::npos) return s;
    // Keep 15 significant digits, then drop trailing zeros.
    std::snprintf(buf, sizeof buf, "%.14e", x);
    const int exp10 = std::atoi(std::strchr(buf, 'e') + 1);
    // For 0.000012345 the exponent is -5, so 19 decimals are printed, which is exactly 15
    // significant digits; trimming the zeros leaves 0.000012345.
    std::snprintf(buf, sizeof buf, "%.*f", 14 - exp10, x);
    s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  // Very large or very small: the host's exponent form, 1E+15, 1.5E-07.
  std::snprintf(buf, sizeof buf, "%.14e", x);
  std::string s = buf;
  const std::size_t epos = s.find('e');
  std::string mant = s.substr(0, epos);
  int exp10 = std::atoi(s.c_str() + epos + 1);
  if (mant.find('.') != std::string::npos) {
    while (mant.back() == '0') mant.pop_back();
    if (mant.back() == '.') mant.pop_back();
  }
  char ebuf[16];
  std::snprintf(ebuf, sizeof ebuf, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
  return mant + ebuf;
}

std::string formatNumber(double x, const std::string& pattern) {
  int decimals;
  if (pattern == "0") decimals = 0;
  else if (pattern == "0.0") decimals = 1;
  else if (pattern == "0.00") decimals = 2;
  else if (pattern == "0.000") decimals = 3;
  else if (pattern == "0.0000") decimals = 4;
  else fail(ErrorNumber::InvalidCall, "unknown number pattern " + pattern);
  finite(x);

  // The value to 15 significant digits, as decimal digits d[0..] with the
  // decimal point after position `point` (d = "123", point = 1 is 1.23).
  char buf[64];
  // Rounding is done on decimal digits, not on the binary value. 1.005 is stored slightly below
  // 1.005 but prints as 1.00500000000000, so pattern "0.00" sees a 5 after "100" and gives 1.01.
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
  std::string digits;
  for (const char* p = buf; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  int point = std::atoi(std::strchr(buf, 'e') + 1) + 1;
  const bool negative = x < 0;

  // Pad so that every integer digit and every kept decimal exists.
  if (point < 1) {
    // Leading zeros bring the point to position 1. For 0.05 the point starts at -1, two zeros go
    // in front, and pattern "0.0" keeps "00", sees the 5 and gives 0.1.
    digits.insert(0, static_cast<std::size_t>(1 - point), '0');
    point = 1;
  }
  const std::size_t keep = static_cast<std::size_t>(point + decimals);
  // One digit beyond the kept ones must exist, since digits[keep] decides the rounding.
  if (digits.size() < keep + 1) digits.append(keep + 1 - digits.size(), '0');

  // Half away from zero on the magnitude.
  std::string kept = digits.substr(0, keep);
  if (digits[keep] >= '5') {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
    // The carry ran through nothing but nines, so the number gains an integer digit: 9.99 with
    // "0.0" goes from "99" to "100", the point moves to 2, and the result is 10.0.
    if (i < 0) {
      kept.insert(0, "1");
      ++point;
    } else {
      ++kept[static_cast<std::size_t>(i)];
    }
  }
  std::string intPart = kept.substr(0, static_cast<std::size_t>(point));
  std::string fracPart = kept.substr(static_cast<std::size_t>(point));
  while (intPart.size() > 1 && intPart[0] == '0') intPart.erase(0, 1);

  std::string out = intPart;
  if (decimals > 0) out += "." + fracPart;
  // Tested after rounding, so -0.04 with "0.0" prints as 0.0 without a sign.
  const bool allZero = kept.find_first_not_of('0') == std::string::npos;
  return (negative && !allZero) ? "-" + out : out;
}

namespace {

// The value as the host shows it: 15 significant digits.
double to15Digits(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", x);
  return std::strtod(buf, nullptr);
}

double roundDigits(double x, int digits, bool awayFromZero) {
  if (digits > 15 || digits < -15) fail(ErrorNumber::InvalidCall, "rounding digits out of range");
  // 10^n by products, exact up to 10^22, as in every C runtime's pow.
  double scale = 1;
  for (int i = std::abs(digits); i > 0; --i) scale *= 10;
  const double shown = to15Digits(x);
  // Scaling adds its own binary error: 1.1 * 100 gives 110.00000000000001, which ceil would lift
  // to 111. Taking 15 digits again restores 110, so rounding up to 2 decimals keeps 1.1. Negative
  // counts divide instead: 1234 at -2 becomes 12.34, then 13 or 12, then 1300 or 1200.
  double s = to15Digits(digits >= 0 ? shown * scale : shown / scale);
  s = awayFromZero ? (s < 0 ? -std::ceil(-s) : std::ceil(s)) : std::trunc(s);
  const double r = digits >= 0 ? s / scale : s * scale;
  return r == 0 ? 0.0 : r;  // never -0
}

}  // namespace

double roundUpDigits(double x, int digits) { return roundDigits(x, digits, true); }
double roundDownDigits(double x, int digits) { return roundDigits(x, digits, false); }

std::string toText(const Value& v) {
  switch (v.type()) {
    case ValueType::Empty:
      return "";
    case ValueType::String:
      return v.rawText();
    case ValueType::Integer:
    case ValueType::Long:
      return std::to_string(v.rawInt());
    case ValueType::Double:
      return numberText(v.rawDouble());
    case ValueType::Date:
      return dateText(v.rawDouble());
    case ValueType::Boolean:
      return v.rawBool() ? "True" : "False";
    default:
      typeMismatch("value has no text");
  }
}

namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long daysFromCivil(long y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day falls at the end of the year and January and
  // February belong to the year before.
  y -= m <= 2;
  // Subtracting 399 makes the truncating division round down for negative years, which keeps yoe
  // in 0..399.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The month term gives the days before each month counted from March: 0 for March, 155 / 5 = 31
  // for April.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

// 1899-12-30 is 25569 days before 1970-01-01.
constexpr long kSerialEpochOffset = 25569;

// Civil date of a day counted from 1970-01-01 (the inverse of daysFromCivil).
CivilDate civilFromDays(long days) {
  const long z = days + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The divisions take out the leap days passed so far in the 400-year era; the last term keeps
  // its final day in year 399 instead of spilling into 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long y = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // Undoes the March start: January and February get the next calendar year.
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

}  // namespace

double dateSerial(int year, int month, int day, int hour, int minute, int second) {
  const long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kSerialEpochOffset;
  // Time is added as a fraction of a day, so noon on 1970-01-01 is 25569.5.
  return static_cast<double>(days) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

double nowSerial() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);  // the Windows C runtime's thread-safe form, arguments swapped
#else
  localtime_r(&t, &local);
#endif
  // std::tm counts years from 1900 and months from 0, while dateSerial takes calendar numbers.
  return dateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    local.tm_sec);
}

std::string dateText(double serial) {
  finite(serial);
  // Rounds to a whole second before splitting day from time, so the carry reaches the date:
  // 0.999999 becomes 86400 seconds and prints as 1899/12/31 00:00:00, never as 60 seconds.
  const double wholeSeconds = std::floor(serial * 86400.0 + 0.5);
  long days = static_cast<long>(std::floor(wholeSeconds / 86400.0));
  long secs = static_cast<long>(wholeSeconds - static_cast<double>(days) * 86400.0);
  const CivilDate c = civilFromDays(days - kSerialEpochOffset);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02ld:%02ld:%02ld", c.year, c.month, c.day, secs / 3600,
                (secs / 60) % 60, secs % 60);
  return buf;
}

CivilDate civilDateOf(double serial) {
  // The host's first and last dates: 0100-01-01 and 9999-12-31.
  finite(serial);
  // The upper bound is exclusive so that times during the last day, such as 2958465.9, still pass.
  // The check also keeps the cast to long in range.
  if (serial < -657434.0 || serial >= 2958466.0) fail(ErrorNumber::Overflow, "date out of range");
  return civilFromDays(static_cast<long>(std::trunc(serial)) - kSerialEpochOffset);
}

int weekdayOf(double serial) {
  // Called only for its range check; the date it returns is not used.
  civilDateOf(serial);
  // Day 0 (1899-12-30) was a Saturday.
  const long days = static_cast<long>(std::trunc(serial));
  // Day 0 gives 6 + 1 = 7, Saturday, and day 1 gives 1, Sunday. The extra + 7 and % 7 lift the
  // negative remainders of earlier days: day -8 leaves -2, then 5, and the result is 6, Friday.
  return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

}  // namespace vel
