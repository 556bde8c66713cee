// Bit-reversal copies: dst[rev(k)] = src[k] for both arrays of a split
// complex vector of `count` points (a power of two, at least 8).
#pragma once

#include <cstdint>

#include "dispatch/isa.h"


namespace soafft {

using BitReverseCopyFn = void (*)(std::uint32_t count, const float *srcRe, const float *srcIm,
                                  float *dstRe, float *dstIm);

// The four copies of one implementation. They move the data identically and
// differ only in how they treat the caches.
struct BitReverseCopies {
    // No prefetching, ordinary stores.
    BitReverseCopyFn plain;
    // Source prefetched 32 bytes ahead (prefetcht0), destination written with
    // non-temporal stores.
    BitReverseCopyFn sseCacheCtl;
    // Source prefetched 32 bytes ahead (prefetch hint for reading), ordinary stores.
    BitReverseCopyFn cacheCtl3DN;
    // As cacheCtl3DN, prefetching 64 bytes ahead.
    BitReverseCopyFn cacheCtl3DNE;
};

inline namespace SOAFFT_ISA_NS {
// The copies of a profile (plugin/profiles/<isa>.h): in 16-byte registers
// below 256 points (16 to 128 points whole in 64-byte registers with the
// AVX-512 profile) and in tiles of 16 x 16 points above
// (bit_reverse_copies_of.h; instantiated per instruction set by
// plugin/copies_of_isa.cpp).
template <class Profile>
void bitReverseCopy(std::uint32_t count, const float *srcRe, const float *srcIm, float *dstRe,
                    float *dstIm);
template <class Profile>
void bitReverseCopy_SSECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm);
template <class Profile>
void bitReverseCopy_3DNCacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                float *dstRe, float *dstIm);
template <class Profile>
void bitReverseCopy_3DNECacheCtl(std::uint32_t count, const float *srcRe, const float *srcIm,
                                 float *dstRe, float *dstIm);

// The four copies of the profile.
template <class Profile>
inline constexpr BitReverseCopies kBitReverseCopiesOf = {
    .plain = bitReverseCopy<Profile>,
    .sseCacheCtl = bitReverseCopy_SSECacheCtl<Profile>,
    .cacheCtl3DN = bitReverseCopy_3DNCacheCtl<Profile>,
    .cacheCtl3DNE = bitReverseCopy_3DNECacheCtl<Profile>,
};
}  // namespace SOAFFT_ISA_NS

}  // namespace soafft
