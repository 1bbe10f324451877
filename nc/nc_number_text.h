// Number texts of NC words. The fixed patterns are the runtime's
// formatNumber; the plain form is the default conversion but never with an
// exponent, since the control cannot read "1E-05" as a word value.
#pragma once

#include <string>

namespace vel::nc {

// Up to 15 significant digits in plain decimal notation: whole numbers
// without a point, no trailing zeros, never "-0", never an exponent.
std::string plainNumberText(double x);

}  // namespace vel::nc
