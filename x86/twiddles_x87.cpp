// The radix-4 table from the x87 fsin and fcos (twiddles_x87.h).
#include "plugin/twiddles.h"
#include "x86/twiddles_x87.h"

namespace soafft {

// The table's one routine, which holds the whole fsin/fcos walk (the DLL
// image check looks for them there); the backends call it through a pointer.
[[gnu::noinline]] void buildRadix4TwiddlesX87(std::uint32_t n, float *twRe, float *twIm) {
    x87::buildRadix4Twiddles(n, twRe, twIm);
}

}  // namespace soafft
