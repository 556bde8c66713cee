// The butterfly forms of the radix-2 passes with span 4 and more, on
// vectors F: the network's (dif_radix2_sse.h) and its one-trip chunk lanes'
// (radix2_chunk_lanes_avx512.h), so that both do the same operations.
#pragma once

#include <cstddef>

#include "dispatch/isa.h"
#include "simd/vec.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace radix2 {

// The butterfly forms of the passes with span 4 and more, on vectors F.
// Each gives the new value of the b half from the old a and b; the a half
// always gets a + b.

// Twiddle 1.
template <class F>
struct UnitForm {
    Complex<F> operator()(Complex<F> a, Complex<F> b) const { return sub(a, b); }
};

// Twiddle −i: (ai − bi, br − ar), no product.
template <class F>
struct MinusIForm {
    Complex<F> operator()(Complex<F> a, Complex<F> b) const {
        return {F::sub(a.im, b.im), F::sub(b.re, a.re)};
    }
};

// Twiddle c·(1 − i): ((dr + di)·c, (di − dr)·c), the sum rounded before the product.
template <class F>
struct EighthForm {
    typename F::V c;
    Complex<F> operator()(Complex<F> a, Complex<F> b) const {
        const auto dr = F::sub(a.re, b.re), di = F::sub(a.im, b.im);
        return {F::mul(F::add(dr, di), c), F::mul(F::sub(di, dr), c)};
    }
};

// Twiddle c·(−1 − i): with u = br − ar and v = bi − ai, ((u − v)·c, (u + v)·c).
template <class F>
struct ThreeEighthsForm {
    typename F::V c;
    Complex<F> operator()(Complex<F> a, Complex<F> b) const {
        const auto u = F::sub(b.re, a.re), v = F::sub(b.im, a.im);
        return {F::mul(F::sub(u, v), c), F::mul(F::add(u, v), c)};
    }
};

// Any other twiddle: w, in practice T[q] in every lane.
template <class F>
struct GeneralForm {
    Complex<F> w;
    Complex<F> operator()(Complex<F> a, Complex<F> b) const { return mulComplex(sub(a, b), w); }
};

template <class F>
inline GeneralForm<F> generalForm(const float *twRe, const float *twIm, std::size_t q) {
    return {{F::broadcast(twRe + q), F::broadcast(twIm + q)}};
}

}  // namespace radix2
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
