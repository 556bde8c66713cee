// The in-place decimation-in-frequency networks. Each takes the destination
// vector in bit-reversed order and leaves the forward transform in natural
// order; the twiddle table is only read.
#pragma once

#include <cstdint>

#include "dispatch/isa.h"

namespace soafft {

using NetworkFn = void (*)(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                           const float *twIm);

// The six radix-4 networks over the table of twiddle triples (positions
// 0 .. 3n/4-1); n >= 16.
struct Radix4Networks {
    // SSE: first pass at 53 bits (packed double; in the 32-bit build x87
    // arithmetic when the caller's control state would make them differ),
    // vector passes in the widest float vectors; dst 16-byte aligned. The cache-control
    // network hints 32 bytes ahead.
    NetworkFn sse, sseCacheCtl;
    // Pair-operation networks (3DNow! and extended 3DNow! schedules); float
    // alignment only. Their cache-control networks hint 32 and 64 bytes ahead.
    NetworkFn pairs3DN, pairs3DNCacheCtl, pairs3DNE, pairs3DNECacheCtl;
};

inline namespace SOAFFT_ISA_NS {
// Radix 2, four-lane single precision (dif_radix2_sse.cpp); reads the
// bit-reversed radix-2 table (positions 0 .. n/2-1). n >= 8, all four arrays
// 16-byte aligned.
void difRadix2_SSE(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                   const float *twIm);
}  // namespace SOAFFT_ISA_NS

}  // namespace soafft
