// Bit-reversal copy of small vectors (16 to 128 points) in 64-byte
// registers, for the AVX-512 profile: each array is read whole into V
// registers, rearranged by lane permutations and written whole.
//
// With m = 16V points and k = 16q + l (l: the lane, q: the register),
// rev(k) = V rev4(l) + rev_V(q), so destination register q, lane l, takes
// source point V rev4(l) + rev_V(q). Each destination register draws from
// every source register: one two-register permutation per pair of source
// registers, the same lane indices for every pair, and blends between the
// pairs. Whole-vector moves replace the quad copy's four 8-byte stores per
// four points, and the network's next loads find whole stores to forward.
#pragma once

#include <cstdint>

#include "dispatch/isa.h"
#include "reorder/tile_copy.h"
#include "simd/avx512.h"
#include "simd/cache_control.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace reorder {

// V registers of 16 floats (1, 2, 4 or 8).
template <std::uint32_t V>
struct RegisterCopy {
    using F = FloatVec<16>;
    static_assert(V == 1 || V == 2 || V == 4 || V == 8);
    static constexpr std::uint32_t kBits = V == 1 ? 0 : V == 2 ? 1 : V == 4 ? 2 : 3;

    // Source point of destination register q, lane l.
    static constexpr std::uint32_t source(std::uint32_t q, std::uint32_t l) {
        return V * kReverse4[l] + reverseBits(q, kBits);
    }
    // Per destination register q: the index of each lane in a permutation
    // of a pair of source registers (the lower of the pair 0 .. 15, the
    // upper 16 .. 31), and the lanes that come from each pair p.
    struct Tables {
        alignas(64) std::int32_t index[V][16];
        F::Mask lanes[V][V / 2 + 1];
    };
    static constexpr Tables tables() {
        Tables t{};
        for (std::uint32_t q = 0; q < V; ++q)
            for (std::uint32_t l = 0; l < 16; ++l) {
                t.index[q][l] = static_cast<std::int32_t>(source(q, l) % 32);
                t.lanes[q][source(q, l) / 32] |= static_cast<F::Mask>(1u << l);
            }
        return t;
    }
    static constexpr Tables kTables = tables();

    template <CacheControl C, template <CacheControl> class Hints = CacheHints>
    static void copy(const float *src, float *dst) {
        F::V x[V];
        for (std::uint32_t s = 0; s < V; ++s) {
            Hints<C>::ahead(src + 16 * s);
            x[s] = F::loadUnaligned(src + 16 * s);
        }
        for (std::uint32_t q = 0; q < V; ++q) storeLine<C>(dst + 16 * q, destination(x, q));
    }

    // The same without stores, each source vector hinted by Prefetch (a
    // CacheHints policy, or NoPrefetch) as copy's Hints<C> does: out(q, y)
    // takes destination register q (for a network that goes on in
    // registers).
    template <class Prefetch, class Out>
    [[gnu::always_inline]] static void permuted(const float *src, Out out) {
        F::V x[V];
        for (std::uint32_t s = 0; s < V; ++s) {
            Prefetch::ahead(src + 16 * s);
            x[s] = F::loadUnaligned(src + 16 * s);
        }
        for (std::uint32_t q = 0; q < V; ++q) out(q, destination(x, q));
    }

private:
    // Destination register q from the source registers.
    [[gnu::always_inline]] static F::V destination(const F::V (&x)[V], std::uint32_t q) {
        const F::Index index = F::loadIndices(kTables.index[q]);
        if constexpr (V == 1) {
            return F::permute(index, x[0]);
        } else {
            F::V y = F::permute2(x[0], index, x[1]);
            for (std::uint32_t p = 1; p < V / 2; ++p)
                y = F::blend(kTables.lanes[q][p], y, F::permute2(x[2 * p], index, x[2 * p + 1]));
            return y;
        }
    }
};

// The copy of vectors of 16 to Largest points (at most 128, eight
// registers an array).
template <std::uint32_t Largest>
struct CopyInRegisters {
    static_assert(Largest == 16 || Largest == 32 || Largest == 64 || Largest == 128);
    static constexpr std::uint32_t kLargestCount = Largest;

    // m from 16 to Largest, a power of two.
    template <CacheControl C, template <CacheControl> class Hints = CacheHints>
    static void copy(std::uint32_t m, const float *srcRe, const float *srcIm, float *dstRe,
                     float *dstIm) {
        const auto both = [&](auto copyOne) {
            copyOne(srcRe, dstRe);
            copyOne(srcIm, dstIm);
        };
        switch (m) {
            case 16: return both(RegisterCopy<1>::template copy<C, Hints>);
            case 32: return both(RegisterCopy<Largest >= 32 ? 2 : 1>::template copy<C, Hints>);
            case 64: return both(RegisterCopy<Largest >= 64 ? 4 : 1>::template copy<C, Hints>);
            default: return both(RegisterCopy<Largest / 16>::template copy<C, Hints>);
        }
    }
};

}  // namespace reorder
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
