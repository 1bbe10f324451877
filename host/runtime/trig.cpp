#include "host/runtime/trig.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

// Every step below is one IEEE double operation rounded to nearest: no
// extended x87 intermediates (the 32-bit builds compile with SSE2
// arithmetic) and no fused multiply-add (-ffp-contract=off).
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double precision");

namespace vel::trig {

namespace {

#include "host/runtime/trig_constants.inc"

std::atomic<unsigned long> exactCount{0};

// The quick path's helpers are inlined into each function.
#define HOT [[gnu::always_inline]] inline

std::uint64_t bitsOf(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

double fromBits(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// ---------------------------------------------------------------------------
// Double-double arithmetic.

struct DD {
  double hi, lo;
};

// hi + lo == a + b exactly, hi = fl(a + b).
HOT DD twoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// The same when |a| >= |b| (or a == 0).
HOT DD fastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// hi + lo == a * b exactly (Dekker's product with Veltkamp's split; the
// operands here are far from overflow).
HOT DD twoProd(double a, double b) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double p = a * b;
  const double ta = kSplit * a, tb = kSplit * b;
  const double ah = ta - (ta - a), al = a - ah;
  const double bh = tb - (tb - b), bl = b - bh;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// A value hi + lo with |exact - (hi + lo)| <= err, hi = fl(hi + lo).
struct Approx {
  double hi, lo, err;
};

// Whether every number within err of hi + lo rounds to hi. hi is normal
// and far from the smallest exponents. Half an ulp is a power of two, and a
// floating sum that comes out below one is below it exactly too.
HOT bool settles(const Approx& a) {
  const std::uint64_t b = bitsOf(a.hi);
  const int biased = static_cast<int>((b >> 52) & 0x7ff);
  double half = fromBits(static_cast<std::uint64_t>(biased - 53) << 52);
  // Below a power of two the next double is half as far.
  if ((b & 0xfffffffffffffULL) == 0 && a.lo != 0 && (a.lo < 0) != (a.hi < 0)) half *= 0.5;
  return std::fabs(a.lo) + a.err < half;
}

// Below 2^-27, sin, tan and atan differ from x, and cos from 1, by less
// than x^2/2 < 2^-55 relatively, not half the way to a neighbouring double:
// they round to x and 1.
constexpr double kTiny = 0x1p-27;
constexpr double kQuarterPi = 0.785398;  // a little below pi/4: no reduction needed
constexpr double kModerate = 0x1p20;     // Cody and Waite's reduction up to here
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// ---------------------------------------------------------------------------
// Fixed point with L 32-bit limbs, least significant first: the last limb is
// the whole part, the others the fraction (32 (L - 1) bits). Values are not
// negative; the callers keep the signs.

template <int L>
struct Fix {
  std::uint32_t w[L] = {};

  static constexpr int kFractionBits = 32 * (L - 1);

  bool isZero() const {
    for (std::uint32_t v : w)
      if (v) return false;
    return true;
  }
  bool bit(int i) const { return i >= 0 && ((w[i / 32] >> (i % 32)) & 1); }
  // The index of the highest bit set (-1 for zero).
  int topBit() const {
    for (int i = L - 1; i >= 0; --i)
      if (w[i])
        for (int j = 31; j >= 0; --j)
          if ((w[i] >> j) & 1) return 32 * i + j;
    return -1;
  }
};

template <int L>
Fix<L> integer(std::uint32_t n) {
  Fix<L> r;
  r.w[L - 1] = n;
  return r;
}

template <int L>
Fix<L> operator+(const Fix<L>& a, const Fix<L>& b) {
  Fix<L> r;
  std::uint64_t carry = 0;
  for (int i = 0; i < L; ++i) {
    carry += static_cast<std::uint64_t>(a.w[i]) + b.w[i];
    r.w[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  return r;
}

// a - b for a >= b.
template <int L>
Fix<L> operator-(const Fix<L>& a, const Fix<L>& b) {
  Fix<L> r;
  std::uint64_t borrow = 0;
  for (int i = 0; i < L; ++i) {
    const std::uint64_t d = static_cast<std::uint64_t>(a.w[i]) - b.w[i] - borrow;
    r.w[i] = static_cast<std::uint32_t>(d);
    borrow = (d >> 32) & 1;
  }
  return r;
}

template <int L>
bool operator<(const Fix<L>& a, const Fix<L>& b) {
  for (int i = L - 1; i >= 0; --i)
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i];
  return false;
}

// |a - b|, and whether a - b is negative.
template <int L>
Fix<L> distance(const Fix<L>& a, const Fix<L>& b, bool& negative) {
  negative = a < b;
  return negative ? b - a : a - b;
}

// The product, truncated to the fraction's bits (less than one unit of the
// last limb below the exact product, the whole part below 2^32).
template <int L>
Fix<L> operator*(const Fix<L>& a, const Fix<L>& b) {
  std::uint32_t p[2 * L] = {};
  for (int i = 0; i < L; ++i) {
    if (!a.w[i]) continue;
    std::uint64_t carry = 0;
    for (int j = 0; j < L; ++j) {
      carry += static_cast<std::uint64_t>(a.w[i]) * b.w[j] + p[i + j];
      p[i + j] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    p[i + L] = static_cast<std::uint32_t>(carry);
  }
  Fix<L> r;
  for (int i = 0; i < L; ++i) r.w[i] = p[i + L - 1];
  return r;
}

template <int L>
Fix<L> operator/(const Fix<L>& a, std::uint32_t d) {
  Fix<L> r;
  std::uint64_t rem = 0;
  for (int i = L - 1; i >= 0; --i) {
    const std::uint64_t cur = (rem << 32) | a.w[i];
    r.w[i] = static_cast<std::uint32_t>(cur / d);
    rem = cur % d;
  }
  return r;
}

template <int L>
Fix<L> shiftLeft(const Fix<L>& a, int bits) {
  Fix<L> r;
  const int limbs = bits / 32, s = bits % 32;
  for (int i = L - 1; i >= limbs; --i) {
    std::uint64_t v = static_cast<std::uint64_t>(a.w[i - limbs]) << s;
    if (s && i - limbs - 1 >= 0) v |= a.w[i - limbs - 1] >> (32 - s);
    r.w[i] = static_cast<std::uint32_t>(v);
  }
  return r;
}

// m * 2^s for m < 2^53, 0 <= s < 32, as three limbs (least significant first).
void spread(std::uint64_t m, int s, std::uint32_t out[3]) {
  const std::uint64_t low = (m & 0xffffffffULL) << s;
  const std::uint64_t high = ((m >> 32) << s) + (low >> 32);
  out[0] = static_cast<std::uint32_t>(low);
  out[1] = static_cast<std::uint32_t>(high);
  out[2] = static_cast<std::uint32_t>(high >> 32);
}

// A positive finite double as m * 2^e, m < 2^53.
void decompose(double x, std::uint64_t& m, int& e) {
  const std::uint64_t b = bitsOf(x);
  const int biased = static_cast<int>((b >> 52) & 0x7ff);
  m = b & 0xfffffffffffffULL;
  if (biased) m |= 1ULL << 52;
  e = (biased ? biased : 1) - 1075;
}

// A double 0 <= x < 2^32, exactly where its bits fall in the fraction.
template <int L>
Fix<L> fromDouble(double x) {
  Fix<L> r;
  if (x == 0) return r;
  std::uint64_t m;
  int e;
  decompose(x, m, e);
  int pos = e + Fix<L>::kFractionBits;  // where m's lowest bit goes
  while (pos < 0) {                     // bits below the fraction are dropped
    m >>= 1;
    ++pos;
  }
  std::uint32_t limbs[3];
  spread(m, pos % 32, limbs);
  for (int i = 0; i < 3 && pos / 32 + i < L; ++i) r.w[pos / 32 + i] = limbs[i];
  return r;
}

// The nearest double below or at a (from its top 64 bits), for estimates.
template <int L>
double toDouble(const Fix<L>& a) {
  double r = 0;
  for (int i = L - 1; i >= 0 && i >= L - 3; --i) r += std::ldexp(static_cast<double>(a.w[i]), 32 * (i - (L - 1)));
  return r;
}

// a as a double-double within 2^-104 of it relatively.
template <int L>
DD toDD(const Fix<L>& a) {
  int top = L - 1;
  while (top > 0 && !a.w[top]) --top;
  double hi = 0, lo = 0;
  for (int i = top; i >= 0 && i > top - 5; --i) {
    const DD s = twoSum(hi, std::ldexp(static_cast<double>(a.w[i]), 32 * (i - (L - 1))));
    hi = s.hi;
    lo += s.lo;
  }
  return fastTwoSum(hi, lo);
}

template <int L>
Fix<L> halfPi() {
  Fix<L> r = integer<L>(1);
  for (int i = 0; i < L - 1; ++i) r.w[L - 2 - i] = kHalfPiFraction[i];
  return r;
}

// x, positive, as k pi/2 + r with |r| <= pi/4 (about): Payne and Hanek's
// reduction, x times the bits of 2/pi that matter modulo 4. Returns |r|,
// with k modulo 4 and the sign of r. The smallest |r| of any double is
// about 2^-61, so |r| keeps 32 (L - 1) - 62 significant bits or more.
template <int L>
Fix<L> reduce(double x, unsigned& k, bool& negative) {
  std::uint64_t m;
  int e;
  decompose(x, m, e);
  const int q = (e >= 0 ? e / 32 : -((-e + 31) / 32));  // floor(e / 32)
  std::uint32_t mm[3];
  spread(m, e - 32 * q, mm);
  // x 2/pi = sum over u of mm * kTwoOverPiBits[q - 1 + u] * 2^(-32 u), and
  // the terms of u < 0 are multiples of 2^32, nothing modulo 4.
  constexpr int kLimbs = L + 3;  // fraction limbs worked out
  std::uint32_t z[kLimbs + 1] = {};  // z[kLimbs] is the whole part
  for (int u = 0; u <= kLimbs; ++u) {
    const int index = q - 1 + u;
    if (index < 0) continue;
    const std::uint64_t v = kTwoOverPiBits[index];
    for (int i = 0; i < 3; ++i) {
      // mm[i] * v has weight 2^(32 (i - u)): position kLimbs + i - u of z.
      const int pos = kLimbs + i - u;
      if (pos > kLimbs || pos < 0) continue;
      std::uint64_t carry = v * mm[i];
      for (int p = pos; p <= kLimbs && carry; ++p) {
        carry += z[p];
        z[p] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
      }
    }
  }
  k = z[kLimbs] & 3;
  negative = (z[kLimbs - 1] >> 31) != 0;
  if (negative) {
    // 1 - fraction.
    ++k;
    std::uint64_t borrow = 0;
    for (int i = 0; i < kLimbs; ++i) {
      const std::uint64_t d = 0 - static_cast<std::uint64_t>(z[i]) - borrow;
      z[i] = static_cast<std::uint32_t>(d);
      borrow = (d >> 32) & 1;
    }
  }
  Fix<L> f;
  for (int i = 0; i < L - 1; ++i) f.w[i] = z[kLimbs - (L - 1) + i];
  k &= 3;
  return f * halfPi<L>();
}

// sin r and cos r for 0 <= r < 1 by their series; each sum is within a few
// hundred units of its last limb.
template <int L>
void sinCos(const Fix<L>& r, Fix<L>& s, Fix<L>& c) {
  Fix<L> term = integer<L>(1), sp, sn, cp = term, cn;
  for (std::uint32_t n = 1; n < 1000; ++n) {
    term = term * r / n;
    if (term.isZero()) break;
    switch (n % 4) {
      case 1: sp = sp + term; break;
      case 2: cn = cn + term; break;
      case 3: sn = sn + term; break;
      default: cp = cp + term; break;
    }
  }
  s = sp - sn;
  c = cp - cn;
}

// The double nearest to a * 2^scale, when a's relative error below
// 2^-reliable settles it; false when it does not.
template <int L>
bool nearest(const Fix<L>& a, int reliable, int scale, bool force, double& out) {
  const int top = a.topBit();
  std::uint64_t m = 0;
  for (int i = top; i > top - 53; --i) m = 2 * m + a.bit(i);
  const bool round = a.bit(top - 53);
  if (!force) {
    if (reliable > top) reliable = top;
    bool settled = false;
    for (int i = top - 54; i > top - reliable && !settled; --i) settled = a.bit(i) == round;
    if (!settled) return false;
  }
  out = std::ldexp(static_cast<double>(m + round), top - 52 - Fix<L>::kFractionBits + scale);
  return true;
}

template <int L>
constexpr int reliableBits() {
  return Fix<L>::kFractionBits - 80;
}

enum class Function { Sin, Cos, Tan };

// The exact evaluation of sin, cos or tan of |x| at precision L.
template <int L>
bool evaluateExactly(double ax, Function f, bool force, double& out) {
  unsigned k = 0;
  bool negative = false;
  const Fix<L> r = ax <= kQuarterPi ? fromDouble<L>(ax) : reduce<L>(ax, k, negative);
  Fix<L> s, c;
  sinCos(r, s, c);
  // sin and cos of k pi/2 + r, r = +-|r|.
  if (f == Function::Sin || f == Function::Cos) {
    const unsigned quadrant = (k + (f == Function::Cos ? 1 : 0)) & 3;
    // sin(x + k pi/2): sin, cos, -sin, -cos of r.
    const bool useCos = quadrant & 1;
    bool neg = !useCos && negative;
    if (quadrant & 2) neg = !neg;
    if (!nearest(useCos ? c : s, reliableBits<L>(), 0, force, out)) return false;
    if (neg) out = -out;
    return true;
  }
  // tan r or -cot r: a quotient of normalized values, by iterations of
  // q += (n - d q) / d with 1/d in double (each gains 50 bits).
  const Fix<L>& num = (k & 1) ? c : s;
  const Fix<L>& den = (k & 1) ? s : c;
  const int tn = num.topBit(), td = den.topBit();
  const int one = Fix<L>::kFractionBits;
  const Fix<L> n = shiftLeft(num, one - tn), d = shiftLeft(den, one - td);
  const double dd = toDouble(d);
  const Fix<L> h = fromDouble<L>(1 / dd);
  Fix<L> q = fromDouble<L>(toDouble(n) / dd);
  for (int i = 0; i < Fix<L>::kFractionBits / 50 + 2; ++i) {
    bool below;
    const Fix<L> rest = distance(n, d * q, below);
    q = below ? q - rest * h : q + rest * h;
  }
  if (!nearest(q, reliableBits<L>() - 4, tn - td, force, out)) return false;
  if (negative != ((k & 1) != 0)) out = -out;
  return true;
}

template <Function F>
double exactTrig(double x) {
  exactCount.fetch_add(1, std::memory_order_relaxed);
  const double ax = std::fabs(x);
  double out = 0;
  if (!evaluateExactly<8>(ax, F, false, out) && !evaluateExactly<16>(ax, F, false, out))
    evaluateExactly<24>(ax, F, true, out);
  return (F != Function::Cos && x < 0) ? -out : out;
}

// ---------------------------------------------------------------------------
// The double-double evaluation of sin and cos.

// |x| as k pi/2 + r, r = hi + lo within err.
struct Reduction {
  Approx r;
  unsigned k;
};

HOT Reduction reduceFast(double ax) {
  if (ax <= kQuarterPi) return {{ax, 0, 0}, 0};
  if (ax < kModerate) {
    // Cody and Waite: k times each of the first three parts is exact (33
    // bits by fewer than 20), and the four are within 2^-155 of pi/2. The
    // sums are exact but the last two, whatever cancels.
    const double kd = static_cast<double>(static_cast<std::uint32_t>(ax * kTwoOverPi + 0.5));
    const double a = ax - kd * kHalfPi1;
    const DD s = twoSum(a, -(kd * kHalfPi2));
    const DD t = twoSum(s.hi, -(kd * kHalfPi3));
    const double d = kd * kHalfPi4;
    const DD r = twoSum(t.hi, (s.lo + t.lo) - d);
    const double err = 0x1p-52 * (std::fabs(s.lo) + std::fabs(t.lo) + std::fabs(d)) + kd * 0x1p-155;
    return {{r.hi, r.lo, err}, static_cast<unsigned>(kd) & 3};
  }
  unsigned k;
  bool negative;
  const DD r = toDD(reduce<8>(ax, k, negative));
  const double err = 0x1p-100 * r.hi;
  return negative ? Reduction{{-r.hi, -r.lo, err}, k} : Reduction{{r.hi, r.lo, err}, k};
}

// The pieces of sin and cos of r = a + t, a = j/256 from the table.
struct Pieces {
  int j;
  double th, tl;  // t = th + tl, |t| <= 1/512 and a little
  double ps, pc;  // sin t - t and cos t - 1
};

HOT Pieces pieces(double rh, double rl) {
  Pieces p;
  p.j = static_cast<int>(rh * 256 + 0.5);
  p.th = rh - p.j * (1.0 / 256);  // exact
  p.tl = rl;
  const double t = p.th + p.tl, t2 = t * t;
  p.ps = t * t2 * (-1.0 / 6 + t2 * (1.0 / 120 + t2 * (-1.0 / 5040)));
  p.pc = t2 * (-0.5 + t2 * (1.0 / 24 + t2 * (-1.0 / 720 + t2 * (1.0 / 40320))));
  return p;
}

// A cos t + B sin t = A + B t + B (sin t - t) + A (cos t - 1), with A and B
// double-doubles from the table: sin r is (S, C), cos r is (C, -S).
HOT Approx combine(const Pieces& p, double ah, double al, double bh, double bl, double reductionErr) {
  const DD bt = twoProd(bh, p.th);
  const DD s = twoSum(ah, bt.hi);
  const double sinPart = bh * p.ps, cosPart = ah * p.pc;
  const double small = sinPart + cosPart;
  const double lo = s.lo + (al + (bt.lo + (bh * p.tl + bl * p.th + small)));
  const DD r = fastTwoSum(s.hi, lo);
  // The small terms are within fifteen of their ulps, the rest within 2^-100,
  // the series' tails below 2^-90 |t|; sin and cos change by no more than r.
  const double err = 0x1p-48 * (std::fabs(sinPart) + std::fabs(cosPart)) +
                     0x1p-100 * (std::fabs(ah) + std::fabs(bt.hi)) + 0x1p-90 * std::fabs(p.th) + reductionErr;
  return {r.hi, r.lo, err};
}

HOT Approx sinOf(const Pieces& p, double err) {
  const double* e = kSinCos[p.j];
  return combine(p, e[0], e[1], e[2], e[3], err);
}

HOT Approx cosOf(const Pieces& p, double err) {
  const double* e = kSinCos[p.j];
  return combine(p, e[2], e[3], -e[0], -e[1], err);
}

HOT Approx negated(const Approx& a) { return {-a.hi, -a.lo, a.err}; }

// ---------------------------------------------------------------------------
// atan.

// atan u for 0 <= u = uh + ul <= 1: atan c + atan v, c = j/128 from the
// table, v = (u - c) / (1 + u c), |v| <= 1/256.
HOT Approx atanCore(double uh, double ul) {
  const int j = static_cast<int>(uh * 128 + 0.5);
  const double c = j * (1.0 / 128);
  const double nh = uh - c;  // exact
  const DD p = twoProd(uh, c);
  const DD d = fastTwoSum(1, p.hi);
  const double dl = d.lo + (p.lo + ul * c);
  const double vh = nh / d.hi;
  const DD m = twoProd(vh, d.hi);
  const double vl = (((nh - m.hi) - m.lo) + ul - vh * dl) / d.hi;
  const double v = vh + vl, v2 = v * v;
  const double pa = v * v2 * (-1.0 / 3 + v2 * (1.0 / 5 + v2 * (-1.0 / 7 + v2 * (1.0 / 9 + v2 * (-1.0 / 11)))));
  const DD s = twoSum(kAtan[j][0], vh);
  const DD r = fastTwoSum(s.hi, s.lo + (kAtan[j][1] + (vl + pa)));
  const double err = 0x1p-49 * std::fabs(pa) + 0x1p-98 * (kAtan[j][0] + std::fabs(vh));
  return {r.hi, r.lo, err};
}

// atan |x| for kTiny <= |x| < 2^60, and atan of u (1/|x| when |x| > 1).
HOT Approx atanFast(double ax, Approx& core) {
  if (ax <= 1) {
    core = atanCore(ax, 0);
    return core;
  }
  const double uh = 1 / ax;
  const DD m = twoProd(uh, ax);
  const double ul = ((1 - m.hi) - m.lo) / ax;
  core = atanCore(uh, ul);
  const DD s = twoSum(kHalfPiHi, -core.hi);
  const DD r = fastTwoSum(s.hi, s.lo + (kHalfPiLo - core.lo));
  // u within 2^-104 of 1/|x|, pi/2 within 2^-107, the sum within 2^-104.
  return {r.hi, r.lo, core.err + 0x1p-101};
}

constexpr double kAtanHuge = 0x1p60;  // atan is the double nearest pi/2 from here

// atan |x| exactly, from z0 near atan u: z is the root of A sin z - B cos z
// (A = 1, B = |x| when |x| <= 1; else |x| = A 2^E, B = 2^-E), found by
// iterations z -= (A sin z - B cos z) / sqrt(A^2 + B^2), each gaining 50 bits.
template <int L>
bool exactAtan(double ax, const Approx& z0, bool force, double& out) {
  Fix<L> a, b;
  double ad = 1, bd = ax;
  if (ax <= 1) {
    a = integer<L>(1);
    b = fromDouble<L>(ax);
  } else {
    int e;
    ad = std::frexp(ax, &e) * 2;  // in [1, 2)
    bd = std::ldexp(1.0, 1 - e);
    a = fromDouble<L>(ad);
    b = fromDouble<L>(bd);
  }
  const Fix<L> h = fromDouble<L>(1 / std::sqrt(ad * ad + bd * bd));
  Fix<L> z = fromDouble<L>(z0.hi);
  z = z0.lo < 0 ? z - fromDouble<L>(-z0.lo) : z + fromDouble<L>(z0.lo);
  for (int i = 0; i < (Fix<L>::kFractionBits - 50) / 50 + 1; ++i) {
    Fix<L> s, c;
    sinCos(z, s, c);
    bool below;
    const Fix<L> g = distance(a * s, b * c, below);
    z = below ? z + g * h : z - g * h;
  }
  return nearest(ax <= 1 ? z : halfPi<L>() - z, reliableBits<L>(), 0, force, out);
}

double exactAtanOf(double x, const Approx& z0) {
  exactCount.fetch_add(1, std::memory_order_relaxed);
  const double ax = std::fabs(x);
  double out = 0;
  if (!exactAtan<8>(ax, z0, false, out) && !exactAtan<16>(ax, z0, false, out)) exactAtan<24>(ax, z0, true, out);
  return x < 0 ? -out : out;
}

// sin (or cos, shifted by a quadrant) of |x| by the double-double path.
HOT Approx sinCosFast(double ax, bool cosine) {
  const Reduction red = reduceFast(ax);
  const bool rNeg = red.r.hi < 0;
  const Pieces p = rNeg ? pieces(-red.r.hi, -red.r.lo) : pieces(red.r.hi, red.r.lo);
  const unsigned quadrant = (red.k + (cosine ? 1 : 0)) & 3;
  if (quadrant & 1) {
    const Approx c = cosOf(p, red.r.err);
    return (quadrant & 2) ? negated(c) : c;
  }
  const Approx s = sinOf(p, red.r.err);
  return ((quadrant & 2) != 0) != rNeg ? negated(s) : s;
}

#undef HOT

}  // namespace

double sin(double x) {
  const double ax = std::fabs(x);
  if (!(ax < HUGE_VAL)) return x - x;  // NaN
  if (ax < kTiny) return x;
  const Approx a = sinCosFast(ax, false);
  if (!settles(a)) return exactTrig<Function::Sin>(x);
  return x < 0 ? -a.hi : a.hi;
}

double cos(double x) {
  const double ax = std::fabs(x);
  if (!(ax < HUGE_VAL)) return x - x;  // NaN
  if (ax < kTiny) return 1;
  const Approx a = sinCosFast(ax, true);
  if (!settles(a)) return exactTrig<Function::Cos>(x);
  return a.hi;
}

double tan(double x) {
  const double ax = std::fabs(x);
  if (!(ax < HUGE_VAL)) return x - x;  // NaN
  if (ax < kTiny) return x;
  const Reduction red = reduceFast(ax);
  const bool rNeg = red.r.hi < 0;
  const Pieces p = rNeg ? pieces(-red.r.hi, -red.r.lo) : pieces(red.r.hi, red.r.lo);
  const Approx s = sinOf(p, red.r.err), c = cosOf(p, red.r.err);
  // tan r, or -cot r in the odd quadrants.
  const Approx& n = (red.k & 1) ? c : s;
  const Approx& d = (red.k & 1) ? s : c;
  const double qh = n.hi / d.hi;
  const DD m = twoProd(qh, d.hi);
  const double ql = (((n.hi - m.hi) - m.lo) + n.lo - qh * d.lo) / d.hi;
  const DD q = fastTwoSum(qh, ql);
  const double rel = n.err / std::fabs(n.hi) + d.err / std::fabs(d.hi) + 0x1p-100;
  if (!settles({q.hi, q.lo, 1.001 * rel * std::fabs(q.hi)})) return exactTrig<Function::Tan>(x);
  const bool neg = (x < 0) != (rNeg != ((red.k & 1) != 0));
  return neg ? -q.hi : q.hi;
}

double atan(double x) {
  const double ax = std::fabs(x);
  if (x != x) return x;
  if (ax < kTiny) return x;
  if (ax >= kAtanHuge) return x < 0 ? -kHalfPiHi : kHalfPiHi;
  Approx core;
  const Approx a = atanFast(ax, core);
  if (!settles(a)) return exactAtanOf(x, core);
  return x < 0 ? -a.hi : a.hi;
}

double sinExact(double x) { return std::fabs(x) < kTiny ? x : exactTrig<Function::Sin>(x); }
double cosExact(double x) { return std::fabs(x) < kTiny ? 1 : exactTrig<Function::Cos>(x); }
double tanExact(double x) { return std::fabs(x) < kTiny ? x : exactTrig<Function::Tan>(x); }

double atanExact(double x) {
  const double ax = std::fabs(x);
  if (ax < kTiny) return x;
  if (ax >= kAtanHuge) return x < 0 ? -kHalfPiHi : kHalfPiHi;
  Approx core;
  atanFast(ax, core);
  return exactAtanOf(x, core);
}

unsigned long exactEvaluations() { return exactCount.load(std::memory_order_relaxed); }

}  // namespace vel::trig
