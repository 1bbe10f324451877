// Tool-shift corrections of the finishing passes against the tooth the hob
// generates (the tail of the generated profile, 計算結果（ホブ創成図） AN:AO).
//
// Notation: R(phi)(x, y) = (x cos phi - y sin phi, x sin phi + y cos phi).
// For pass i, rot = passTable(i, 0) * (pi/180) in radians, P = (travel,
// radial) in mm. O1..Om are the points 6 .. count - 5 of cutterPlacedOutline
// (the tip part, mm). corr(i) is the depth found for pass i: mm along the
// profile frame's y axis for the X and alpha corrections (>= 0), radians
// for the C correction (<= 0).
#pragma once

#include <cstdint>
#include <vector>

#include "gear/point_list.h"
#include "host/model/workbook_sheets.h"
#include "singlecutter/single_cutter_state.h"

namespace vel::singlecutter {

// The texts of set-up row 33 that select a correction.
inline constexpr const char* kShiftCorrectionAlpha = "あり（α方向）";
inline constexpr const char* kShiftCorrectionX = "あり（X方向）";
inline constexpr const char* kShiftCorrectionC = "あり（C方向）";

// The generated profile on 計算結果（ホブ創成図）: x in AN, y in AO, from row 4.
inline constexpr const char* kHobResultSheetName = model::sheet::kHobResults.name;
inline constexpr int kProfileXColumn = 40;  // AN
inline constexpr int kProfileYColumn = 41;  // AO
inline constexpr int kProfileFirstRow = 4;

struct ProfilePoint {
  double x = 0;
  double y = 0;
};

// Pure steps, on plain points.
// Raises corr to the largest depth by which tool point (tx, ty) lies below
// the polyline profile[0..], scanning segments while x keeps falling.
void bracketScan(double tx, double ty, const std::vector<ProfilePoint>& profile, double& corr);
// Per-pass corrections; passes holds rows (rotation deg, travel, radial).
std::vector<double> shiftCorrectionsX(const DoubleTable& passes, const std::vector<ProfilePoint>& outline,
                                      const std::vector<ProfilePoint>& profile);
std::vector<double> shiftCorrectionsAlpha(const DoubleTable& passes, const std::vector<ProfilePoint>& outline,
                                          const std::vector<ProfilePoint>& profile, double alphaT);
std::vector<double> shiftCorrectionsC(const DoubleTable& passes, const std::vector<ProfilePoint>& outline,
                                      const std::vector<ProfilePoint>& profile);
// The points of the C correction's profile: those above y0 + y0/10000.
std::vector<ProfilePoint> selectRisingProfile(const std::vector<ProfilePoint>& profile);
// The tip part of a placed outline (points 6 .. count - 5).
std::vector<ProfilePoint> cuttingOutlinePoints(const gear::PointList& placedOutline);
// Finishing machine coordinates of every pass again, from passTable,
// referenceOffset and transverseInclination.
void recomputeMachiningCoordinates(SingleCutterState& s, int16_t orient);

// The corrections on the module state. Each refuses, with a message that
// ends the run, a sheet without a generated profile to correct against.
void correctToolShiftAlpha(int16_t orient);
void correctToolShiftX(int16_t orient);
void correctToolShiftC(int16_t orient);

}  // namespace vel::singlecutter
