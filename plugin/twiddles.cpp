#include "plugin/twiddles.h"

#include <cmath>

namespace soafft {

void reorderRadix2Twiddles(std::uint32_t n, float *twRe, float *twIm, BitReverseCopyFn copy) {
    const std::uint32_t half = n / 2;
    copy(half, twRe + half, twIm + half, twRe, twIm);
}

void buildRadix4Twiddles(std::uint32_t n, float *twRe, float *twIm) {
    // Sine and cosine evaluated in long double.
    fillRadix4Twiddles(
        n, twRe, twIm, [](long double a) { return std::cos(a); },
        [](long double a) { return std::sin(a); });
}

}  // namespace soafft
