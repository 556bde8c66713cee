// Small four-lane helpers shared by the SSE networks. Every operation is a
// single SSE instruction per lane group, rounded to single; nothing here is
// fused or reassociated.
#pragma once

#include <xmmintrin.h>

#include "dispatch/isa.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace sse {

// Four complex numbers in split form: one vector of real parts, one of
// imaginary parts.
struct Complex4 {
    __m128 re, im;
};

// d·w lane by lane as (dr·wr − di·wi, dr·wi + di·wr): each product is
// rounded on its own before the difference or sum is formed.
inline Complex4 mulComplex(Complex4 d, Complex4 w) {
    return {_mm_sub_ps(_mm_mul_ps(d.re, w.re), _mm_mul_ps(d.im, w.im)),
            _mm_add_ps(_mm_mul_ps(d.re, w.im), _mm_mul_ps(d.im, w.re))};
}

// One float copied to all four lanes (movss, then shufps).
inline __m128 broadcast(const float *p) {
    const __m128 v = _mm_load_ss(p);
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
}

}  // namespace sse
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
