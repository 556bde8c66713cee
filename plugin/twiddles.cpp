#include "plugin/twiddles.h"

#include <cmath>

#if defined(__x86_64__)
#include "x86/control_state.h"
#include "plugin/radix4_table_cache.h"
#endif

namespace soafft {

void reorderRadix2Twiddles(std::uint32_t n, float *twRe, float *twIm, BitReverseCopyFn copy) {
    const std::uint32_t half = n / 2;
    copy(half, twRe + half, twIm + half, twRe, twIm);
}

void buildRadix4TwiddlesFrom(std::uint32_t firstTriple, std::uint32_t n, float *twRe,
                             float *twIm) {
    // Sine and cosine of the exact angle in double: accurate to well under
    // a unit of the double result, so the one rounding to single gives the
    // same table as extended precision (checked against a long double model,
    // and against fsin and fcos at every size up to 2^22), at a twelfth of
    // the cost.
    fillRadix4Twiddles(
        n, twRe, twIm, [](long double a) { return std::cos(static_cast<double>(a)); },
        [](long double a) { return std::sin(static_cast<double>(a)); }, firstTriple);
}

void buildRadix4Twiddles(std::uint32_t n, float *twRe, float *twIm) {
    buildRadix4TwiddlesFrom(0, n, twRe, twIm);
}

bool radix4TableIsStored() {
#if defined(__x86_64__)
    // The table is a function of n alone under the SSE control that the
    // library computes it with by default; under any other (another
    // rounding, flush to zero) the call builds its own, as it always did.
    return sseControlIsDefault();
#else
    // The store exists in the x86-64 build only (the 32-bit backends build
    // their x87 table on every call and do not come here).
    return false;
#endif
}

void prepareRadix4Twiddles(std::uint32_t n, float *twRe, float *twIm) {
#if defined(__x86_64__)
    if (radix4TableIsStored()) {
        radix4TableCache().copyTable(n, twRe, twIm);
        return;
    }
#endif
    buildRadix4Twiddles(n, twRe, twIm);
}

}  // namespace soafft
