// The four bit-reversal copies in MMX registers (see bit_reverse_copy_mmx.h).
// Compiled once: the 32-bit build's copies on every processor.
#include "reorder/bit_reverse_copy.h"
#include "reorder/bit_reverse_copy_mmx.h"

namespace soafft::x87mmx {

// Each entry fixes one CopyPolicy of mmx::copyBitReversed; count is a power of two, at least 8, as
// that loop requires.
void bitReverseCopy(std::uint32_t count, const float *srcRe, const float *srcIm, float *dstRe,
                    float *dstIm) {
    mmx::copyBitReversed<mmx::kPlain>(count, srcRe, srcIm, dstRe, dstIm);
}

// Prefetches each source stream 32 bytes ahead and writes the destination with movntq non-temporal
// stores.
void bitReverseCopy_SSECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm) {
    mmx::copyBitReversed<mmx::kSSECacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

// Ordinary stores, 32-byte prefetch, and the MMX state emptied on entry as well as on exit.
void bitReverseCopy_3DNCacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm) {
    mmx::copyBitReversed<mmx::k3DNCacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

// As the 3DNow! copy above, but prefetching 64 bytes ahead.
void bitReverseCopy_3DNECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                 float *dstRe, float *dstIm) {
    mmx::copyBitReversed<mmx::k3DNECacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

}  // namespace soafft::x87mmx
