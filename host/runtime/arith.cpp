#include "host/runtime/arith.h"

#include "host/runtime/trig.h"

namespace vel {

// A NaN or an infinity is no angle and no tangent: sin and cos of one are
// NaN, atan of an infinity is pi/2, and either would go on through the
// formula's comparisons as if it were a number.
double sin(double a) { return trig::sin(finite(a)); }
double cos(double a) { return trig::cos(finite(a)); }
double tan(double a) { return finite(trig::tan(finite(a))); }
double atan(double x) { return finite(trig::atan(finite(x))); }

}  // namespace vel
