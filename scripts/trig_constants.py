#!/usr/bin/env python3
"""Writes host/runtime/trig_constants.inc: the constants of the system's
sin, cos, tan and atan, worked out with 2000-bit arithmetic (mpmath).

  python3 scripts/trig_constants.py > host/runtime/trig_constants.inc
"""
import mpmath
from mpmath import mp, mpf

mp.prec = 2000


def dd(v):
    """v as a pair of doubles hi + lo, each rounded to nearest."""
    hi = float(v)
    lo = float(v - mpf(hi))
    return hi, lo


def hexd(x):
    return float.hex(x) if x != 0 else "0.0"


pi = mp.pi
half_pi = pi / 2
out = []
out.append("// Made by scripts/trig_constants.py: do not edit.")

# pi/2 in four parts for the reduction of moderate arguments: the first
# three have 33 significant bits, so k times each is exact for k < 2^20; the
# fourth is a double.
def leading_bits(v, bits):
    e = int(mpmath.floor(mpmath.log(v, 2)))
    return mpmath.floor(v * mpf(2) ** (bits - 1 - e)) / mpf(2) ** (bits - 1 - e)


p1 = leading_bits(half_pi, 33)
p2 = leading_bits(half_pi - p1, 33)
p3 = leading_bits(half_pi - p1 - p2, 33)
p4 = float(half_pi - p1 - p2 - p3)
rest = abs(half_pi - p1 - p2 - p3 - mpf(p4))
assert rest < mpf(2) ** -155
for i, p in enumerate([p1, p2, p3, p4]):
    out.append("constexpr double kHalfPi%d = %s;" % (i + 1, hexd(float(p))))
h, l = dd(half_pi)
out.append("constexpr double kHalfPiHi = %s;" % hexd(h))
out.append("constexpr double kHalfPiLo = %s;" % hexd(l))

# sin and cos of j/256 for j = 0..202 (past pi/4 with a margin), hi and lo each.
out.append("constexpr double kSinCos[203][4] = {")
for j in range(203):
    a = mpf(j) / 256
    sh, sl = dd(mp.sin(a))
    ch, cl = dd(mp.cos(a))
    out.append("    {%s, %s, %s, %s}," % (hexd(sh), hexd(sl), hexd(ch), hexd(cl)))
out.append("};")

# atan of j/128 for j = 0..128.
out.append("constexpr double kAtan[129][2] = {")
for j in range(129):
    ah, al = dd(mp.atan(mpf(j) / 128))
    out.append("    {%s, %s}," % (hexd(ah), hexd(al)))
out.append("};")


def limbs(v, count):
    """The first `count` 32-bit limbs of the fraction of v (0 <= v < 1)."""
    res = []
    for _ in range(count):
        v *= 2**32
        d = int(mpmath.floor(v))
        res.append(d)
        v -= d
    return res


def limb_table(name, values):
    out.append("constexpr uint32_t %s[%d] = {" % (name, len(values)))
    for i in range(0, len(values), 6):
        out.append("    " + ", ".join("0x%08x" % d for d in values[i:i + 6]) + ",")
    out.append("};")


# 2/pi = sum of kTwoOverPiBits[j] * 2^(-32 (j + 1)): enough bits for the
# largest double's exponent and the exact path's widest precision.
limb_table("kTwoOverPiBits", limbs(2 / pi, 60))
# The fraction of pi/2 (whose whole part is 1), most significant limb first.
limb_table("kHalfPiFraction", limbs(half_pi - 1, 24))
print("\n".join(out))
