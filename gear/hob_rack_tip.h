// Gear formula library: measures of the tip of a hob's basic rack tooth and
// of its protuberance, offered to the workbook's cells.
//
// Notation: heights across the rack (from the tip line, or from the datum
// the arguments name), widths along it, lengths in mm. A flank angle (a, a2,
// t; degrees at the interface, radians inside as (pi*deg)/180 with the
// workbook's pi) is measured from the normal to the rack's pitch line, so a
// flank moves sideways by tan a per unit of height. m module, s tooth
// thickness (or a height, where said), h height below the tip line, pr or q
// protuberance amount, r tip radius.
#pragma once

#include <string>

#include "host/entry/entry.h"
#include "host/runtime/value.h"

namespace vel::gear {

// Protuberance switch texts, compared exactly.
inline constexpr const char* kWithProtuberance = "あり";
inline constexpr const char* kWithoutProtuberance = "なし";
// A height that does not apply.
inline constexpr const char* kNotApplicable = "N/A";

// Largest tip radius that fits a tip of the width the tooth has at the tip
// line, or the text "N/A" when h is that text. h is a number or a text that
// reads as one; any other prot text gives a tip width of 0.
Value computeMaxTipRadius(const std::string& prot, const Value& h, double s, double a, double pr);
// Depth below the tip line where a tip arc of radius r touches the flank.
double computeTipRadiusHeight(double a, double r);
// Both replace t by a - t before anything else (the caller's variable keeps
// the new value), then give r*cos(a - t0)/sin t0 for the t0 passed in; the
// height adds q - q*sin a. q does not enter the offset.
double computeProtuberanceOffset(double a, double q, double r, double& t);
double computeProtuberanceHeight(double a, double q, double r, double& t);
// Height at which the two flanks of a rack space meet; Empty for a prot text
// other than the two switch texts.
Value computePointedTipHeight(const std::string& prot, double m, double a, double s, double th, double hp,
                              double a2);
// Height where the main flank meets the protuberance flank.
double computeFlankIntersection(double m, double a, double r, double s, double p2, double a2);

}  // namespace vel::gear
