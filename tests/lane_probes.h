// The lane vocabulary (simd/, kernels/lanes.h) of each instruction set, opened up
// for the lane tests: lane_probes.cpp, compiled once per instruction set,
// applies each operation of that set's widest float lanes and double lanes
// to arrays, so that lanes_test.cpp can check every lane against the scalar
// operation.
#pragma once

#include <cstdint>

#include "dispatch/isa.h"

namespace soafft::test {

struct LaneProbe {
    unsigned floatLanes;  // W: floats per vector of the widest float lanes
    // a: 4W + 1 floats, 16-byte aligned; b: W floats. out: add(a, b),
    // sub(a, b), mul(a, b), neg(a) on the first W floats, broadcast(a + 1);
    // transposeInGroups of the four vectors at a, a + W, a + 2W, a + 3W; the
    // first four floats of a through the aligned quad lanes' load and store;
    // the four vectors at a + 1 + qW through the pair lanes' load and store:
    // 5W + 4W + 4 + 4W floats.
    void (*floatOps)(const float *a, const float *b, float *out);
    // a: 4W floats. out, 18W floats: evens(x, y) and odds(x, y) of the
    // vectors x at a and y at a + W; loadEachTwice(a); perGroup<S>(a) for
    // S = 1, 2, 3; unzipGroups(x, y) and zipGroups(x, y), two vectors each;
    // gatherQuarters of the four vectors at a, a + W, a + 2W, a + 3W, and
    // scatterQuarters of that.
    void (*moveOps)(const float *a, float *out);
    unsigned doubleBlocks;  // B: blocks per step of the widest double lanes
    // blocks: 4B floats (B blocks of four points); triples: 3B floats.
    // lanes: toLanes(blocks), 4 vectors of B doubles; twiddles: 3 vectors of
    // B doubles; back: toBlocks(lanes of x), 4B floats, for the doubles x.
    void (*doubleOps)(const float *blocks, const float *triples, const double *x,
                      double *lanes, double *twiddles, float *back);
    // add, sub, mul of two vectors of B doubles, 3B doubles out.
    void (*doubleArithmetic)(const double *a, const double *b, double *out);
};

namespace lane_probes {
#define SOAFFT_DECLARE_PROBE(isa) extern const LaneProbe isa;
SOAFFT_FOR_EACH_ISA(SOAFFT_DECLARE_PROBE)
#undef SOAFFT_DECLARE_PROBE
}  // namespace lane_probes

}  // namespace soafft::test
