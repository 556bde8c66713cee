#include "plugin/twiddles.h"

#include <cmath>

namespace soafft {

void reorderRadix2Twiddles(std::uint32_t n, float *twRe, float *twIm, BitReverseCopyFn copy) {
    const std::uint32_t half = n / 2;
    copy(half, twRe + half, twIm + half, twRe, twIm);
}

void buildRadix4Twiddles(std::uint32_t n, float *twRe, float *twIm) {
    const std::uint32_t triples = n / 4;
    if (triples == 0) return;
    // n is a power of two, so the step K/n is exact in single precision and
    // e*step, its double and its triple are exact in double (at most 50
    // significant bits). Each sine and cosine is evaluated in long double and
    // rounded to single once, when stored.
    const float step = kRadix4AngleConstant / static_cast<float>(n);
    const std::uint32_t top = n / 8;  // highest bit of the reversed index
    std::uint32_t e = 0;
    for (std::uint32_t t = 0; t < triples; ++t) {
        const double theta = static_cast<double>(e) * static_cast<double>(step);
        const double angles[3] = {theta, theta + theta, theta * 3.0};
        for (int m = 0; m < 3; ++m) {
            const long double a = angles[m];
            twRe[3 * t + m] = static_cast<float>(std::cos(a));
            twIm[3 * t + m] = static_cast<float>(std::sin(a));
        }
        // Next bit-reversed index: add one at the top bit, carrying downwards.
        std::uint32_t c = top;
        e ^= c;
        while (c > e) {
            c >>= 1;
            e ^= c;
        }
    }
}

}  // namespace soafft
