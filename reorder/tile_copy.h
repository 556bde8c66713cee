// Bit-reversal copy of large vectors in tiles of 16 x 16 points.
//
// Split an index k of B bits into its top four bits a, middle bits b and low
// four bits c; then rev(k) = (rev4(c), rev(b), rev4(a)). For one b, the 16
// source rows src[a*m/16 + 16b .. +15] hold exactly the points whose images
// are the 16 destination rows dst[rev4(c)*m/16 + 16 rev(b) .. +15]: a 16 x 16
// transposition with bit-reversed row and column order. Whole 64-byte rows
// are read and written, where a point-by-point scatter would touch a new
// cache line for every pair. Values are only moved, never computed on.
//
// From kSmallestBlockedCount points on, the rows of such a tile lie a
// multiple of 2 KiB apart and share a few cache sets: sixteen 64-byte stores
// into one set, tile after tile, run several times slower than a copy. There
// the copy goes by blocks of 128 x 64 points (kBlockRows x kBlockCols) with
// a buffer of its own between reading and writing (Carter and Gatlin's
// COBRA): k = (a: 7 bits, b, c: 6 bits) and rev(k) = (rev6(c), rev(b),
// rev7(a)). The 128 source rows of a block, 256 contiguous bytes each, are
// transposed by 16 x 16 tiles into the buffer, buffer row rev6(c) holding
// the points in the order rev7(a); then each of the 64 buffer rows is
// written out as 512 contiguous destination bytes. Blocks go in the order
// of b, so that each source row is read on from where the last block left
// it. Still every source point is read once and every destination point
// written once.
#pragma once

#include <cstdint>

#include "reorder/copy_policy.h"

namespace soafft::reorder {

inline constexpr std::uint32_t kTile = 16;
inline constexpr std::uint32_t kSmallestTiledCount = kTile * kTile;
inline constexpr std::uint8_t kReverse4[kTile] = {0, 8,  4, 12, 2, 10, 6, 14,
                                                  1, 9, 5, 13, 3, 11, 7, 15};

// The blocked copy: kBlockRows source rows of kBlockCols points, and a
// buffer of kBlockCols rows of kBlockRows points (32 KiB, on the stack).
inline constexpr std::uint32_t kBlockRowBits = 7;
inline constexpr std::uint32_t kBlockColBits = 6;
inline constexpr std::uint32_t kBlockRows = 1u << kBlockRowBits;
inline constexpr std::uint32_t kBlockCols = 1u << kBlockColBits;
inline constexpr std::uint32_t kSmallestBlockedCount = kBlockRows * kBlockCols;

inline std::uint32_t reverseBits(std::uint32_t value, std::uint32_t bits) {
    std::uint32_t out = 0;
    for (std::uint32_t i = 0; i < bits; ++i, value >>= 1) out = (out << 1) | (value & 1u);
    return out;
}

inline std::uint32_t log2Of(std::uint32_t powerOfTwo) {
    std::uint32_t bits = 0;
    while ((1u << bits) < powerOfTwo) ++bits;
    return bits;
}

// The buffer is written with ordinary stores, whatever the destination gets;
// its source reads keep the policy's prefetches.
template <CachePolicy P>
inline constexpr CachePolicy kIntoBuffer{P.prefetchBytes, false};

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

// Transpose::tile<P>(src, srcStride, dst, dstStride) moves one 16 x 16 tile:
// source row rev4(x) (at src + rev4(x) * srcStride) becomes column x, and
// column c becomes the row at dst + rev4(c) * dstStride.
// Transpose::writeRow<P>(dst, row) writes 16 points of the 64-byte aligned
// buffer `row` to dst.

// Vectors from kSmallestTiledCount up to kSmallestBlockedCount: tile by tile,
// destination in order.
template <class Transpose, CachePolicy P>
void copyByTilesDirect(std::uint32_t m, const float *__restrict srcRe,
                       const float *__restrict srcIm, float *__restrict dstRe,
                       float *__restrict dstIm) {
    const std::uint32_t rowStride = m / kTile;
    const std::uint32_t middleBits = log2Of(m) - 8;
    for (std::uint32_t b = 0; b < (1u << middleBits); ++b) {
        const std::uint32_t dstOffset = kTile * b;
        const std::uint32_t srcOffset = kTile * reverseBits(b, middleBits);
        Transpose::template tile<P>(srcRe + srcOffset, rowStride, dstRe + dstOffset, rowStride);
        Transpose::template tile<P>(srcIm + srcOffset, rowStride, dstIm + dstOffset, rowStride);
    }
}

// One array of one block: source rows a at src + a * srcStride (their
// columns b * kBlockCols onwards), destination rows at dst + z * dstStride.
template <class Transpose, CachePolicy P>
inline void copyBlock(const float *src, std::uint32_t srcStride, float *dst,
                      std::uint32_t dstStride, float *buffer) {
    // Tile (g, h): source rows a = rev7(16g + x) = 8 rev4(x) + rev3(g),
    // columns 16h .. 16h+15; column c = 16h + j lands in buffer row
    // rev6(c) = 4 rev4(j) + rev2(h), at positions 16g .. 16g+15.
    constexpr std::uint32_t kGroups = kBlockRows / kTile;  // 8: g has 3 bits
    constexpr std::uint32_t kChunks = kBlockCols / kTile;  // 4: h has 2 bits
    constexpr std::uint8_t kReverse3[kGroups] = {0, 4, 2, 6, 1, 5, 3, 7};
    constexpr std::uint8_t kReverse2[kChunks] = {0, 2, 1, 3};
    for (std::uint32_t g = 0; g < kGroups; ++g) {
        const float *rows = src + kReverse3[g] * srcStride;
        for (std::uint32_t h = 0; h < kChunks; ++h)
            Transpose::template tile<kIntoBuffer<P>>(rows + kTile * h, kGroups * srcStride,
                                                     buffer + kReverse2[h] * kBlockRows + kTile * g,
                                                     kChunks * kBlockRows);
    }
    for (std::uint32_t z = 0; z < kBlockCols; ++z)
        for (std::uint32_t q = 0; q < kBlockRows; q += kTile)
            Transpose::template writeRow<P>(dst + z * dstStride + q, buffer + z * kBlockRows + q);
}

// Vectors of kSmallestBlockedCount points and more, block by block.
template <class Transpose, CachePolicy P>
void copyByBlocks(std::uint32_t m, const float *__restrict srcRe, const float *__restrict srcIm,
                  float *__restrict dstRe, float *__restrict dstIm) {
    alignas(64) float buffer[kBlockCols * kBlockRows];
    const std::uint32_t srcStride = m >> kBlockRowBits;
    const std::uint32_t dstStride = m >> kBlockColBits;
    const std::uint32_t middleBits = log2Of(m) - kBlockRowBits - kBlockColBits;
    for (std::uint32_t b = 0; b < (1u << middleBits); ++b) {
        const std::uint32_t srcOffset = kBlockCols * b;
        const std::uint32_t dstOffset = kBlockRows * reverseBits(b, middleBits);
        copyBlock<Transpose, P>(srcRe + srcOffset, srcStride, dstRe + dstOffset, dstStride, buffer);
        copyBlock<Transpose, P>(srcIm + srcOffset, srcStride, dstIm + dstOffset, dstStride, buffer);
    }
}

// m is a power of two, at least kSmallestTiledCount.
template <class Transpose, CachePolicy P>
void copyByTiles(std::uint32_t m, const float *srcRe, const float *srcIm, float *dstRe,
                 float *dstIm) {
    if (m < kSmallestBlockedCount)
        copyByTilesDirect<Transpose, P>(m, srcRe, srcIm, dstRe, dstIm);
    else
        copyByBlocks<Transpose, P>(m, srcRe, srcIm, dstRe, dstIm);
}

// The tiled copy for each instruction set, one translation unit each.
template <CachePolicy P>
void copyByTiles_SSE2(std::uint32_t m, const float *srcRe, const float *srcIm, float *dstRe,
                      float *dstIm);
template <CachePolicy P>
void copyByTiles_AVX512(std::uint32_t m, const float *srcRe, const float *srcIm, float *dstRe,
                        float *dstIm);

}  // namespace soafft::reorder
