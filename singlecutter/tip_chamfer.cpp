// The tip-chamfer path.
//
// Notation: z teeth, mn normal module, alpha_n normal pressure angle, beta
// helix angle, xn normal profile-shift coefficient of the chamfer gear (the
// tooth that still carries the stock); Dc, alpha_c, L28 the chamfer start
// diameter, pressure angle and length of the set-up column; da the outside
// diameter, df the root diameter the chamfer hob generates. The transverse
// plane has its y axis through the tooth centre. Lengths in mm; cells, the
// pass rotation t and the machine angle A in degrees; everything else in
// radians. Degrees become radians as deg * (pi/180) with the module's
// constant; the few conversions written as x*180/pi or 360/(pi*d) keep that
// form.
#include "singlecutter/tip_chamfer.h"

#include <cmath>
#include <string>

#include "gear/gear_formulas.h"
#include "gear/plane_geometry.h"
#include "gear/profile_shift.h"
#include "gear/thickness_kinds.h"
#include "hob/generation_sheet.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "singlecutter/generating_passes.h"
#include "singlecutter/single_cutter_inputs.h"
#include "singlecutter/single_cutter_run.h"
#include "singlecutter/tool_setup.h"

namespace vel::singlecutter {

namespace {

using namespace hob::generation_sheet;

// The chamfer block's columns beside a set-up's own blocks.
constexpr int kCoordinateOffset = 6;  // from coordCol
constexpr int kCoordinateColumns = 6;
constexpr int kChartOffset = 13;  // from resCol
constexpr int kChartColumns = 13;
constexpr int kPlacedColumns = 5;
constexpr int kRotatedColumns = 4;

const std::string kStopLine = "計算を中止します。";

double numberAt(model::Worksheet& s, const char* address) { return toDouble(s.range(address)->value()); }
double numberAt(model::Worksheet& s, int row, int column) { return toDouble(s.cells(row, column)->value()); }

[[noreturn]] void refuse(const std::string& firstLine) { vel::refuse(firstLine, kStopLine); }

std::shared_ptr<gear::ToothThickness> newGear(double z, double mn, double an, double beta) {
  auto g = std::make_shared<gear::ToothThickness>();
  g->NumberOfTeeth = z;
  g->NormalModule = mn;
  g->NormalPressureAngle = an;
  g->HelixAngle = beta;
  g->ThicknessKind = gear::thickness_kind::kNormalShift;
  g->ThicknessValue = 0;
  return g;
}

// The stock of s on each flank, taken off the base space angle (degrees) as
// the arc 2*s/cos(beta_b) on the base circle.
double stockedProfileShift(const gear::ToothThickness& g, double stock) {
  const double a =
      g.BaseSpaceAngleDeg() - div(div(stock, vel::cos(g.BaseHelixAngle())) * 720, g.BaseDiameter() * kPi);
  return g.ProfileShiftFromSpaceAngle(a);
}

void readChamferTool(model::Worksheet& setup) {
  const ToolList tools(*documentSheet(kToolListSheet));
  const int toolColumn = selectedToolColumn(setup, tools);
  if (toolColumn == 0) refuseUnknownTool();
  // The tooth run has just built this tool from complete cells, so they are
  // not checked again here.
  const auto dimension = [&](int row) { return toDouble(tools.at(row, toolColumn)); };
  tip_chamfer::makeDiskHobTool(dimension(tool_table::kTipRadiusRow), dimension(tool_table::kTipWidthRow),
                               dimension(tool_table::kFlankAngleRow), dimension(tool_table::kBladeHeightRow),
                               dimension(tool_table::kSecondBodyRow), dimension(tool_table::kBodyWidthRow));
}

const ToolShape& requireTool() {
  if (!chamferTool()) fail(ErrorNumber::ObjectRequired, "no chamfer tool has been built");
  return *chamferTool();
}

int lastPass(const DoubleTable& coordinates) {
  if (coordinates.empty()) fail(ErrorNumber::SubscriptRange, "the chamfer pass has not been computed");
  return coordinates.upper1();
}

// Chart rows for passes 0..n of m points, two empty rows between blocks.
int chamferChartRows(int n, int m) { return n * (m + result_layout::kBlockGapRows) + m; }

double chartNumber(const Array2D& a, int row, int column) { return toDouble(a.at(row, column)); }

}  // namespace

TipChamferState& tipChamferState() {
  return moduleState<TipChamferState>();
}

void resetTipChamferState() { tipChamferState() = TipChamferState{}; }

ModuleDescriptor tipChamferModule() {
  return {"tipChamfer", resetTipChamferState, resetTipChamferState, resetTipChamferState};
}

void runChamferPathCalculation(int16_t col, int16_t resCol, int16_t coordCol, int16_t orient) {
  // The sheets hold a chamfer block only beside finishing set-up 1; the same
  // offsets from the other set-ups' blocks land on set-up 3's and the rough
  // set-ups' results, so no other column gets a chamfer path.
  if (col != setup_column::kFinishing1) return;
  auto& app = application();
  tip_chamfer::unprotectSingleCutterSheets();
  app.setScreenUpdating(false);
  app.setEnableEvents(false);
  readChamferInputs(col);
  computeChamferGeometry(orient);
  buildChamferToolOutlines(orient);
  placeChamferToolAtPasses(orient);
  rotateChamferToolAtPasses();
  writeChamferResults(Value::integer(col), Value::integer(resCol), Value::integer(coordCol));
  app.setScreenUpdating(true);
  app.setEnableEvents(true);
  tip_chamfer::protectSingleCutterSheets();
  documentSheet(kSetupSheet)->select();
}

void readChamferInputs(int16_t col) {
  auto& s = tipChamferState();
  auto hobSheet = documentSheet(kHobGenerationSheet);
  auto setup = documentSheet(kSetupSheet);

  s.chamferGear = newGear(numberAt(*hobSheet, kTeethCell), numberAt(*hobSheet, kModuleCell),
                          numberAt(*hobSheet, kPressureAngleCell), numberAt(*hobSheet, kHelixAngleCell));
  auto& g = *s.chamferGear;
  if (isFinishingColumn(col)) {
    g.ThicknessValue = numberAt(*setup, setup_row::kProfileShift, col);
    const double stock = numberAt(*setup, setup_row::kStockAllowance, col);
    g.ThicknessValue = stockedProfileShift(g, stock);
  } else {
    g.ThicknessValue = 0;
  }

  s.chamferHob = std::make_shared<hob::HobProfile>();
  auto& h = *s.chamferHob;
  readHobRack(h, g.NormalModule, g.NormalPressureAngle, cellsOf(hobSheet));
  h.Chamfer = hob::kSwitchOn;
  h.ChamferAngle = numberAt(*setup, setup_row::kChamferAngle, col);
  h.Protuberance = hob::kSwitchOff;

  readChamferTool(*setup);

  s.outsideDiameter = numberAt(*hobSheet, kOutsideDiameterCell);
  s.chamferStartDiameter = numberAt(*setup, setup_row::kChamferDiameter, col);
  s.chamferAngle = numberAt(*setup, setup_row::kChamferAngle, col);
  s.chamferLength = numberAt(*setup, setup_row::kChamferLength, col);
}

void computeChamferGeometry(int16_t orient) {
  auto& s = tipChamferState();
  if (!s.chamferGear || !s.chamferHob)
    fail(ErrorNumber::ObjectRequired, "the chamfer inputs have not been read");
  const auto& tool = requireTool();
  const auto& g = *s.chamferGear;
  auto& hob = *s.chamferHob;
  const double z = g.NumberOfTeeth;
  const double mn = g.NormalModule;
  const double an = g.NormalPressureAngle;
  const double beta = g.HelixAngle;
  const double xn = g.NormalProfileShift();
  const double Dc = s.chamferStartDiameter;
  const double ac = s.chamferAngle;
  const double L28 = s.chamferLength;
  const double da = s.outsideDiameter;

  const double df = hob.RootDiameter(z, beta, xn);
  s.chamferRootDiameter = df;
  if (Dc > da) refuse("面取り発生径が外径より大きいです。");
  if (df >= Dc) refuse("面取り発生径が歯底径より小さいです。");
  if (an >= ac) refuse("面取り圧力角がホブ圧力角より小さいです。");

  s.chamferCentreTable = DoubleTable(0, 0, 0, 2);
  s.chamferCoordinates = DoubleTable(0, 0, 0, 5);

  // G2: the tooth system at the chamfer angle, unshifted.
  const auto g2 = newGear(z, mn, ac, beta);
  hob.ChamferHeight = hob.ChamferHeightForStartDiameter(z, beta, xn, Dc);

  // G3: the chamfer-angle gear expressed at the tool's flank angle.
  const double flank = tool.FlankAngle;
  const auto g3 = newGear(
      z,
      toDouble(gear::convertToPressureAngle(mn, ac, beta, flank, gear::pressure_angle_result::kModule,
                                            kConversionShift, kConversionTeeth)),
      flank,
      toDouble(gear::convertToPressureAngle(mn, ac, beta, flank, gear::pressure_angle_result::kHelixAngle,
                                            kConversionShift, kConversionTeeth)));

  // Chamfer start point P0 on Dc, at the polar angle lambda from the y axis.
  const double at2 = g2->TransversePressureAngle();
  const double db2 = g2->BaseDiameter();
  const double lambda = gear::computeArcCos(div(db2, Dc)) - at2;
  const double px = Dc / 2 * vel::sin(lambda);
  const double py = Dc / 2 * vel::cos(lambda);

  // Arc on the pitch circle from the tooth centre to the hob's reference.
  const double hc = hob.ChamferHeight;
  const double a0 = hob.PressureAngleRad();
  const double ah = hob.ChamferAngleRad();
  const double s0 = hob.TipWidth();
  const double betaRad = g.HelixAngleRad();
  const double e = div(hc * vel::tan(a0) + (py - df / 2 - hc) * vel::tan(ah) + s0 / 2, vel::cos(betaRad));
  const double phi = div((px + e) * 360, kPi * g.PitchDiameter());
  s.chamferRotation = phi;

  // The chamfer line through P0 up to the tip circle (the smaller root).
  const double k = div(-1, vel::tan(at2));
  const double b0 = py - k * px;
  const double ra = da / 2;
  const double x1 = toDouble(gear::computeQuadraticRoot(1 + k * k, 2 * k * b0, b0 * b0 - ra * ra, "minus"));
  const double y1 = vel::sqrt(ra * ra - x1 * x1);

  const double at3 = g3->TransversePressureAngle();
  const double psi = at2 - at3;
  const double t = psi * 180 / kPi + phi;
  const double xr = x1 * vel::cos(-psi) - y1 * vel::sin(-psi);
  const double yr = x1 * vel::sin(-psi) + y1 * vel::cos(-psi);

  // The tool's flank at L28 above its tip reaches the end of the line.
  const double T = tool.HalfWidthAt(L28);
  const double cb = vel::cos(g3->HelixAngleRad());
  const double xc = xr + div(T, cb);
  const double yc = yr - L28;
  double w = tool.TipWidth();
  if (w == 0) w = tool.FullRadiusTipWidth();
  s.chamferCentreTable.at(0, 0) = t;
  s.chamferCentreTable.at(0, 1) = xc - div(w / 2, cb);
  s.chamferCentreTable.at(0, 2) = yc;

  const double o = orient * kPiOver180;
  const double A = t - orient;
  const double B = xc * vel::cos(o) - yc * vel::sin(o);
  const double C = xc * vel::sin(o) + yc * vel::cos(o);
  auto& c = s.chamferCoordinates;
  c.at(0, 0) = A;
  c.at(0, 1) = B;
  c.at(0, 2) = C;
  if (orient == kOrientHorizontal) {
    c.at(0, 3) = -A;
    c.at(0, 4) = -B;
    c.at(0, 5) = C;
  } else if (orient == kOrientVertical) {
    c.at(0, 3) = -180 - A;
    c.at(0, 4) = B;
    c.at(0, 5) = -C;
  }
  s.chamferHelixAngle = g3->HelixAngle;
}

void buildChamferToolOutlines(int16_t orient) {
  auto& s = tipChamferState();
  const auto& tool = requireTool();
  s.chamferOutline = tool.OutlinePoints(kOutlineArcSteps);
  s.chamferPlacedOutline = tool.PlacedOutlinePoints(kOutlineArcSteps, 0, 0, s.chamferHelixAngle);
  s.chamferTurnedOutline = tool.TurnedOutlinePoints(kOutlineArcSteps, orient, s.chamferHelixAngle);
}

void placeChamferToolAtPasses(int16_t orient) {
  auto& s = tipChamferState();
  const int n = lastPass(s.chamferCoordinates);
  const auto& p = s.chamferTurnedOutline;
  const int m = p.rows();
  if (m < 1) fail(ErrorNumber::SubscriptRange, "the chamfer tool outlines have not been built");
  auto& out = singleCutterState().placedToolOutline;
  out = Array2D(1, chamferChartRows(n, m), 1, kPlacedColumns);
  for (int k = 0; k <= n; ++k) {
    const double A = s.chamferCoordinates.at(k, 0);
    const double X = s.chamferCoordinates.at(k, 1);
    const double R = s.chamferCoordinates.at(k, 2);
    for (int j = 1; j <= m; ++j) {
      const double x = outlinePointX(p, j) + X;
      const double y = outlinePointY(p, j) + R;
      const int row = k * (m + result_layout::kBlockGapRows) + j;
      out.at(row, 1) = Value::number(A);
      out.at(row, 2) = Value::number(x);
      out.at(row, 3) = Value::number(y);
      // Flank 2 at vertical orientation is drawn mirrored (y -> -y) at
      // (X, -R), unlike the tooth run's unmirrored outline there.
      if (orient == kOrientHorizontal) {
        out.at(row, 4) = Value::number(-x);
        out.at(row, 5) = Value::number(y);
      } else if (orient == kOrientVertical) {
        out.at(row, 4) = Value::number(x);
        out.at(row, 5) = Value::number(-y);
      }
    }
  }
}

void rotateChamferToolAtPasses() {
  auto& s = tipChamferState();
  const int n = lastPass(s.chamferCoordinates);
  const int m = s.chamferTurnedOutline.rows();
  const auto& p = s.chamferPlacedOutline;
  if (m < 1 || p.rows() < m)
    fail(ErrorNumber::SubscriptRange, "the chamfer tool outlines have not been built");
  auto& out = singleCutterState().rotatedToolOutline;
  out = Array2D(1, chamferChartRows(n, m), 1, kRotatedColumns);
  for (int k = 0; k <= n; ++k) {
    const double angle = s.chamferCentreTable.at(k, 0) * kPiOver180;
    const double xt = s.chamferCentreTable.at(k, 1);
    const double yt = s.chamferCentreTable.at(k, 2);
    const double cs = vel::cos(angle);
    const double sn = vel::sin(angle);
    for (int j = 1; j <= m; ++j) {
      const double u = outlinePointX(p, j) + xt;
      const double v = outlinePointY(p, j) + yt;
      const double U = u * cs - v * sn;
      const double V = u * sn + v * cs;
      const int row = k * (m + result_layout::kBlockGapRows) + j;
      out.at(row, 1) = Value::number(U);
      out.at(row, 2) = Value::number(V);
      out.at(row, 3) = Value::number(-U);
      out.at(row, 4) = Value::number(V);
    }
  }
}

void writeChamferResults(const Value& /*col*/, const Value& resCol, const Value& coordCol) {
  auto& s = tipChamferState();
  const int rc = toInt32(resCol);
  const int cc = toInt32(coordCol);
  const int n = lastPass(s.chamferCoordinates);

  auto coordinates = documentSheet(kCoordinateSheet);
  const int firstRow = result_layout::kCoordinateFirstRow;
  coordinates
      ->range(*coordinates->cells(firstRow, cc + kCoordinateOffset),
              *coordinates->cells(firstRow + n, cc + kCoordinateOffset + kCoordinateColumns - 1))
      ->setValue(s.chamferCoordinates.toValue());
  coordinates->cells(result_layout::kHelixAngleRow, cc + kCoordinateOffset)
      ->setValue(Value::number(s.chamferHelixAngle));

  const int m = s.chamferOutline.rows();
  if (m < 1) fail(ErrorNumber::SubscriptRange, "the chamfer tool outlines have not been built");
  const auto& placed = singleCutterState().placedToolOutline;
  const auto& rotated = singleCutterState().rotatedToolOutline;
  Array2D table(1, m, 1, kChartColumns);
  const auto put = [&](int row, int column, double v) { table.at(row, column) = Value::number(v); };
  for (int j = 1; j <= m; ++j) {
    put(j, 1, outlinePointX(s.chamferOutline, j));
    put(j, 2, outlinePointY(s.chamferOutline, j));
    put(j, 3, outlinePointX(s.chamferPlacedOutline, j));
    put(j, 4, outlinePointY(s.chamferPlacedOutline, j));
    for (int c = 1; c <= kPlacedColumns; ++c) put(j, 4 + c, chartNumber(placed, j, c));
    for (int c = 1; c <= kRotatedColumns; ++c) put(j, 9 + c, chartNumber(rotated, j, c));
  }
  auto chart = documentSheet(kToothChartSheet);
  const int chartRow = result_layout::kToothChartFirstRow;
  chart
      ->range(*chart->cells(chartRow, rc + kChartOffset),
              *chart->cells(chartRow + m - 1, rc + kChartOffset + kChartColumns - 1))
      ->setValue(Value(table));
}

namespace tip_chamfer {

void unprotectSingleCutterSheets() {
  for (int type : {kSetupSheet, kCoordinateSheet, kToothChartSheet, kRoughChartSheet})
    documentSheet(type)->unprotect();
}

void protectSingleCutterSheets() {
  for (int type : {kSetupSheet, kCoordinateSheet, kToothChartSheet, kRoughChartSheet})
    documentSheet(type)->protect();
}

void reversePassOrder() {
  auto& s = tipChamferState();
  reversePassRows(s.chamferCentreTable, s.chamferCoordinates);
}

}  // namespace tip_chamfer

}  // namespace vel::singlecutter
