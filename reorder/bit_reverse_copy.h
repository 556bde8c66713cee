// Bit-reversal copies: dst[rev(k)] = src[k] for both arrays of a split
// complex vector of `count` points (a power of two, at least 8).
#pragma once

#include <cstdint>

namespace soafft {

using BitReverseCopyFn = void (*)(std::uint32_t count, const float *srcRe, const float *srcIm,
                                  float *dstRe, float *dstIm);

// No prefetching, ordinary stores.
void bitReverseCopy(std::uint32_t count, const float *srcRe, const float *srcIm, float *dstRe,
                    float *dstIm);
// Source prefetched 32 bytes ahead (prefetcht0), destination written with
// non-temporal stores.
void bitReverseCopy_SSECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm);
// Source prefetched 32 bytes ahead (prefetch hint for reading), ordinary stores.
void bitReverseCopy_3DNCacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm);
// As the 3DN variant, prefetching 64 bytes ahead.
void bitReverseCopy_3DNECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                 float *dstRe, float *dstIm);

}  // namespace soafft
