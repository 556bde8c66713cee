// Bit-reversal copy of large vectors in tiles of 16 x 16 points.
//
// Split an index k of B bits into its top four bits a, middle bits b and low
// four bits c; then rev(k) = (rev4(c), rev(b), rev4(a)). For one b, the 16
// source rows src[a*m/16 + 16b .. +15] hold exactly the points whose images
// are the 16 destination rows dst[rev4(c)*m/16 + 16 rev(b) .. +15]: a 16 x 16
// transposition with bit-reversed row and column order. Whole 64-byte rows
// are read and written, where a point-by-point scatter would touch a new
// cache line for every pair. Values are only moved, never computed on.
#pragma once

#include <cstdint>

#include "reorder/copy_policy.h"

namespace soafft::reorder {

inline constexpr std::uint32_t kTile = 16;
inline constexpr std::uint32_t kSmallestTiledCount = kTile * kTile;
inline constexpr std::uint8_t kReverse4[kTile] = {0, 8,  4, 12, 2, 10, 6, 14,
                                                  1, 9, 5, 13, 3, 11, 7, 15};

inline std::uint32_t reverseBits(std::uint32_t value, std::uint32_t bits) {
    std::uint32_t out = 0;
    for (std::uint32_t i = 0; i < bits; ++i, value >>= 1) out = (out << 1) | (value & 1u);
    return out;
}

// Writes one 64-byte destination row around the caches: 16-byte streaming
// stores where the row is so aligned, otherwise eight 8-byte ones; either
// way the line is filled at once and leaves as one write.
inline void streamRow(float *dst, const float *row) {
    if ((reinterpret_cast<std::uintptr_t>(dst) & 15) == 0) {
        for (int q = 0; q < 4; ++q) _mm_stream_ps(dst + 4 * q, _mm_load_ps(row + 4 * q));
    } else {
        for (int q = 0; q < 8; ++q)
            _mm_stream_si64(reinterpret_cast<long long *>(dst + 2 * q),
                            *reinterpret_cast<const long long *>(row + 2 * q));
    }
}

// Walks the tiles, destination in order; Transpose::tile<P>(src, dst, stride)
// moves one array of one tile. m is a power of two, at least 256.
template <class Transpose, CachePolicy P>
void copyByTiles(std::uint32_t m, const float *__restrict srcRe, const float *__restrict srcIm,
                 float *__restrict dstRe, float *__restrict dstIm) {
    const std::uint32_t rowStride = m / kTile;
    std::uint32_t middleBits = 0;
    while ((kSmallestTiledCount << middleBits) < m) ++middleBits;
    for (std::uint32_t b = 0; b < (1u << middleBits); ++b) {
        const std::uint32_t dstOffset = kTile * b;
        const std::uint32_t srcOffset = kTile * reverseBits(b, middleBits);
        Transpose::template tile<P>(srcRe + srcOffset, dstRe + dstOffset, rowStride);
        Transpose::template tile<P>(srcIm + srcOffset, dstIm + dstOffset, rowStride);
    }
}

// The tiled copy for each instruction set, one translation unit each.
template <CachePolicy P>
void copyByTiles_SSE2(std::uint32_t m, const float *srcRe, const float *srcIm, float *dstRe,
                      float *dstIm);
template <CachePolicy P>
void copyByTiles_AVX512(std::uint32_t m, const float *srcRe, const float *srcIm, float *dstRe,
                        float *dstIm);

}  // namespace soafft::reorder
