// The two twiddle-table formats the networks read, both in bit-reversed order.
#pragma once

#include <cstdint>

#include "reorder/bit_reverse_copy.h"
#include "reorder/bit_reversed_index.h"

namespace soafft {

// Angle constant of the radix-4 table: the single-precision value -6.283184
// (bits 0xC0C90FD8), three units in the last place short of -2*pi. Every
// table angle is a multiple of it divided by n, so the table's values carry
// that offset from the exact twiddles.
inline constexpr float kRadix4AngleConstant = -6.283184f;

// Radix-2 table: positions n/2 .. n-1 hold W^k in natural order (the caller's
// fill); positions 0 .. n/2-1 receive the same values in bit-reversed order,
// moved by the entry's own bit-reversal copy.
void reorderRadix2Twiddles(std::uint32_t n, float *twRe, float *twIm, BitReverseCopyFn copy);

// Radix-4 table: n/4 triples (W^e, W^2e, W^3e) at positions 3t, 3t+1, 3t+2,
// e the bit reversal of t; positions from 3n/4 on are not touched.
using Radix4TableFn = void (*)(std::uint32_t n, float *twRe, float *twIm);

// The table from the sine and cosine in double (twiddles.cpp).
void buildRadix4Twiddles(std::uint32_t n, float *twRe, float *twIm);

// Triples firstTriple .. n/4-1 of the same table, from the sine and cosine in
// double (twiddles.cpp); the triples before them are not touched either.
void buildRadix4TwiddlesFrom(std::uint32_t firstTriple, std::uint32_t n, float *twRe,
                             float *twIm);

// The runners' preparation of the radix-4 table: the same table in
// positions 0 .. 3n/4-1, taken from a per-process cache where the table is
// a function of n alone (radix4_table_cache.h), built otherwise.
void prepareRadix4Twiddles(std::uint32_t n, float *twRe, float *twIm);
// Whether prepareRadix4Twiddles copies from the store under the calling
// thread's control state.
bool radix4TableIsStored();

// The table from the x87 fsin and fcos (x86/twiddles_x87.h), which the 32-bit
// build keeps: its C library's double sine and cosine are other
// implementations than the one whose table was checked against fsin and
// fcos, and fsin and fcos depend on the x87 rounding control alone. Its
// backends build it on every call.
void buildRadix4TwiddlesX87(std::uint32_t n, float *twRe, float *twIm);
// The radix-4 table with the given cosine and sine of a long double angle.
// n is a power of two, so the step K/n is exact in single precision, and
// e*step, its double and its triple are exact in double (at most 50
// significant bits). Each value is rounded to single once, when stored.
// Triples firstTriple .. n/4-1 are written, the others left alone.
template <class Cosine, class Sine>
void fillRadix4Twiddles(std::uint32_t n, float *twRe, float *twIm, Cosine cosine, Sine sine,
                        std::uint32_t firstTriple = 0) {
    const std::uint32_t triples = n / 4;
    if (firstTriple >= triples) return;
    const float step = kRadix4AngleConstant / static_cast<float>(n);
    const std::uint32_t top = n / 8;  // highest bit of the reversed index
    std::uint32_t e = 0;  // the bit reversal of firstTriple
    for (std::uint32_t bit = 1, mirror = top; bit < triples; bit <<= 1, mirror >>= 1)
        if (firstTriple & bit) e |= mirror;
    for (std::uint32_t t = firstTriple; t < triples; ++t) {
        const double theta = static_cast<double>(e) * static_cast<double>(step);
        const long double angles[3] = {theta, theta + theta, theta * 3.0};
        for (int m = 0; m < 3; ++m) {
            twRe[3 * t + m] = static_cast<float>(cosine(angles[m]));
            twIm[3 * t + m] = static_cast<float>(sine(angles[m]));
        }
        e = nextBitReversed(e, top);
    }
}

}  // namespace soafft
