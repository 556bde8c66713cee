// Four single-precision lanes with aligned 16-byte moves: the lane set of the
// SSE radix-4 network's vector passes (see radix4_passes.h for the interface
// a lane set provides).
#pragma once

#include <xmmintrin.h>

namespace soafft {

struct SseLanes {
    using V = __m128;
    static constexpr unsigned kFloats = 4;
    // One cache hint per stream for every four floats: the network's step.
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

}  // namespace soafft
