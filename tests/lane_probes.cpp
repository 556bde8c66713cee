// The lane operations of one instruction set on arrays (see lane_probes.h);
// compiled once per instruction set.
#include "lane_probes.h"

#include "kernels/lanes.h"

namespace soafft::test {
inline namespace SOAFFT_ISA_NS {
namespace {

// W and B size every output layout in lane_probes.h; with W = 8, floatOps writes 13W + 4 = 108
// floats and moveOps 18W = 144.
constexpr unsigned W = kWidestFloatLanes, B = kWidestDoubleBlocks;
using F = FloatVec<W>;
using Quad = AlignedQuadLanes;
using Pairs = PairLanes<W>;
using DL = DoubleLanes<B>;

// Writes out in the header's order: add, sub, mul, neg and broadcast blocks of W floats, the 4W
// transposed floats from 5W, four quad floats at 9W, then 4W pair-lane floats from 9W + 4.
void floatOps(const float *a, const float *b, float *out) {
    const typename F::V x = F::loadUnaligned(a), y = F::loadUnaligned(b);
    F::storeUnaligned(out, F::add(x, y));
    F::storeUnaligned(out + W, F::sub(x, y));
    F::storeUnaligned(out + 2 * W, F::mul(x, y));
    F::storeUnaligned(out + 3 * W, F::neg(x));
    F::storeUnaligned(out + 4 * W, F::broadcast(a + 1));
    typename F::V v[4];
    for (unsigned q = 0; q < 4; ++q) v[q] = F::loadUnaligned(a + q * W);
    transposeInGroups<W>(v);
    for (unsigned q = 0; q < 4; ++q) F::storeUnaligned(out + 5 * W + q * W, v[q]);
    alignas(16) float quad[4];
    Quad::store(quad, Quad::load(a));  // a is 16-byte aligned
    // The quad lanes store into an aligned local buffer because out + 9W carries no alignment
    // guarantee here; the four floats are then copied out one by one.
    for (unsigned i = 0; i < 4; ++i) out[9 * W + i] = quad[i];
    // Pair loads start at a + 1, so the last vector (q = 3) ends at a + 4W, which is why a holds
    // 4W + 1 floats.
    for (unsigned q = 0; q < 4; ++q) Pairs::store(out + 9 * W + 4 + q * W, Pairs::load(a + 1 + q * W));
}

void moveOps(const float *a, float *out) {
    using V = typename F::V;
    const V x = F::loadUnaligned(a), y = F::loadUnaligned(a + W);
    V r[12] = {F::evens(x, y), F::odds(x, y), F::loadEachTwice(a), F::template perGroup<1>(a),
               F::template perGroup<2>(a), F::template perGroup<3>(a)};
    // unzipGroups and zipGroups fill r[6..9], so storing k = 0..9 gives out floats 0 to 10W - 1 in
    // the header's order.
    F::unzipGroups(x, y, r[6], r[7]);
    F::zipGroups(x, y, r[8], r[9]);
    for (unsigned k = 0; k < 10; ++k) F::storeUnaligned(out + k * W, r[k]);
    V v[4];
    for (unsigned q = 0; q < 4; ++q) v[q] = F::loadUnaligned(a + q * W);
    gatherQuarters<W>(v);
    for (unsigned q = 0; q < 4; ++q) F::storeUnaligned(out + (10 + q) * W, v[q]);
    // Runs on the already gathered vectors, so out from 14W should give back a unchanged.
    scatterQuarters<W>(v);
    for (unsigned q = 0; q < 4; ++q) F::storeUnaligned(out + (14 + q) * W, v[q]);
}

void doubleOps(const float *blocks, const float *triples, const double *x, double *lanes,
               double *twiddles, float *back) {
    using Q = FloatVec<4>;
    typename DL::Block in[B];
    for (unsigned b = 0; b < B; ++b) in[b] = Q::loadUnaligned(blocks + 4 * b);
    typename DL::V a[4];
    DL::toLanes(in, a);
    // Vector j goes to lanes + jB; lanes_test expects lanes[j*B + b] to be float j of block b.
    for (unsigned j = 0; j < 4; ++j) __builtin_memcpy(lanes + j * B, &a[j], sizeof a[j]);
    typename DL::V c[3];
    DL::twiddles(triples, c);
    for (unsigned m = 0; m < 3; ++m) __builtin_memcpy(twiddles + m * B, &c[m], sizeof c[m]);
    typename DL::V y[4];
    for (unsigned j = 0; j < 4; ++j) __builtin_memcpy(&y[j], x + j * B, sizeof y[j]);
    typename DL::Block out[B];
    // Narrowing reverses that layout: back[4b + j] comes from x[j*B + b].
    DL::toBlocks(y, out);
    for (unsigned b = 0; b < B; ++b) Q::storeUnaligned(back + 4 * b, out[b]);
}

void doubleArithmetic(const double *a, const double *b, double *out) {
    typename DL::V x, y, r[3];
    __builtin_memcpy(&x, a, sizeof x);
    __builtin_memcpy(&y, b, sizeof y);
    r[0] = DL::add(x, y), r[1] = DL::sub(x, y), r[2] = DL::mul(x, y);
    for (unsigned k = 0; k < 3; ++k) __builtin_memcpy(out + k * B, &r[k], sizeof r[k]);
}

}  // namespace
}  // namespace SOAFFT_ISA_NS

namespace lane_probes {
// constinit fixes the record's fields at compile time, so kProbes in lanes_test can point at it
// from any translation unit.
constinit const LaneProbe SOAFFT_ISA = {W, floatOps, moveOps, B, doubleOps, doubleArithmetic};
}  // namespace lane_probes

}  // namespace soafft::test
