// The SIMD vocabulary of every kernel: vectors of W floats (FloatVec<W>) and
// of B doubles in blocks (DoubleLanes<B>), one specialisation per width in
// the header of the instruction set that provides it (sse2.h: 4 floats, 2
// doubles; avx2.h: 8 and 4; avx512.h: 16 and 8). baseline.h includes the
// 16-byte ones every compilation has, each set's profile
// (plugin/profiles/<isa>.h) the wider ones it uses. Every arithmetic
// operation works lane by lane, one IEEE rounding per lane, exactly as the
// scalar operation on that lane would; nothing here is fused or
// reassociated.
//
// A FloatVec<W> provides V and
//   loadAligned, loadUnaligned, storeAligned, storeUnaligned, stream
//   (a non-temporal store, aligned to the vector's width),
//   add, sub, mul, neg (exclusive or with the sign bit), broadcast(p);
// within each 16-byte group g (floats 4g .. 4g+3):
//   unpackLo/unpackHi(a, b)  floats 0, 1 (2, 3) of a and b interleaved,
//   joinLo/joinHi(a, b)      the low (high) 8-byte halves of a and b joined,
//   evens/odds(a, b)         floats 0, 2 (1, 3) of a, then of b;
// across the groups:
//   loadEachTwice(p)         lanes 2k and 2k + 1 hold p[k] (W/2 floats read),
//   perGroup<S>(p)           every lane of group g holds p[S g] (floats
//                            0, S, .. S (W/4 - 1) read, nothing beyond),
//   fromGroups(lo, hi)       (W = 8 only) group 0 from the 16-byte lo,
//                            group 1 from hi,
//   unzipGroups(a, b, lo, hi)  the even-numbered groups of (a, b) in lo, the
//                            odd-numbered ones in hi, in order,
//   zipGroups(lo, hi, a, b)  the inverse,
//   lowHalves(a, b), highHalves(a, b)  (W = 16 only) the lower 32 bytes of
//                            a then those of b; the upper ones,
//   group<G>(v)              (W = 16 only) 16-byte group G as a FloatVec<4>.
// For W = 4 the moves across groups are no-ops, so code written for any W
// reads as the 16-byte code.
#pragma once

#include "dispatch/isa.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

template <unsigned W>
struct FloatVec;

template <unsigned B>
struct DoubleLanes;

// The 4 x 4 floats of each 16-byte group transposed across v[0..3]: float j
// of group g of v[q] becomes float q of group g of v[j].
template <unsigned W>
inline void transposeInGroups(typename FloatVec<W>::V (&v)[4]) {
    using F = FloatVec<W>;
    using V = typename F::V;
    const V t0 = F::unpackLo(v[0], v[1]), t1 = F::unpackHi(v[0], v[1]);
    const V t2 = F::unpackLo(v[2], v[3]), t3 = F::unpackHi(v[2], v[3]);
    v[0] = F::joinLo(t0, t2);
    v[1] = F::joinHi(t0, t2);
    v[2] = F::joinLo(t1, t3);
    v[3] = F::joinHi(t1, t3);
}

// Four vectors loaded one after the other hold W/4 runs of 16 floats, each
// run four 16-byte quarters. gatherQuarters makes v[q] hold quarter q of
// every run, group g from run g; scatterQuarters undoes it. Nothing is
// computed, only moved.
template <unsigned W>
inline void gatherQuarters(typename FloatVec<W>::V (&v)[4]) {
    using F = FloatVec<W>;
    using V = typename F::V;
    if constexpr (W == 8) {
        // Groups: v0 = (r0q0, r0q1), v1 = (r0q2, r0q3), v2 = (r1q0, r1q1), ...
        V a[4];
        F::unzipGroups(v[0], v[2], a[0], a[1]);
        F::unzipGroups(v[1], v[3], a[2], a[3]);
        for (int q = 0; q < 4; ++q) v[q] = a[q];
    } else if constexpr (W == 16) {
        // v[r] group q is run r quarter q: a 4 x 4 transposition of groups.
        V e01, o01, e23, o23;
        F::unzipGroups(v[0], v[1], e01, o01);
        F::unzipGroups(v[2], v[3], e23, o23);
        F::unzipGroups(e01, e23, v[0], v[2]);
        F::unzipGroups(o01, o23, v[1], v[3]);
    }
}

template <unsigned W>
inline void scatterQuarters(typename FloatVec<W>::V (&v)[4]) {
    using F = FloatVec<W>;
    using V = typename F::V;
    if constexpr (W == 8) {
        V a[4];
        F::zipGroups(v[0], v[1], a[0], a[2]);
        F::zipGroups(v[2], v[3], a[1], a[3]);
        for (int q = 0; q < 4; ++q) v[q] = a[q];
    } else if constexpr (W == 16) {
        V e01, o01, e23, o23;
        F::zipGroups(v[0], v[2], e01, e23);
        F::zipGroups(v[1], v[3], o01, o23);
        F::zipGroups(e01, o01, v[0], v[1]);
        F::zipGroups(e23, o23, v[2], v[3]);
    }
}

// Complex numbers in split form, one per lane: a vector of real parts and
// one of imaginary parts.
template <class F>
struct Complex {
    typename F::V re, im;
};

template <class F>
inline Complex<F> add(Complex<F> a, Complex<F> b) {
    return {F::add(a.re, b.re), F::add(a.im, b.im)};
}
template <class F>
inline Complex<F> sub(Complex<F> a, Complex<F> b) {
    return {F::sub(a.re, b.re), F::sub(a.im, b.im)};
}

// d·w lane by lane as (dr·wr − di·wi, dr·wi + di·wr): each product is
// rounded on its own before the difference or sum is formed.
template <class F>
inline Complex<F> mulComplex(Complex<F> d, Complex<F> w) {
    return {F::sub(F::mul(d.re, w.re), F::mul(d.im, w.im)),
            F::add(F::mul(d.re, w.im), F::mul(d.im, w.re))};
}

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
