// The halving search the chamfer solvers share.
#pragma once

#include <cmath>
#include <string>

#include "host/runtime/failure.h"

namespace vel::hob {

// Halves the interval between `a` and `b` until |f(mid)| <= tolerance and
// returns that midpoint. A negative f moves `a` to the midpoint, any other
// value moves `b`. At least one halving is made, also when an end already
// meets the tolerance.
//
// The search fails (a failure of the work, never an endless loop) when
// `maxHalvings` are spent, or when the midpoint equals an end while f is still
// outside the tolerance: the interval can no longer shrink in double
// precision, so the target cannot be met. An interval of ordinary size
// collapses after about 55 halvings; one that closes in on 0 can shrink for
// about a thousand, which is what the cap stops.
template <class F>
double halveUntil(double a, double b, F f, double tolerance, int maxHalvings, const char* what) {
  double e = 1;
  double mid = 0;
  for (int halvings = 0; std::fabs(e) > tolerance; ++halvings) {
    if (halvings == maxHalvings)
      fail(ErrorNumber::InvalidCall, std::string(what) + ": no result within the allowed halvings");
    mid = (a + b) / 2;
    e = f(mid);
    if (std::fabs(e) > tolerance && (mid == a || mid == b))
      fail(ErrorNumber::InvalidCall, std::string(what) + ": the interval cannot shrink to the tolerance");
    if (e < 0) a = mid;
    else b = mid;
  }
  return mid;
}

}  // namespace vel::hob
