// The twiddle preparation of the 32-bit build: the radix-4 table from the x87
// fsin and fcos (twiddles_x87.h), built on every call; the radix-2
// rearrangement is the copy's.
#include "plugin/twiddles.h"
#include "plugin/twiddles_x87.h"

namespace soafft {

void reorderRadix2Twiddles(std::uint32_t n, float *twRe, float *twIm, BitReverseCopyFn copy) {
    const std::uint32_t half = n / 2;
    copy(half, twRe + half, twIm + half, twRe, twIm);
}

// Not inlined into its caller below: the table's one routine holds the whole
// fsin/fcos walk, as the DLL image check expects.
[[gnu::noinline]] void buildRadix4Twiddles(std::uint32_t n, float *twRe, float *twIm) {
    x87::buildRadix4Twiddles(n, twRe, twIm);
}

// The x87 results depend on the caller's control word, so every call builds
// its table.
void prepareRadix4Twiddles(std::uint32_t n, float *twRe, float *twIm) {
    buildRadix4Twiddles(n, twRe, twIm);
}

}  // namespace soafft
