// Conversions of host values, in one place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/runtime/value.h"

namespace vel {

// To Double: Empty -> 0, a number -> itself, a Boolean -> -1 or 0, a text
// that reads as a decimal number (spaces around it allowed) -> that number.
// Any other text, Null, an error value, an object or an array fails.
double toDouble(const Value& v);

// The number a text reads as, if it is one.
std::optional<double> parseNumber(const std::string& text);

// To the 16-bit and 32-bit integers: halves go to the even neighbour; a
// value out of range overflows (a failure).
int16_t toInt16(double x);
int32_t toInt32(double x);
int16_t toInt16(const Value& v);
int32_t toInt32(const Value& v);

// To text: Empty -> "", a number -> its default text, a Boolean -> "True" or
// "False", a text -> itself. Null, error values, objects and arrays fail.
std::string toText(const Value& v);

// Default number-to-text: up to 15 significant digits, no exponent for
// ordinary magnitudes (1e-5 <= |x| < 1e15), never "-0".
std::string numberText(double x);

// The fixed patterns "0", "0.0", "0.00", "0.000" and "0.0000": the value is
// first taken to 15 significant digits, then rounded half away from zero;
// no "-" when every printed digit is 0. Any other pattern fails.
std::string formatNumber(double x, const std::string& pattern);

// The worksheet functions RoundUp (away from zero) and RoundDown (toward
// zero) to `digits` decimals (-15..15; a negative count rounds to tens,
// hundreds, ...). As the host does, both work on the value taken to 15
// significant digits, and on the value scaled by 10^digits taken to 15
// digits again, so RoundDown(0.102, 4) is 0.102, not 0.1019, and
// RoundUp(699.0000000000001, 0) is 699. Other counts fail.
double roundUpDigits(double x, int digits);
double roundDownDigits(double x, int digits);

// Dates as OLE date serials (days since 1899-12-30, time as the fraction).
double dateSerial(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// The local time now, in whole seconds.
double nowSerial();
// The calendar day of a serial (its whole part, as the host reads a date:
// -1.25 is 1899-12-29 06:00) and its weekday, Sunday 1 to Saturday 7. A
// serial outside the host's dates (years 100 to 9999) fails.
struct CivilDate {
  int year = 0, month = 0, day = 0;
};
CivilDate civilDateOf(double serial);
int weekdayOf(double serial);
// "yyyy/mm/dd hh:mm:ss" of a serial, whole seconds.
std::string dateText(double serial);

}  // namespace vel
