// The six radix-4 networks put together from one instruction set's
// ingredients (radix4_kernels_of_isa.h names them for the compilation's
// instruction set; plugin/backend_of_isa.h puts the result in its backend).
//  - SSE: a packed-double first pass as wide as DoubleLanes, then the
//    vector passes in the widest float lanes (SseLanes, difRadix4Sse;
//    the 32-bit build chooses between the packed-double and an x87 first
//    pass at each call, radix4_sse_network_choice.h); with 64-byte
//    registers the packed-double network keeps its first three passes in
//    registers (Leaf64Avx512);
//  - 3DNow! and extended 3DNow!: vector passes as wide as PairLanes, after a
//    leaf that keeps the first passes in registers: WideLeaf where the
//    vector is large enough for it, PairLeaf16 below.
#pragma once

#include <cstdint>

#include "dispatch/inline_internal_calls.h"
#include "dispatch/isa.h"
#include "kernels/radix4_first_pass_double.h"
#include "kernels/radix4_first_pass_pairs.h"
#include "kernels/networks.h"
#include "kernels/radix4_pair_leaf16.h"
#include "kernels/radix4_passes.h"
#include "kernels/radix4_sse_leaf16.h"
#include "kernels/lanes.h"
#include "simd/cache_control.h"
#if defined(__AVX512F__)
#include "kernels/radix4_pair_leaf64_avx512.h"
#endif
#if defined(__AVX512F__) && defined(__x86_64__)
#include "kernels/radix4_chunk_lanes_avx512.h"
#endif

namespace soafft {
inline namespace SOAFFT_ISA_NS {

// The SSE network with the given first pass, its vector passes in the
// widest float lanes: the pass of quarter-span 4 in the leaf when they are
// wider than its quarters (radix4_sse_leaf16.h).
template <class FirstPass, class Prefetch, Registers R = Registers::all>
void difRadix4Sse(std::uint32_t n, float *re, float *im, const float *twRe, const float *twIm) {
    using Lanes = SseLanes<kWidestFloatLanes, R>;
    if constexpr (Lanes::kFloats == 4)
        difRadix4<FirstPass, Lanes, Prefetch>(n, re, im, twRe, twIm);
    else
        difRadix4Leaf<radix4::SseLeaf16<FirstPass, Lanes>, Lanes, Prefetch>(n, re, im, twRe,
                                                                           twIm);
}

// The SSE network with the packed-double first pass over DoubleLanes. With
// 64-byte registers, where the radix-4 blocks hold 64 points, the first
// three passes stay in registers (the pair networks' leaf with the
// packed-double butterfly and the SSE networks' hints), but for the plain
// network scheduled for eight registers.
template <class DoubleLanes, Registers R = Registers::all>
struct SseNetworkPackedDouble {
    template <class Prefetch>
    static void run(std::uint32_t n, float *re, float *im, const float *twRe, const float *twIm) {
#if defined(__AVX512F__)
        // In eight registers the leaf's widened butterfly (sixteen double
        // vectors) spills: without hints the first pass alone and the
        // 16-point leaf (difRadix4Sse) run faster there; with hints the
        // leaf still does.
        if constexpr (DoubleLanes::kBlocks == 8 && (R == Registers::all || Prefetch::kHints)) {
            using Leaf = radix4::Leaf64Avx512<radix4::ButterflyWidened<DoubleLanes>,
                                              radix4::SseChunkHints, R>;
            const std::uint32_t radix4Block = (n & 0x55555555u) ? n : n / 2;
            if (radix4Block >= Leaf::kSpan)
                return difRadix4Leaf<Leaf, SseLanes<16, R>, Prefetch>(n, re, im, twRe, twIm);
        }
#endif
        difRadix4Sse<Radix4FirstPassPackedDouble<DoubleLanes>, Prefetch, R>(n, re, im, twRe,
                                                                            twIm);
    }
};

// (A plain trait: no library template is instantiated in an
// instruction-set compilation, dispatch/isa.h.)
template <class A, class B>
struct SameType {
    static constexpr bool value = false;
};
template <class A>
struct SameType<A, A> {
    static constexpr bool value = true;
};

template <class PairLanes, class DoubleLanes, template <class> class WideLeaf,
          Registers R = Registers::all>
struct Radix4Kernels {
    // The radix-4 passes cover blocks of n points, or of n/2 when log2 n is
    // odd; a leaf must fit in one.
    static std::uint32_t radix4Block(std::uint32_t n) { return (n & 0x55555555u) ? n : n / 2; }

    template <template <class, Registers> class SseNetwork, class Prefetch>
    SOAFFT_INLINE_INTERNAL_CALLS static void sse(std::uint32_t n, float *re, float *im, const float *twRe, const float *twIm) {
        SseNetwork<DoubleLanes, R>::template run<Prefetch>(n, re, im, twRe, twIm);
    }

    template <class Butterfly, class Prefetch>
    SOAFFT_INLINE_INTERNAL_CALLS static void pairs(std::uint32_t n, float *re, float *im, const float *twRe,
                      const float *twIm) {
        if (radix4Block(n) >= WideLeaf<Butterfly>::kSpan)
            difRadix4Leaf<WideLeaf<Butterfly>, PairLanes, Prefetch>(n, re, im, twRe, twIm);
        else
            difRadix4Leaf<radix4::PairLeaf16<Butterfly, R>, PairLanes, Prefetch>(n, re, im, twRe,
                                                                                  twIm);
    }

    // The six networks; Hints<C> issues the hints of cache control C in
    // the cache-control networks (CacheHints; the tests record instead), SseNetwork
    // the SSE networks over DoubleLanes, scheduled for registers R.
    template <template <CacheControl> class Hints = CacheHints,
              template <class, Registers> class SseNetwork = SseNetworkPackedDouble>
    static constexpr Radix4Networks networks() {
        using radix4::Butterfly3DN;
        using radix4::Butterfly3DNE;
        Radix4Networks set{.sse = sse<SseNetwork, NoPrefetch>,
                           .sseCacheCtl = sse<SseNetwork, Hints<kSSECacheCtl>>,
                           .pairs3DN = pairs<Butterfly3DN, NoPrefetch>,
                           .pairs3DNCacheCtl = pairs<Butterfly3DN, Hints<k3DNCacheCtl>>,
                           .pairs3DNE = pairs<Butterfly3DNE, NoPrefetch>,
                           .pairs3DNECacheCtl = pairs<Butterfly3DNE, Hints<k3DNECacheCtl>>,
                           .shape = {.firstPassDoubleBlocks = DoubleLanes::kBlocks,
                                     .pairFloats = PairLanes::kFloats,
                                     .pairLeafPoints = WideLeaf<Butterfly3DN>::kSpan}};
#if defined(__AVX512F__) && defined(__x86_64__)
        // With 32 registers of 16 floats, the plain networks' repetitions
        // take their copy along (radix4_chunk_lanes_avx512.h); the SSE
        // network's where its first pass is the packed-double one.
        if constexpr (R == Registers::all && PairLanes::kFloats == 16) {
            using radix4::repeatInChunkLanes;
            using OneTrip = radix4::ChunkLanes<Butterfly3DN, PairLanes>;
            set.shape.oneTripFrom = OneTrip::kSmallest;
            set.shape.oneTripTo = OneTrip::kLargest;
            set.pairs3DNRepeats = repeatInChunkLanes<Butterfly3DN, PairLanes>;
            set.pairs3DNERepeats = repeatInChunkLanes<Butterfly3DNE, PairLanes>;
            if constexpr (SameType<SseNetwork<DoubleLanes, R>, SseNetworkPackedDouble<DoubleLanes, R>>::value &&
                          DoubleLanes::kBlocks == 8)
                set.sseRepeats = repeatInChunkLanes<radix4::ButterflyWidened<DoubleLanes>,
                                                    SseLanes<16, R>>;
        }
#endif
        return set;
    }

};

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
