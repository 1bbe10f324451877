/*
 * Calls libquadmath for each function and casts the result to double; tan and atan also pass it
 * through finite, which fails on NaN or infinity.
 */
#include "host/runtime/arith.h"

#include <quadmath.h>

namespace vel {

double sin(double a) { return static_cast<double>(sinq(static_cast<__float128>(a))); }
double cos(double a) { return static_cast<double>(cosq(static_cast<__float128>(a))); }
double tan(double a) { return finite(static_cast<double>(tanq(static_cast<__float128>(a)))); }
double atan(double x) { return finite(static_cast<double>(atanq(static_cast<__float128>(x)))); }

}  // namespace vel
