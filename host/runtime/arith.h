// Checked arithmetic of the whole system.
//
// A division by exactly zero and the square root of a negative number are
// failures of the work, also inside a larger expression, and no formula may
// produce an infinity or a NaN. Formula code uses these helpers instead of a
// raw `/` or `std::sqrt` wherever a divisor or radicand can reach zero.
#pragma once

#include <cmath>

#include "host/runtime/failure.h"

namespace vel {

// The workbook's pi: the 15-digit decimal 3.14159265358979 as it reads in
// double precision, about 3.1e-15 below the double nearest to pi. Results
// must match the workbook's to the last digits, so it is never M_PI.
inline constexpr double kPi = 3.14159265358979;
// pi/180 as the modules that hold one compute it at start-up:
// 0.017453292519943278, not the full-precision 0.017453292519943295.
inline constexpr double kPiOver180 = kPi / 180;

// A result that is not finite is a failure.
inline double finite(double x) {
  if (!std::isfinite(x)) fail(ErrorNumber::Overflow, "result is not a finite number");
  return x;
}

inline double div(double a, double b) {
  if (b == 0.0) fail(ErrorNumber::DivisionByZero, "division by zero");
  return finite(a / b);
}

inline double sqrt(double x) {
  if (x < 0.0) fail(ErrorNumber::InvalidCall, "square root of a negative number");
  return finite(std::sqrt(x));
}

// The trigonometric functions of the system, angles in radians: each gives
// the double nearest to the exact value (host/runtime/trig.h), so every
// build (64 and 32 bits, the ELF libraries and the Windows DLLs, whose C
// runtimes' own sin and cos differ in the last bits) gives the same double.
// A NaN or an infinite argument fails.
double sin(double a);
double cos(double a);
// The host's Tan has no pole to hit with the workbook's pi, but a
// non-finite result is still refused.
double tan(double a);
double atan(double x);

// Whole part as the host's Int: the largest integer not above x, kept as Double.
inline double wholePart(double x) { return std::floor(finite(x)); }

}  // namespace vel
