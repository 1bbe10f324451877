// Tool-shift corrections against the generated tooth.
//
// Notation: see tool_shift_correction.h. Profile points are numbered from
// the bottom of the list upward: point 1 is the last used row W of column AN,
// point k row W + 1 - k. alphaT is the work gear's transverse pressure angle
// (radians). Pass rotations become radians as theta * kPiOver180.
#include "singlecutter/tool_shift_correction.h"

#include <cmath>
#include <string>

#include "gear/plane_geometry.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "singlecutter/generating_passes.h"

namespace vel::singlecutter {

namespace {

constexpr int kHobResultSheet = model::sheet::kHobResults.documentType;
// The corrections use the outline from its sixth point to its sixth last:
// the body and shoulder points at both ends never touch the tooth.
constexpr int kOutlineEndsLeftOut = 5;

// Turns p about the origin by phi radians, counterclockwise for a positive phi: (0, 1) turned by
// +pi/2 lands on (-1, 0). The signs used by the three corrections below rest on this direction.
ProfilePoint turned(const ProfilePoint& p, double phi) {
  return {p.x * vel::cos(phi) - p.y * vel::sin(phi), p.x * vel::sin(phi) + p.y * vel::cos(phi)};
}

// How the quarter of the profile rows becomes a point count. The alpha correction uses Floor, the
// X and C corrections HalfEven, so they can read tails of different length from one sheet: a
// quarter of 2.75 gives 2 points with Floor and 3 with rounding.
enum class TailRounding { Floor, HalfEven };

// A correction was asked for and there is no generated tooth to correct
// against: cutting the passes as computed would say nothing of it.
[[noreturn]] void refuseMissingProfile() {
  refuse(
      std::string(model::sheet::kHobGeneration.name) + "の創成歯形が無いため、工具シフトを修正できません。",
      "計算を中止します。");
}

// The last h points of the generated profile, bottom-up. A sheet without a
// profile tail (the hob generation not run, its results cleared, or fewer
// rows than one tail point) is refused.
std::vector<ProfilePoint> readProfileTail(TailRounding rounding) {
  auto sheet = documentSheet(kHobResultSheet);
  const int w = sheet->cells(sheet->rowsCount(), kProfileXColumn)->endUp()->row();
  const double quarter = (w - kProfileFirstRow) * 0.25;
  const int h = rounding == TailRounding::Floor ? static_cast<int>(wholePart(quarter)) : toInt16(quarter);
  if (h < 1) refuseMissingProfile();
  std::vector<ProfilePoint> points;
  const Value block =
      sheet->range(*sheet->cells(w + 1 - h, kProfileXColumn), *sheet->cells(w, kProfileYColumn))->value();
  points.reserve(static_cast<std::size_t>(h));
  if (!block.isArray()) fail(ErrorNumber::TypeMismatch, "profile block is not an array");
  const Array2D& a = *block.rawArray();
  for (int k = 1; k <= h; ++k) {
    const int i = a.lower1() + (h - k);
    points.push_back({toDouble(a.at(i, a.lower2())), toDouble(a.at(i, a.lower2() + 1))});
  }
  return points;
}

// Columns 0 to 2 (rotation, travel, radial) are read for each pass, so a narrower table is refused
// before the profile is read or a pass is changed.
void checkPassTable(const DoubleTable& passes) {
  if (passes.empty() || passes.upper2() < 2) fail(ErrorNumber::SubscriptRange, "no pass table to correct");
}

// The angle from the y axis toward +x of the point at radius rho on the line
// through a and b. A vertical segment meets the circle at x = a.x.
double circleMeetAngle(double rho, const ProfilePoint& a, const ProfilePoint& b) {
  if (a.x == b.x) {
    // The positive root puts the meeting point above the x axis: rho = 5 and a.x = 3 give y = 4
    // and the angle atan(3/4) = 0.6435. The caller passes a rho larger than the radius of a, which
    // keeps the root's argument above zero.
    const double y = vel::sqrt(rho * rho - a.x * a.x);
    return vel::atan(div(a.x, y));
  }
  return gear::computeCircleLineAngle(rho, a.x, a.y, b.x, b.y);
}

}  // namespace

void bracketScan(double tx, double ty, const std::vector<ProfilePoint>& profile, double& corr) {
  for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
    const ProfilePoint& p = profile[k];
    const ProfilePoint& q = profile[k + 1];
    // A rise in x ends the scan, so a part of the profile that turns back is not searched. Equal x
    // values go on to the next segment.
    if (p.x < q.x) return;
    // Both comparisons are strict, so a vertical segment cannot match and the division below has a
    // nonzero divisor.
    if (p.x > tx && tx > q.x) {
      // Linear interpolation on the segment: p = (3, 10), q = (1, 14) and tx = 2 give yp = 12, so
      // a tool point at ty = 11.5 is 0.5 deep.
      const double yp = p.y + div((q.y - p.y) * (tx - p.x), q.x - p.x);
      // corr is raised but not lowered, so one variable carried through the calls for a pass ends
      // as the largest depth. A tool point above the profile leaves it alone.
      if (yp > ty && yp - ty > corr) corr = yp - ty;
    }
  }
}

std::vector<ProfilePoint> cuttingOutlinePoints(const gear::PointList& placedOutline) {
  std::vector<ProfilePoint> points;
  // Counts from the list's own base: with base 1 and 20 points, rows 6 to 15 remain. Ten points or
  // fewer leave nothing, and the corrections then come out as 0.
  const int first = placedOutline.base() + kOutlineEndsLeftOut;
  const int last = placedOutline.upperRow() - kOutlineEndsLeftOut;
  for (int r = first; r <= last; ++r)
    points.push_back({toDouble(placedOutline.x(r)), toDouble(placedOutline.y(r))});
  return points;
}

std::vector<double> shiftCorrectionsX(const DoubleTable& passes, const std::vector<ProfilePoint>& outline,
                                      const std::vector<ProfilePoint>& profile) {
  std::vector<double> corr;
  for (int i = passes.lower1(); i <= passes.upper1(); ++i) {
    const double rot = passes.at(i, 0) * kPiOver180;
    const double travel = passes.at(i, 1), radial = passes.at(i, 2);
    // Starting from 0 means a pass whose tool points stay clear of the profile gets no shift.
    double c = 0;
    for (const ProfilePoint& o : outline) {
      // Places the outline point at the pass position first and then turns it by the pass
      // rotation, which brings it into the frame of the fixed profile.
      const ProfilePoint t = turned({travel + o.x, radial + o.y}, rot);
      bracketScan(t.x, t.y, profile, c);
    }
    corr.push_back(c);
  }
  return corr;
}

std::vector<double> shiftCorrectionsAlpha(const DoubleTable& passes, const std::vector<ProfilePoint>& outline,
                                          const std::vector<ProfilePoint>& profile, double alphaT) {
  std::vector<ProfilePoint> tool;
  tool.reserve(outline.size());
  // alphaT is the same for the whole table, so the outline is turned once, outside the pass loop.
  for (const ProfilePoint& o : outline) tool.push_back(turned(o, -alphaT));
  std::vector<double> corr;
  std::vector<ProfilePoint> frame(profile.size());
  for (int i = passes.lower1(); i <= passes.upper1(); ++i) {
    const double rot = passes.at(i, 0) * kPiOver180;
    // Turning the position and the outline separately and adding them in the scan equals turning
    // their sum, since a rotation is linear.
    const ProfilePoint p = turned({passes.at(i, 1), passes.at(i, 2)}, -alphaT);
    // Here the profile moves and the tool keeps its attitude: turning the profile back by rot +
    // alphaT puts both in one frame, whose y axis is the correction direction. The buffer is
    // refilled for each pass from the unturned profile.
    for (std::size_t k = 0; k < profile.size(); ++k) frame[k] = turned(profile[k], -(rot + alphaT));
    double c = 0;
    for (const ProfilePoint& o : tool) bracketScan(p.x + o.x, p.y + o.y, frame, c);
    corr.push_back(c);
  }
  return corr;
}

std::vector<ProfilePoint> selectRisingProfile(const std::vector<ProfilePoint>& profile) {
  std::vector<ProfilePoint> kept;
  if (profile.empty()) return kept;
  const double y0 = profile.front().y;
  // The limit is relative: a first point at y = 20 keeps points above 20.002. For y0 of zero or
  // more the first point itself drops out. The order of the kept points is unchanged, as the
  // radius scan needs.
  const double limit = y0 + y0 / 10000;
  for (const ProfilePoint& p : profile)
    if (p.y > limit) kept.push_back(p);
  return kept;
}

std::vector<double> shiftCorrectionsC(const DoubleTable& passes, const std::vector<ProfilePoint>& outline,
                                      const std::vector<ProfilePoint>& profile) {
  std::vector<double> radius(profile.size());
  for (std::size_t k = 0; k < profile.size(); ++k)
    radius[k] = vel::sqrt(profile[k].x * profile[k].x + profile[k].y * profile[k].y);
  std::vector<double> corr;
  std::vector<ProfilePoint> tool(outline.size());
  for (int i = passes.lower1(); i <= passes.upper1(); ++i) {
    const double rot = passes.at(i, 0) * kPiOver180;
    const double travel = passes.at(i, 1), radial = passes.at(i, 2);
    for (std::size_t j = 0; j < outline.size(); ++j)
      tool[j] = turned({travel + outline[j].x, radial + outline[j].y}, rot);
    double c = 0;
    for (std::size_t j = 0; j + 1 < tool.size(); ++j) {
      // Tests an outline point only where the next one lies higher in the turned frame, so the
      // last outline point serves just as a neighbour.
      if (!(tool[j + 1].y > tool[j].y)) continue;
      const double tx = tool[j].x, ty = tool[j].y;
      const double rho = vel::sqrt(tx * tx + ty * ty);
      const double thetaT = vel::atan(div(tx, ty));
      for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        // The search relies on radii that grow along the profile and ends at the first segment
        // where they do not.
        if (radius[k] >= radius[k + 1]) break;
        if (radius[k] < rho && rho < radius[k + 1]) {
          const double thetaP = circleMeetAngle(rho, profile[k], profile[k + 1]);
          // Compares tool and profile at the same radius. With thetaT = 0.010 and thetaP = 0.013
          // the result is -0.003, and turning by that negative angle moves the tool toward +x onto
          // the profile. The most negative value wins.
          if (thetaP > thetaT && thetaT - thetaP < c) c = thetaT - thetaP;
        }
      }
    }
    corr.push_back(c);
  }
  return corr;
}

void recomputeMachiningCoordinates(SingleCutterState& s, int16_t orient) {
  checkPassTable(s.passTable);
  const int n = s.passTable.upper1();
  // Columns 0 to 5 are written below for passes up to n, so the shape is tested before the first
  // write.
  if (s.machiningCoordinates.empty() || s.machiningCoordinates.upper1() < n ||
      s.machiningCoordinates.upper2() < 5)
    fail(ErrorNumber::SubscriptRange, "the coordinate table does not have the finishing shape");
  const double f = orient * kPiOver180 - s.transverseInclination;
  for (int i = s.passTable.lower1(); i <= n; ++i) {
    // The reference offsets go into local values only, so the pass table stays free of them and
    // this function can be run again without adding them twice.
    const double y = s.passTable.at(i, 1) + s.referenceOffset.X;
    const double z = s.passTable.at(i, 2) + s.referenceOffset.Y;
    const auto [a, b, c] = machineFlank(s.passTable.at(i, 0), y, z, f);
    s.machiningCoordinates.at(i, 0) = a;
    s.machiningCoordinates.at(i, 1) = b;
    s.machiningCoordinates.at(i, 2) = c;
    // Columns 3 to 5 are mirrored from the first three by orientation: a = 10 gives -10 when
    // horizontal and -190 when vertical. Another orient value leaves these columns as they were.
    if (orient == kOrientHorizontal) {
      s.machiningCoordinates.at(i, 3) = -a;
      s.machiningCoordinates.at(i, 4) = -b;
      s.machiningCoordinates.at(i, 5) = c;
    } else if (orient == kOrientVertical) {
      s.machiningCoordinates.at(i, 3) = -180 - a;
      s.machiningCoordinates.at(i, 4) = b;
      s.machiningCoordinates.at(i, 5) = -c;
    }
  }
}

// Every correction is found before any pass moves, so a failure in the
// search leaves the pass table as it was.
void correctToolShiftX(int16_t orient) {
  auto& s = singleCutterState();
  checkPassTable(s.passTable);
  const auto outline = cuttingOutlinePoints(s.cutterPlacedOutline);
  const auto profile = readProfileTail(TailRounding::HalfEven);
  const auto corr = shiftCorrectionsX(s.passTable, outline, profile);
  for (int i = s.passTable.lower1(), k = 0; i <= s.passTable.upper1(); ++i, ++k) {
    const double rot = s.passTable.at(i, 0) * kPiOver180;
    // corr is measured along the profile's y axis, while travel and radial are in the unturned
    // tool frame; turning (0, corr) back by rot gives these two terms. For rot = 30 degrees and
    // corr = 0.1 they are 0.05 and 0.0866.
    s.passTable.at(i, 1) = s.passTable.at(i, 1) + corr[k] * vel::sin(rot);
    s.passTable.at(i, 2) = s.passTable.at(i, 2) + corr[k] * vel::cos(rot);
  }
  // The machine coordinates were derived from the old pass positions, so they must follow once the
  // whole table has moved.
  recomputeMachiningCoordinates(s, orient);
}

void correctToolShiftAlpha(int16_t orient) {
  auto& s = singleCutterState();
  checkPassTable(s.passTable);
  const double alphaT = workGearOf(s).TransversePressureAngle();
  const auto outline = cuttingOutlinePoints(s.cutterPlacedOutline);
  const auto profile = readProfileTail(TailRounding::Floor);
  const auto corr = shiftCorrectionsAlpha(s.passTable, outline, profile, alphaT);
  for (int i = s.passTable.lower1(), k = 0; i <= s.passTable.upper1(); ++i, ++k) {
    // The shift runs along (-sin alphaT, cos alphaT), the y axis of the turned frame seen from the
    // pass table, and does not depend on the pass rotation. At 20 degrees a depth of 0.1 gives
    // -0.0342 and +0.0940.
    s.passTable.at(i, 1) = s.passTable.at(i, 1) - corr[k] * vel::sin(alphaT);
    s.passTable.at(i, 2) = s.passTable.at(i, 2) + corr[k] * vel::cos(alphaT);
  }
  recomputeMachiningCoordinates(s, orient);
}

void correctToolShiftC(int16_t orient) {
  auto& s = singleCutterState();
  checkPassTable(s.passTable);
  const auto outline = cuttingOutlinePoints(s.cutterPlacedOutline);
  // The filter takes its threshold from the first point, so it needs the bottom-up order of the
  // tail.
  const auto profile = selectRisingProfile(readProfileTail(TailRounding::HalfEven));
  const auto corr = shiftCorrectionsC(s.passTable, outline, profile);
  for (int i = s.passTable.lower1(), k = 0; i <= s.passTable.upper1(); ++i, ++k) {
    // Both new values come from the old pair before either is stored; writing travel first would
    // spoil radial. (0, 50) turned by -0.002 becomes about (0.1, 49.9999). The rotation column is
    // left unchanged.
    const ProfilePoint p = turned({s.passTable.at(i, 1), s.passTable.at(i, 2)}, corr[k]);
    s.passTable.at(i, 1) = p.x;
    s.passTable.at(i, 2) = p.y;
  }
  recomputeMachiningCoordinates(s, orient);
}

}  // namespace vel::singlecutter
