#include "host/runtime/arith.h"

#include <quadmath.h>

namespace vel {

namespace {

// A NaN or an infinity is no angle and no tangent: sin and cos of one are
// NaN, atan of an infinity is pi/2, and either would go on through the
// formula's comparisons as if it were a number.
__float128 argument(double x) { return static_cast<__float128>(finite(x)); }

}  // namespace

double sin(double a) { return static_cast<double>(sinq(argument(a))); }
double cos(double a) { return static_cast<double>(cosq(argument(a))); }
double tan(double a) { return finite(static_cast<double>(tanq(argument(a)))); }
double atan(double x) { return finite(static_cast<double>(atanq(argument(x)))); }

}  // namespace vel
