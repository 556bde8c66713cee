// The pair operations of the 3DNow! and extended 3DNow! networks, performed
// with SSE2 on packs of several pairs at once. A pair is two floats
// <lower, upper>; every pair of a pack goes through exactly the operation
// the 3DNow! instruction applies to one pair (same operands, same order of
// the single-precision rounding), so a pack of k pairs is k independent
// 3DNow! registers. No MMX or x87 instruction is used, so there is no
// multimedia state to leave with femms.
//
// PairsSse2 holds two pairs in one __m128, pair m in lanes m (lower float)
// and m + 2 (upper float). With that layout the pair shuffles of the first
// passes are single SSE shuffles. Wider packs (AVX2, AVX-512) are further
// structs with the same members.
#pragma once

#include <emmintrin.h>
#include <xmmintrin.h>

namespace soafft {

struct PairsSse2 {
    using V = __m128;
    static constexpr unsigned kPairs = 2;

    // --- Lane-wise arithmetic (pfadd, pfsub, pfmul): each float rounded. ---
    static V pfadd(V a, V b) { return _mm_add_ps(a, b); }
    static V pfsub(V a, V b) { return _mm_sub_ps(a, b); }
    static V pfmul(V a, V b) { return _mm_mul_ps(a, b); }

    // pfacc: <a.lower + a.upper, b.lower + b.upper>.
    static V pfacc(V a, V b) { return _mm_add_ps(lowers(a, b), uppers(a, b)); }

    // pfpnacc: <a.lower - a.upper, b.lower + b.upper>. The difference is a
    // true subtraction, not the addition of a negated value.
    static V pfpnacc(V a, V b) {
        const V lo = lowers(a, b), hi = uppers(a, b);
        return _mm_shuffle_ps(_mm_sub_ps(lo, hi), _mm_add_ps(lo, hi), _MM_SHUFFLE(3, 2, 1, 0));
    }

    // pswapd: <a.upper, a.lower>.
    static V pswapd(V a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 3, 2)); }

    // pxor with upperSignMask (lower +0.0, upper -0.0): negates the upper float.
    static V xorUpperSign(V a) { return _mm_xor_ps(a, upperSignMask()); }
    static V upperSignMask() {
        return _mm_castsi128_ps(
            _mm_set_epi32(static_cast<int>(0x80000000u), static_cast<int>(0x80000000u), 0, 0));
    }

    // --- Regrouping of floats between pairs (the unpack moves). ---
    // <a.lower, b.lower>
    static V joinLowers(V a, V b) { return lowers(a, b); }
    // <a.upper, b.upper>
    static V joinUppers(V a, V b) { return uppers(a, b); }
    // <a.lower, b.upper>
    static V joinLowerUpper(V a, V b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 2, 1, 0)); }
    // <a.upper, b.lower>
    static V joinUpperLower(V a, V b) { return _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 3, 2)); }

    // --- Memory. Only float alignment is assumed anywhere. ---
    // <*p, *p> in every pair.
    static V broadcastPair(const float *p) {
        const V v = _mm_load_ss(p);
        return _mm_shuffle_ps(v, v, 0);
    }
    // Pair m is <p[m*stride], p[m*stride + 1]>: one 8-byte load per pair.
    static V loadPairs(const float *p, unsigned stride) {
        const V zero = _mm_setzero_ps();
        const V a = _mm_loadl_pi(zero, reinterpret_cast<const __m64 *>(p));
        const V b = _mm_loadl_pi(zero, reinterpret_cast<const __m64 *>(p + stride));
        return _mm_unpacklo_ps(a, b);
    }
    // Pair m is <lower[m*stride], upper[m*stride]>, built from single floats.
    static V pairOfFloats(const float *lower, const float *upper, unsigned stride) {
        return _mm_set_ps(upper[stride], upper[0], lower[stride], lower[0]);
    }
    // Groups of four floats p[4m .. 4m+3], one per pair m: `first` gets
    // <p[4m], p[4m+1]> and `second` <p[4m+2], p[4m+3]>.
    static void loadQuads(const float *p, V &first, V &second) {
        const V a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4);
        first = _mm_unpacklo_ps(a, b);
        second = _mm_unpackhi_ps(a, b);
    }
    // The inverse of loadQuads.
    static void storeQuads(float *p, V first, V second) {
        _mm_storeu_ps(p, _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(p + 4, _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    // 2 * kPairs consecutive floats, for passes whose operations are all
    // lane-wise and therefore indifferent to which lane holds which float.
    static V loadConsecutive(const float *p) { return _mm_loadu_ps(p); }
    static void storeConsecutive(float *p, V v) { _mm_storeu_ps(p, v); }

private:
    static V lowers(V a, V b) { return _mm_movelh_ps(a, b); }
    static V uppers(V a, V b) { return _mm_movehl_ps(b, a); }
};

// A pair pack seen as plain lanes, for the vector passes and the final
// radix-2 pass, which only use pfadd, pfsub, pfmul and broadcast pairs.
template <class Pairs>
struct PairLanes {
    using V = typename Pairs::V;
    static constexpr unsigned kFloats = 2 * Pairs::kPairs;
    // One cache hint per stream for every pair: the 3DNow! network's step.
    static constexpr unsigned kHintFloats = 2;

    static V load(const float *p) { return Pairs::loadConsecutive(p); }
    static void store(float *p, V v) { Pairs::storeConsecutive(p, v); }
    static V add(V a, V b) { return Pairs::pfadd(a, b); }
    static V sub(V a, V b) { return Pairs::pfsub(a, b); }
    static V mul(V a, V b) { return Pairs::pfmul(a, b); }
    static V broadcast(const float *p) { return Pairs::broadcastPair(p); }
};

}  // namespace soafft
