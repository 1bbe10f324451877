// Hobs the hob tests share.
#pragma once

#include "hob/hob_profile.h"
#include "host/runtime/arith.h"

namespace vel::hob::testing {

// Module 2, 20 degrees, addendum 2.5, thickness half the pitch, whole depth
// 4.5, tip radius 0.75, no chamfer, no protuberance.
inline HobProfile workedHob() {
  HobProfile h;
  h.Module = 2;
  h.PressureAngle = 20;
  h.Addendum = 2.5;
  h.Thickness = kPi;
  h.WholeDepth = 4.5;
  h.TipRadius = 0.75;
  h.Chamfer = kSwitchOff;
  h.Protuberance = kSwitchOff;
  return h;
}

// The same hob with a 40-degree chamfer flank from height 4.0.
inline HobProfile chamferedHob() {
  HobProfile h = workedHob();
  h.Chamfer = kSwitchOn;
  h.ChamferHeight = 4.0;
  h.ChamferAngle = 40;
  return h;
}

// The worked hob with a protuberance of 0.1 mm at 10 degrees; its height is
// left to the test.
inline HobProfile protuberanceHob() {
  HobProfile h = workedHob();
  h.Protuberance = kSwitchOn;
  h.ProtuberanceAmount = 0.1;
  h.ProtuberanceAngle = 10;
  return h;
}

inline double rowX(const gear::PointList& l, int r) { return l.x(r).rawDouble(); }
inline double rowY(const gear::PointList& l, int r) { return l.y(r).rawDouble(); }

}  // namespace vel::hob::testing
