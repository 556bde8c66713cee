// The four bit-reversal copies of the 32-bit build (MMX; see
// bit_reverse_copy_mmx.h).
#include "reorder/bit_reverse_copy.h"
#include "reorder/bit_reverse_copy_mmx.h"

namespace soafft {

void bitReverseCopy(std::uint32_t count, const float *srcRe, const float *srcIm, float *dstRe,
                    float *dstIm) {
    reorder::mmx::copyBitReversed<reorder::mmx::kPlain>(count, srcRe, srcIm, dstRe, dstIm);
}

void bitReverseCopy_SSECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm) {
    reorder::mmx::copyBitReversed<reorder::mmx::kSSECacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

void bitReverseCopy_3DNCacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm) {
    reorder::mmx::copyBitReversed<reorder::mmx::k3DNCacheCtl>(count, srcRe, srcIm, dstRe, dstIm);
}

void bitReverseCopy_3DNECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                 float *dstRe, float *dstIm) {
    reorder::mmx::copyBitReversed<reorder::mmx::k3DNECacheCtl>(count, srcRe, srcIm, dstRe,
                                                               dstIm);
}

}  // namespace soafft
