// The in-place decimation-in-frequency networks. Each takes the destination
// vector in bit-reversed order and leaves the forward transform in natural
// order; the twiddle table is only read.
#pragma once

#include <cstdint>

namespace soafft {

using NetworkFn = void (*)(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                           const float *twIm);

// Radix 2, four-lane single precision; reads the bit-reversed radix-2 table
// (positions 0 .. n/2-1). n >= 8, all four arrays 16-byte aligned.
void difRadix2_SSE(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                   const float *twIm);

// Radix 4 over the table of twiddle triples (positions 0 .. 3n/4-1); n >= 16.
// SSE: first pass in double, vector passes four lanes wide; dst 16-byte aligned.
void difRadix4_SSE(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                   const float *twIm);
void difRadix4_SSECacheCtl(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                           const float *twIm);
// Pair-operation networks (3DNow! and extended 3DNow! schedules); float alignment only.
void difRadix4_3DN(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                   const float *twIm);
void difRadix4_3DNCacheCtl(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                           const float *twIm);
void difRadix4_3DNE(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                    const float *twIm);
void difRadix4_3DNECacheCtl(std::uint32_t n, float *dstRe, float *dstIm, const float *twRe,
                            const float *twIm);

}  // namespace soafft
