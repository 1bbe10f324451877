// ToothThickness and HobProfile members, directly and through their class
// entries; the point lists of the hob generation for a small and a large
// gear, to see that their cost grows linearly with the number of rows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gear/tooth_thickness.h"
#include "hob/hob_profile.h"
#include "host/abi/vel_value.h"
#include "host/runtime/arith.h"
#include "include/velcalc.h"

namespace {

using vel::Value;
using vel::gear::ToothThickness;
using vel::hob::HobProfile;

// z 30, mn 2, 20 degrees, 15 degrees helix, given by each thickness kind
// with the value that means xn = 0.2 (worked out once at start).
ToothThickness gear(const char* kind) {
  ToothThickness t;
  t.NumberOfTeeth = 30;
  t.NormalModule = 2;
  t.NormalPressureAngle = 20;
  t.HelixAngle = 15;
  t.ThicknessKind = vel::gear::thickness_kind::kNormalShift;
  t.ThicknessValue = 0.2;
  const std::string k = kind;
  if (k == vel::gear::thickness_kind::kTransverseShift) {
    t.ThicknessValue = t.TransverseProfileShift();
  } else if (k == vel::gear::thickness_kind::kOverBall) {
    t.MeasureParameter = 3.5;
    t.ThicknessValue = t.OverBallDiameter(3.5);
  } else if (k == vel::gear::thickness_kind::kSpan) {
    t.MeasureParameter = 4;
    t.ThicknessValue = t.SpanMeasurement(4);
  } else if (k == vel::gear::thickness_kind::kCircular) {
    t.ThicknessValue = t.ThicknessAtDiameter(t.PitchDiameter());
  }
  t.ThicknessKind = kind;
  return t;
}

void BM_NormalProfileShift(benchmark::State& state, const char* kind) {
  const ToothThickness t = gear(kind);
  for (auto _ : state) benchmark::DoNotOptimize(t.NormalProfileShift());
}
BENCHMARK_CAPTURE(BM_NormalProfileShift, normal, vel::gear::thickness_kind::kNormalShift);
BENCHMARK_CAPTURE(BM_NormalProfileShift, transverse, vel::gear::thickness_kind::kTransverseShift);
BENCHMARK_CAPTURE(BM_NormalProfileShift, overBall, vel::gear::thickness_kind::kOverBall);
BENCHMARK_CAPTURE(BM_NormalProfileShift, span, vel::gear::thickness_kind::kSpan);
BENCHMARK_CAPTURE(BM_NormalProfileShift, circular, vel::gear::thickness_kind::kCircular);

void BM_OverBallDiameterDirect(benchmark::State& state) {
  const ToothThickness t = gear(vel::gear::thickness_kind::kNormalShift);
  double dp = 3.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dp);
    benchmark::DoNotOptimize(t.OverBallDiameter(dp));
  }
}
BENCHMARK(BM_OverBallDiameterDirect);

// A class object made through the entries, as the host makes it.
class EntryObject {
 public:
  explicit EntryObject(const std::string& cls) : cls_(cls) {
    VelValue none{};
    velFindEntry((cls + ".Create").c_str())(&handle_, &none, 0);
  }
  ~EntryObject() { velFindEntry((cls_ + ".Release").c_str())(nullptr, &handle_, 1); }
  void let(const std::string& prop, const Value& v) {
    VelValue args[2] = {handle_, {}};
    vel::abi::toVel(v, args[1]);
    velFindEntry((cls_ + "." + prop + ".Let").c_str())(nullptr, args, 2);
    vel::abi::freeVel(args[1]);
  }
  VelEntry member(const std::string& name) const { return velFindEntry((cls_ + "." + name).c_str()); }
  const VelValue& handle() const { return handle_; }

 private:
  std::string cls_;
  VelValue handle_{};
};

void BM_OverBallDiameterEntry(benchmark::State& state) {
  EntryObject t("ToothThickness");
  t.let("NumberOfTeeth", 30.0);
  t.let("NormalModule", 2.0);
  t.let("NormalPressureAngle", 20.0);
  t.let("HelixAngle", 15.0);
  t.let("ThicknessKind", "歯直転位係数");
  t.let("ThicknessValue", 0.2);
  VelEntry fn = t.member("OverBallDiameter");
  VelValue args[2] = {t.handle(), {}};
  args[1].type = VEL_DOUBLE;
  args[1].n.d = 3.5;
  for (auto _ : state) {
    VelValue out{};
    fn(&out, args, 2);
    benchmark::DoNotOptimize(out.n.d);
  }
}
BENCHMARK(BM_OverBallDiameterEntry);

void BM_NormalProfileShiftEntry(benchmark::State& state) {
  EntryObject t("ToothThickness");
  t.let("NumberOfTeeth", 30.0);
  t.let("NormalModule", 2.0);
  t.let("NormalPressureAngle", 20.0);
  t.let("HelixAngle", 15.0);
  t.let("ThicknessKind", "OBD");
  t.let("ThicknessValue", gear("OBD").ThicknessValue);
  t.let("MeasureParameter", 3.5);
  VelEntry fn = t.member("NormalProfileShift");
  VelValue args[1] = {t.handle()};
  for (auto _ : state) {
    VelValue out{};
    fn(&out, args, 1);
    benchmark::DoNotOptimize(out.n.d);
  }
}
BENCHMARK(BM_NormalProfileShiftEntry);

// The worked hob: module 2, 20 degrees, addendum 2.5, half-pitch thickness,
// whole depth 4.5, tip radius 0.75, no chamfer or protuberance.
HobProfile hob() {
  HobProfile h;
  h.Module = 2;
  h.PressureAngle = 20;
  h.Addendum = 2.5;
  h.Thickness = vel::kPi;
  h.WholeDepth = 4.5;
  h.TipRadius = 0.75;
  h.Chamfer = "なし";
  h.Protuberance = "なし";
  return h;
}

// One of the two hob generation lists; state.range(0) teeth, range(1)
// gashes. Reports the rows of the list and the time per row.
using HobList = vel::gear::PointList (HobProfile::*)(double, double, double, double, double, double);

void BM_HobList(benchmark::State& state, HobList list) {
  HobProfile h = hob();
  const double z = static_cast<double>(state.range(0)), gashes = static_cast<double>(state.range(1));
  int rows = 0;
  for (auto _ : state) rows = (h.*list)(5, z, 0, 0, 1, gashes).rows();
  state.counters["rows"] = rows;
  state.counters["ns_per_row"] =
      benchmark::Counter(static_cast<double>(rows) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_HobList, GenerationDiagramPoints, &HobProfile::GenerationDiagramPoints)
    ->Args({20, 10})
    ->Args({200, 20})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HobList, GeneratedToothPoints, &HobProfile::GeneratedToothPoints)
    ->Args({20, 10})
    ->Args({200, 20})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
