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
// the copy goes by blocks of R x C points with a buffer of its own between
// reading and writing (Carter and Gatlin's COBRA): k = (a: r bits, b, c:
// c bits) with R = 2^r, C = 2^c, and rev(k) = (rev_c(c), rev(b), rev_r(a)).
// The R source rows of a block, C contiguous points each, are transposed by
// 16 x 16 tiles into the buffer, buffer row rev_c(c) holding the points in
// the order rev_r(a); then each of the C buffer rows is written out as R
// contiguous destination points. Blocks go in the order of b, so that each
// source row is read on from where the last block left it. Still every
// source point is read once and every destination point written once.
//
// The buffer is on the stack: blocks of 64 x 64 points (16 KiB) up to
// kSmallestTallBlockCount, 128 x 64 (32 KiB) from there. Destination runs of
// 512 bytes instead of 256 pay off once the four arrays no longer fit the
// second-level cache; below that the smaller buffer leaves more of the
// first-level cache to the data in flight. Each array is copied whole before
// the other, so that half as many rows are in flight at a time. At 65536
// points both other shapes with a buffer within the stack's bound lost:
// 64 x 64 took the whole radix-4 and radix-2 entries 1.13 to 1.24 times as
// long, 256 x 32 (runs of 128 source bytes) 1.03 to 1.08 times, and 1.03 to
// 1.15 times at 2^18.
#pragma once

#include <cstdint>
#include <type_traits>

#include "dispatch/isa.h"
#include "reorder/bit_reversed_index.h"
#include "simd/cache_control.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace reorder {

inline constexpr std::uint32_t kTile = 16;
inline constexpr std::uint32_t kSmallestTiledCount = kTile * kTile;
inline constexpr std::uint8_t kReverse4[kTile] = {0, 8,  4, 12, 2, 10, 6, 14,
                                                  1, 9, 5, 13, 3, 11, 7, 15};

// The shapes of the blocked copy: RowBits source rows (destination run
// length) and ColBits source run length, both in bits, at least 4.
template <std::uint32_t RowBitsValue, std::uint32_t ColBitsValue>
struct BlockShape {
    static constexpr std::uint32_t kRowBits = RowBitsValue;
    static constexpr std::uint32_t kColBits = ColBitsValue;
    static constexpr std::uint32_t kRows = 1u << kRowBits;
    static constexpr std::uint32_t kCols = 1u << kColBits;
};
using SquareBlock = BlockShape<6, 6>;  // 16 KiB buffer
using TallBlock = BlockShape<7, 6>;    // 32 KiB buffer
inline constexpr std::uint32_t kSmallestBlockedCount = 1u << 13;
inline constexpr std::uint32_t kSmallestTallBlockCount = 1u << 16;

// The buffer is written with ordinary stores, whatever the destination gets;
// its source reads keep the control's prefetches.
template <CacheControl C>
inline constexpr CacheControl kIntoBuffer{C.prefetchBytes, false};

// Hints<C>: the copies' read hints (CacheHints, or a test's recording
// policy), as the networks take them.
// Transpose::tile<C, Hints>(src, srcStride, dst, dstStride) moves one 16 x 16 tile:
// source row rev4(x) (at src + rev4(x) * srcStride) becomes column x, and
// column c becomes the row at dst + rev4(c) * dstStride.
// Transpose::writeRow<C>(dst, row) writes 16 points of the 64-byte aligned
// buffer `row` to dst.

// Vectors from kSmallestTiledCount up to kSmallestBlockedCount: tile by tile,
// destination in order.
template <class Transpose, CacheControl C, template <CacheControl> class Hints = CacheHints>
void copyByTilesDirect(std::uint32_t m, const float *__restrict srcRe,
                       const float *__restrict srcIm, float *__restrict dstRe,
                       float *__restrict dstIm) {
    const std::uint32_t rowStride = m / kTile;
    const std::uint32_t middleBits = log2Of(m) - 8;
    for (std::uint32_t b = 0; b < (1u << middleBits); ++b) {
        const std::uint32_t dstOffset = kTile * b;
        const std::uint32_t srcOffset = kTile * reverseBits(b, middleBits);
        Transpose::template tile<C, Hints>(srcRe + srcOffset, rowStride, dstRe + dstOffset, rowStride);
        Transpose::template tile<C, Hints>(srcIm + srcOffset, rowStride, dstIm + dstOffset, rowStride);
    }
}

// One array of one block: source rows a at src + a * srcStride (from their
// block's first column on), destination rows at dst + z * dstStride.
template <class Transpose, CacheControl C, class Shape, template <CacheControl> class Hints = CacheHints,
          class Tile>
inline void copyBlock(const float *src, std::uint32_t srcStride, float *dst,
                      std::uint32_t dstStride, float *buffer, Tile tile) {
    // Tile (g, h): source rows a = rev_r(16g + x) = G rev4(x) + rev(g),
    // columns 16h .. 16h+15; column c = 16h + j lands in buffer row
    // rev_c(c) = H rev4(j) + rev(h), at positions 16g .. 16g+15, where
    // G = R/16 and H = C/16 are the counts of g and h.
    constexpr std::uint32_t kGroupBits = Shape::kRowBits - 4, kGroups = 1u << kGroupBits;
    constexpr std::uint32_t kChunkBits = Shape::kColBits - 4, kChunks = 1u << kChunkBits;
    for (std::uint32_t g = 0; g < kGroups; ++g) {
        const float *rows = src + reverseBits(g, kGroupBits) * srcStride;
        for (std::uint32_t h = 0; h < kChunks; ++h)
            tile(rows + kTile * h, kGroups * srcStride,
                 buffer + reverseBits(h, kChunkBits) * Shape::kRows + kTile * g,
                 kChunks * Shape::kRows);
    }
    for (std::uint32_t z = 0; z < Shape::kCols; ++z)
        for (std::uint32_t q = 0; q < Shape::kRows; q += kTile)
            Transpose::template writeRow<C>(dst + z * dstStride + q, buffer + z * Shape::kRows + q);
}

// Transposers that can read a source off a line in whole lines
// (Transpose::LineShift, tileFromLines).
template <class Transpose, class = void>
struct ReadsWholeLines : std::false_type {};
template <class Transpose>
struct ReadsWholeLines<Transpose, std::void_t<typename Transpose::LineShift>> : std::true_type {};

// Vectors of at least Shape::kRows * Shape::kCols points, block by block.
template <class Transpose, CacheControl C, class Shape, template <CacheControl> class Hints = CacheHints>
void copyByBlocks(std::uint32_t m, const float *__restrict srcRe, const float *__restrict srcIm,
                  float *__restrict dstRe, float *__restrict dstIm) {
    alignas(64) float buffer[Shape::kCols * Shape::kRows];
    const std::uint32_t srcStride = m >> Shape::kRowBits;
    const std::uint32_t dstStride = m >> Shape::kColBits;
    const std::uint32_t middleBits = log2Of(m) - Shape::kRowBits - Shape::kColBits;
    const float *const sources[2] = {srcRe, srcIm};
    float *const destinations[2] = {dstRe, dstIm};
    for (int part = 0; part < 2; ++part) {
        const float *src = sources[part];
        float *dst = destinations[part];
        const auto blocks = [&](auto tile) {
            for (std::uint32_t b = 0; b < (1u << middleBits); ++b) {
                const std::uint32_t srcOffset = Shape::kCols * b;
                const std::uint32_t dstOffset = Shape::kRows * reverseBits(b, middleBits);
                copyBlock<Transpose, C, Shape, Hints>(src + srcOffset, srcStride, dst + dstOffset,
                                                      dstStride, buffer, tile);
            }
        };
        const auto lead = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(src) % 64 /
                                                     sizeof(float));
        if constexpr (ReadsWholeLines<Transpose>::value) {
            if (lead != 0 && reinterpret_cast<std::uintptr_t>(src) % sizeof(float) == 0) {
                const typename Transpose::LineShift shift(lead);
                blocks([&](const float *rows, std::uint32_t stride, float *out, std::uint32_t outStride) {
                    Transpose::template tileFromLines<kIntoBuffer<C>, Hints>(rows, stride, out,
                                                                             outStride, shift);
                });
                continue;
            }
        }
        blocks([](const float *rows, std::uint32_t stride, float *out, std::uint32_t outStride) {
            Transpose::template tile<kIntoBuffer<C>, Hints>(rows, stride, out, outStride);
        });
    }
}

// m is a power of two, at least kSmallestTiledCount. A call of its own from
// the copy: inlined there, it would push the tiles' transposes out of line.
template <class Transpose, CacheControl C, template <CacheControl> class Hints = CacheHints>
[[gnu::noinline]] void copyByTiles(std::uint32_t m, const float *srcRe, const float *srcIm,
                                   float *dstRe, float *dstIm) {
    static_assert(SquareBlock::kRows * SquareBlock::kCols <= kSmallestBlockedCount);
    static_assert(TallBlock::kRows * TallBlock::kCols <= kSmallestTallBlockCount);
    if (m < kSmallestBlockedCount)
        copyByTilesDirect<Transpose, C, Hints>(m, srcRe, srcIm, dstRe, dstIm);
    else if (m < kSmallestTallBlockCount)
        copyByBlocks<Transpose, C, SquareBlock, Hints>(m, srcRe, srcIm, dstRe, dstIm);
    else
        copyByBlocks<Transpose, C, TallBlock, Hints>(m, srcRe, srcIm, dstRe, dstIm);
}

}  // namespace reorder
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
