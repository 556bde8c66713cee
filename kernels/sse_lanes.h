// Four single-precision lanes in 16-byte registers: the lane sets of the
// radix-4 networks' vector passes on SSE (see radix4_passes.h for what a
// lane set provides).
#pragma once

#include <emmintrin.h>
#include <xmmintrin.h>

#include "dispatch/isa.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

// The SSE network: aligned 16-byte moves, one cache hint per stream for
// every four floats (its step).
struct SseLanes {
    using V = __m128;
    static constexpr unsigned kFloats = 4;
    static constexpr unsigned kHintFloats = 4;

    static V load(const float *p) { return _mm_load_ps(p); }
    static void store(float *p, V v) { _mm_store_ps(p, v); }
    static V add(V a, V b) { return _mm_add_ps(a, b); }
    static V sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm_mul_ps(a, b); }
    // movss, then shufps with selector 0.
    static V broadcast(const float *p) {
        const V v = _mm_load_ss(p);
        return _mm_shuffle_ps(v, v, 0);
    }
};

// The 3DNow! networks on SSE2: two pairs per register. Their arrays need
// only float alignment, and they hint once per stream for every pair (their
// step). pfadd, pfsub, pfmul are the lane-wise operations; neg is the
// exclusive or with a sign mask that their schedules use for negation.
struct PairLanesSse2 {
    using V = __m128;
    static constexpr unsigned kFloats = 4;
    static constexpr unsigned kHintFloats = 2;

    static V load(const float *p) { return _mm_loadu_ps(p); }
    static void store(float *p, V v) { _mm_storeu_ps(p, v); }
    static V add(V a, V b) { return _mm_add_ps(a, b); }
    static V sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm_mul_ps(a, b); }
    static V neg(V a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
    static V broadcast(const float *p) { return _mm_set1_ps(*p); }
};

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
