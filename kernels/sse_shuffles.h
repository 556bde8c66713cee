// Shuffles of 16-byte registers shared by the radix-4 kernels of every
// instruction set: the 4 x 4 transposition and the gathering of one
// component from four consecutive twiddle triples.
#pragma once

#include <xmmintrin.h>

#include "dispatch/isa.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace radix4 {

// <a[I0], a[I1], b[I2], b[I3]>
template <int I0, int I1, int I2, int I3>
inline __m128 pick(__m128 a, __m128 b) {
    return _mm_shuffle_ps(a, b, _MM_SHUFFLE(I3, I2, I1, I0));
}

// Lane j of v[q] becomes lane q of v[j].
inline void transpose4(__m128 (&v)[4]) { _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]); }

// Component m of the four triples at p (12 floats, none read beyond):
// lane q of out[m] is p[3q + m].
inline void stride3(const float *p, __m128 (&out)[3]) {
    const __m128 x0 = _mm_loadu_ps(p), x1 = _mm_loadu_ps(p + 4), x2 = _mm_loadu_ps(p + 8);
    out[0] = pick<0, 3, 0, 2>(x0, pick<2, 2, 1, 1>(x1, x2));
    out[1] = pick<0, 2, 0, 2>(pick<1, 1, 0, 0>(x0, x1), pick<3, 3, 2, 2>(x1, x2));
    out[2] = pick<0, 2, 0, 3>(pick<2, 2, 1, 1>(x0, x1), x2);
}

}  // namespace radix4
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
