// Correctly rounded sin, cos, tan and atan in plain double arithmetic.
//
// Each returns the double nearest to the exact value, the same in every
// build: a double-double evaluation whose error is bounded as it goes, and
// when that bound does not settle the rounding (a few calls in a hundred
// thousand, for arguments whose value lies very near the midpoint between
// two doubles) an exact evaluation in fixed point with 32-bit limbs, whose
// precision is raised until it does.
// The arguments are finite (vel::sin and the others check that first).
#pragma once

namespace vel::trig {

double sin(double x);
double cos(double x);
double tan(double x);
double atan(double x);

// The exact evaluation alone, for the tests: the same results, slowly.
double sinExact(double x);
double cosExact(double x);
double tanExact(double x);
double atanExact(double x);

// How many calls so far went on to the exact evaluation.
unsigned long exactEvaluations();

}  // namespace vel::trig
