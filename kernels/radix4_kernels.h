// The six radix-4 networks put together from one instruction set's
// ingredients, which its profile names (plugin/profiles/<isa>.h: lanes,
// pair leaf, the SSE networks' wide leaf; plugin/backend_of_isa.h puts the
// result in its backends).
//  - SSE: a packed-double first pass as wide as the profile's double
//    blocks, then the vector passes in its float lanes (SseLanes,
//    difRadix4Sse; the 32-bit build chooses between the packed-double and
//    an x87 first pass at each call, x86/radix4_sse_network_choice.h);
//    where the profile has a wide SSE leaf (64-byte registers) the
//    packed-double network keeps its first three passes in registers; at
//    32 points, where it has 32-byte registers, the plain network runs whole
//    in them (SseNetwork32);
//  - 3DNow! and extended 3DNow!: vector passes as wide as PairLanes, after a
//    leaf that keeps the first passes in registers: the profile's pair leaf
//    where the vector is large enough for it, PairLeaf16 below; at 32
//    points, where the profile has 32-byte registers, the whole network in
//    them (PairNetwork32).
#pragma once

#include <cstdint>
#include <type_traits>

#include "dispatch/inline_internal_calls.h"
#include "dispatch/isa.h"
#include "kernels/radix4_first_pass_double.h"
#include "kernels/radix4_first_pass_pairs.h"
#include "kernels/networks.h"
#include "kernels/radix4_pair_leaf16.h"
#include "kernels/radix4_network32.h"
#include "kernels/radix4_passes.h"
#include "kernels/radix4_sse_leaf16.h"
#include "kernels/lanes.h"
#include "simd/cache_control.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

// Whether a profile's networks run 32 points whole in 32-byte registers
// (radix4_network32.h): where it has them, and all the registers of 64-bit
// mode (32-bit builds compose their backends from the eight-register
// schedules).
template <class Profile, Registers R>
inline constexpr bool kWholeAt32 =
#if defined(__x86_64__)
    Profile::kFloatLanes >= 8 && R == Registers::all;
#else
    false;
#endif

// The SSE network with the given first pass, its vector passes W floats
// wide: the pass of quarter-span 4 in the leaf when they are wider than its
// quarters (radix4_sse_leaf16.h).
template <unsigned W, class FirstPass, class Prefetch, Registers R = Registers::all>
void difRadix4Sse(std::uint32_t n, float *re, float *im, const float *twRe, const float *twIm) {
    using Lanes = SseLanes<W, R>;
    if constexpr (Lanes::kFloats == 4)
        difRadix4<FirstPass, Lanes, Prefetch>(n, re, im, twRe, twIm);
    else
        difRadix4Leaf<radix4::SseLeaf16<FirstPass, Lanes>, Lanes, Prefetch>(n, re, im, twRe,
                                                                           twIm);
}

// The SSE network with the packed-double first pass over the profile's
// double blocks. Where the profile has a wide SSE leaf (64-byte registers,
// the radix-4 blocks holding 64 points) the first three passes stay in
// registers (the pair networks' leaf with the packed-double butterfly and
// the SSE networks' hints), but for the plain network scheduled for eight
// registers.
template <class Profile, Registers R = Registers::all>
struct SseNetworkPackedDouble {
    using DoubleLanesOf = DoubleLanes<Profile::kDoubleBlocks>;
    using WideLeaf = typename Profile::template SseLeaf<DoubleLanesOf, R>;

    template <class Prefetch>
    static void run(std::uint32_t n, float *re, float *im, const float *twRe, const float *twIm) {
        // At 32 points the plain network whole in 32-byte registers
        // (radix4_network32.h); its cache-control twin keeps the leaves'
        // hints.
        if constexpr (kWholeAt32<Profile, R> && !Prefetch::kHints) {
            if (n == radix4::kWholePoints)
                return radix4::SseNetwork32<DoubleLanesOf, R>::run(re, im, twRe, twIm);
        }
        // In eight registers the leaf's widened butterfly (sixteen double
        // vectors) spills: without hints the first pass alone and the
        // 16-point leaf (difRadix4Sse) run faster there; with hints the
        // leaf still does.
        if constexpr (!std::is_void_v<WideLeaf> && (R == Registers::all || Prefetch::kHints)) {
            if (radix4::blockOfPasses(n) >= WideLeaf::kSpan)
                return difRadix4Leaf<WideLeaf, SseLanes<Profile::kFloatLanes, R>, Prefetch>(
                    n, re, im, twRe, twIm);
        }
        difRadix4Sse<Profile::kFloatLanes, Radix4FirstPassPackedDouble<DoubleLanesOf>, Prefetch,
                     R>(n, re, im, twRe, twIm);
    }
};

// The networks of one profile, scheduled for registers R: all that the
// instruction set has in 64-bit mode, or the eight of 32-bit mode.
template <class Profile, Registers R = Registers::all>
struct Radix4Kernels {
    using PairLanesOf = PairLanes<Profile::kFloatLanes, R>;
    template <class Butterfly>
    using WideLeaf = typename Profile::template PairLeaf<Butterfly, R>;

    template <template <class, Registers> class SseNetwork, class Prefetch>
    SOAFFT_INLINE_INTERNAL_CALLS static void sse(std::uint32_t n, float *re, float *im, const float *twRe, const float *twIm) {
        SseNetwork<Profile, R>::template run<Prefetch>(n, re, im, twRe, twIm);
    }

    template <class Butterfly, class Prefetch>
    SOAFFT_INLINE_INTERNAL_CALLS static void pairs(std::uint32_t n, float *re, float *im, const float *twRe,
                      const float *twIm) {
        if constexpr (kWholeAt32<Profile, R>) {
            if (n == radix4::kWholePoints)
                return radix4::PairNetwork32<Butterfly, PairLanesOf>::template run<Prefetch>(re, im, twRe, twIm);
        }
        if (radix4::blockOfPasses(n) >= WideLeaf<Butterfly>::kSpan)
            difRadix4Leaf<WideLeaf<Butterfly>, PairLanesOf, Prefetch>(n, re, im, twRe, twIm);
        else
            difRadix4Leaf<radix4::PairLeaf16<Butterfly, R>, PairLanesOf, Prefetch>(n, re, im, twRe,
                                                                                  twIm);
    }

    // The six networks; Hints<C> issues the hints of cache control C in
    // the cache-control networks (CacheHints; the tests record instead),
    // SseNetwork the SSE networks of the profile, scheduled for registers R.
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
                           .shape = {.firstPassDoubleBlocks = Profile::kDoubleBlocks,
                                     .pairFloats = PairLanesOf::kFloats,
                                     .pairLeafPoints = WideLeaf<Butterfly3DN>::kSpan,
                                     .wholeAt32 = kWholeAt32<Profile, R>}};
        // Where the profile has chunk lanes (32 registers of 16 floats), the
        // plain networks' repetitions take their copy along; the SSE
        // network's where its first pass is the packed-double one; the pair
        // networks' cache-control twins' with their hints (the SSE twin's
        // copy streams its stores, which the trip does not).
        if constexpr (R == Registers::all &&
                      !std::is_void_v<typename Profile::template ChunkLanes<Butterfly3DN, PairLanesOf>>) {
            using OneTrip = typename Profile::template ChunkLanes<Butterfly3DN, PairLanesOf>;
            set.shape.oneTripFrom = OneTrip::kSmallest;
            set.shape.oneTripTo = OneTrip::kLargest;
            set.shape.wholeFrom = OneTrip::kWholeFrom;
            set.shape.wholeTo = OneTrip::kWholeTo;
            set.shape.leafWholeFrom = OneTrip::kLeafWholeFrom;
            set.shape.leafWholeTo = OneTrip::kLeafWholeTo;
            set.shape.copyIntoNetworkAt = OneTrip::kCopyIntoNetworkAt;
            using OneTrip3DNE = typename Profile::template ChunkLanes<Butterfly3DNE, PairLanesOf>;
            set.pairs3DNRepeats = OneTrip::template repeat<NoPrefetch>;
            set.pairs3DNERepeats = OneTrip3DNE::template repeat<NoPrefetch>;
            set.pairs3DNCacheCtlRepeats = OneTrip::template repeat<Hints<k3DNCacheCtl>>;
            set.pairs3DNECacheCtlRepeats = OneTrip3DNE::template repeat<Hints<k3DNECacheCtl>>;
            if constexpr (std::is_same_v<SseNetwork<Profile, R>, SseNetworkPackedDouble<Profile, R>>)
                set.sseRepeats = Profile::template ChunkLanes<
                    radix4::ButterflyWidened<DoubleLanes<Profile::kDoubleBlocks>>,
                    SseLanes<Profile::kFloatLanes, R>>::template repeat<NoPrefetch>;
        }
        return set;
    }

};

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
