// Sine and cosine in long double for the yardsticks and table models, from
// additions, multiplications and divisions alone: the angle is reduced
// exactly (turns in integers, quarter turns with pi/2 in three parts) and the
// rest, at most pi/4, goes through its Taylor series. The x87 fsin and fcos
// are not used: emulators of the x87 (qemu's among them) compute them only
// to double precision, and a yardstick must not inherit that. Accurate to a
// few units in the last place of the 64-bit significand; the callers hold
// LongDoublePrecision, so that the 32-bit programs compute at 64 bits too.
#pragma once

#include <cmath>
#include <cstdint>

namespace soafft::model {

struct SinCos {
    long double sin, cos;
};

// Series of a reduced angle |r| <= pi/4, in nested form:
// sin r = r(1 - r²/(2·3)(1 - r²/(4·5)(1 - ...))),
// cos r = 1 - r²/(1·2)(1 - r²/(3·4)(1 - ...)).
// Twelve levels leave out terms below r^25/25! (1e-27).
inline SinCos sinCosOfReduced(long double r) {
    const long double r2 = r * r;
    long double s = 1, c = 1;
    for (int k = 12; k >= 1; --k) {
        s = 1 - r2 / static_cast<long double>((2 * k) * (2 * k + 1)) * s;
        c = 1 - r2 / static_cast<long double>((2 * k - 1) * (2 * k)) * c;
    }
    return {r * s, c};
}

// sin and cos of q quarter turns plus r.
inline SinCos rotateByQuarters(SinCos v, std::int64_t q) {
    switch (((q % 4) + 4) % 4) {
    case 0: return v;
    case 1: return {v.cos, -v.sin};
    case 2: return {-v.sin, -v.cos};
    default: return {-v.cos, v.sin};
    }
}

// sin and cos of 2·pi·k/n, any k and n > 0: the quarter turn and the
// fraction within it are found in integers, then the fraction is taken from
// the nearer end of the quarter, so that the series sees at most pi/4.
inline SinCos sinCosOfTurns(std::uint64_t k, std::uint64_t n) {
    // pi/2 rounded to 64 bits.
    const long double halfPi = 0x3243f6a8885a308dp-61L;
    const std::uint64_t k4 = 4 * (k % n);
    const std::uint64_t q = k4 / n, m = k4 % n;  // angle = (q + m/n) quarter turns
    if (2 * m <= n) return rotateByQuarters(sinCosOfReduced(halfPi * m / n), q);
    const SinCos rest = sinCosOfReduced(halfPi * (n - m) / n);  // 1 - m/n quarter turns
    return rotateByQuarters({rest.cos, rest.sin}, q);
}

// sin and cos of an angle |a| < 2^20 with at most 50 significant bits (the
// radix-4 table's angles: a whole multiple of a single-precision step).
// pi/2 = C1 + C2 + C3 with C1 and C2 of 32 bits, so that q·C1 and q·C2 are
// exact and so is a - q·C1; the remainder is accurate to its last bits even
// where the angle lies close to a multiple of pi/2.
inline SinCos sinCosOf(long double a) {
    const long double c1 = 0x6487ed51p-30L, c2 = 0x85a308d3p-65L, c3 = 0x98cc51701b839a25p-132L;
    const long double halfPi = 0x3243f6a8885a308dp-61L;
    const auto q = static_cast<std::int64_t>(std::nearbyint(a / halfPi));
    const long double lq = static_cast<long double>(q);
    const long double r = ((a - lq * c1) - lq * c2) - lq * c3;
    return rotateByQuarters(sinCosOfReduced(r), q);
}

}  // namespace soafft::model
