// The lane vocabulary of every instruction set the processor runs, lane by
// lane: each float lane of add, sub, mul and neg is the scalar operation on
// that lane, bit for bit, on ordinary values, zeros of both signs,
// infinities, subnormals and NaNs with payloads (never two NaNs in one
// operation, where the scalar reference would not fix which payload wins);
// broadcast, the 4 x 4 transposition within 16-byte groups and the moves put
// each value where they say; the double lanes widen, gather, narrow and
// compute lane by lane.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dispatch/cpu_features.h"
#include "lane_probes.h"
#include "support/guarded_array.h"

namespace soafft::test {
namespace {

struct Probe {
    const char *name;
    Isa isa;
    const LaneProbe *probe;
};

// Every instruction set of the list.
#define SOAFFT_PROBE_OF(isa) Probe{#isa, Isa::isa, &lane_probes::isa},
const Probe kProbes[] = {SOAFFT_FOR_EACH_ISA(SOAFFT_PROBE_OF)};
#undef SOAFFT_PROBE_OF

void PrintTo(const Probe &p, std::ostream *os) { *os << p.name; }

std::uint64_t bitsOfDouble(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Random bit patterns of every kind; NaNs only where `nanAllowed`. Stored
// with memcpy, never passed as a float value (which could quiet a
// signalling NaN on 32-bit x86).
FloatVector patterns(std::size_t count, std::uint32_t seed, bool nanAllowed) {
    std::mt19937 rng(seed);
    const std::uint32_t special[] = {0x00000000u, 0x80000000u, 0x7F800000u, 0xFF800000u,
                                     0x00000001u, 0x807FFFFFu, 0x3F800000u, 0x7FC12345u,
                                     0xFF812345u};
    FloatVector v(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t b = rng() % 3 == 0 ? special[rng() % 9] : static_cast<std::uint32_t>(rng());
        if (!nanAllowed && (b & 0x7F800000u) == 0x7F800000u && (b & 0x007FFFFFu) != 0)
            b = 0x40490FDBu;
        std::memcpy(&v[i], &b, sizeof b);
    }
    return v;
}

class Lanes : public ::testing::TestWithParam<Probe> {
protected:
    void SetUp() override {
        if (!processorRuns(GetParam().isa)) GTEST_SKIP() << GetParam().name << " not available";
    }
};

TEST_P(Lanes, FloatLanesMatchTheScalarOperationsLaneByLane) {
    const LaneProbe &p = *GetParam().probe;
    const unsigned W = p.floatLanes;
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        // a NaN-free where b has NaNs and the other way round, by halves.
        const FloatVector a = patterns(4 * W + 1, 2 * seed, seed % 2 == 0);
        const FloatVector b = patterns(W, 2 * seed + 1, seed % 2 == 1);
        FloatVector out(13 * W + 4);
        p.floatOps(a.data(), b.data(), out.data());  // a: 16-byte aligned
        for (unsigned i = 0; i < W; ++i) {
            SCOPED_TRACE(i);
            volatile float x = a[i], y = b[i];
            const float sum = x + y, difference = x - y, product = x * y;
            EXPECT_EQ(bitsOf(out[i]), bitsOf(sum));
            EXPECT_EQ(bitsOf(out[W + i]), bitsOf(difference));
            EXPECT_EQ(bitsOf(out[2 * W + i]), bitsOf(product));
            EXPECT_EQ(bitsOf(out[3 * W + i]), bitsOf(a[i]) ^ 0x80000000u);
            EXPECT_EQ(bitsOf(out[4 * W + i]), bitsOf(a[1]));
        }
        // Float j of group g of vector q <-> float q of group g of vector j.
        for (unsigned q = 0; q < 4; ++q)
            for (unsigned g = 0; g < W / 4; ++g)
                for (unsigned j = 0; j < 4; ++j)
                    EXPECT_EQ(bitsOf(out[5 * W + j * W + 4 * g + q]), bitsOf(a[q * W + 4 * g + j]));
        for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(bitsOf(out[9 * W + i]), bitsOf(a[i]));
        for (unsigned i = 0; i < 4 * W; ++i) EXPECT_EQ(bitsOf(out[9 * W + 4 + i]), bitsOf(a[1 + i]));
    }
}

// The moves within and across 16-byte groups, on floats that name their
// own index: each output lane holds the input float it should.
TEST_P(Lanes, MovesPutEachFloatWhereTheySay) {
    const LaneProbe &p = *GetParam().probe;
    const unsigned W = p.floatLanes, G = W / 4;
    FloatVector a(4 * W), out(18 * W);
    for (unsigned i = 0; i < 4 * W; ++i) a[i] = static_cast<float>(i);
    p.moveOps(a.data(), out.data());
    std::vector<unsigned> expected;
    for (unsigned odd = 0; odd < 2; ++odd)  // evens, odds: group g of x, then of y
        for (unsigned l = 0; l < W; ++l)
            expected.push_back((l % 4 < 2 ? 0 : W) + 4 * (l / 4) + 2 * (l % 2) + odd);
    for (unsigned l = 0; l < W; ++l) expected.push_back(l / 2);  // loadEachTwice
    for (unsigned S = 1; S <= 3; ++S)                            // perGroup<S>
        for (unsigned l = 0; l < W; ++l) expected.push_back(S * (l / 4));
    // Group c of the pair (x, y) is floats 4c .. 4c + 3 of a.
    for (unsigned half = 0; half < 2; ++half)  // unzipGroups: even groups, odd groups
        for (unsigned l = 0; l < W; ++l) expected.push_back(4 * (2 * (l / 4) + half) + l % 4);
    for (unsigned l = 0; l < 2 * W; ++l) {     // zipGroups: x0, y0, x1, y1, ...
        const unsigned g = l / 4, from = g % 2 == 0 ? g / 2 : G + g / 2;
        expected.push_back(4 * from + l % 4);
    }
    for (unsigned q = 0; q < 4; ++q)  // gatherQuarters: quarter q of run g in group g
        for (unsigned l = 0; l < W; ++l) expected.push_back(16 * (l / 4) + 4 * q + l % 4);
    for (unsigned i = 0; i < 4 * W; ++i) expected.push_back(i);  // and back
    ASSERT_EQ(expected.size(), out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i], static_cast<float>(expected[i])) << "output float " << i;
}

TEST_P(Lanes, DoubleLanesWidenGatherNarrowAndComputeLaneByLane) {
    const LaneProbe &p = *GetParam().probe;
    const unsigned B = p.doubleBlocks;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> uniform(-4.0, 4.0);
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        const FloatVector blocks = patterns(4 * B, 3 * seed, true);
        const FloatVector triples = patterns(3 * B, 3 * seed + 1, true);
        std::vector<double> x(4 * B), y(B), lanes(4 * B), twiddles(3 * B), arithmetic(3 * B);
        for (auto &d : x) d = uniform(rng);
        for (auto &d : y) d = uniform(rng);
        FloatVector back(4 * B);
        p.doubleOps(blocks.data(), triples.data(), x.data(), lanes.data(), twiddles.data(),
                    back.data());
        for (unsigned b = 0; b < B; ++b) {
            for (unsigned j = 0; j < 4; ++j) {
                // Widening is exact; a NaN keeps its payload (quieted).
                const float &f = blocks[4 * b + j];
                const double wide = static_cast<double>(f);
                if (std::isnan(f)) {
                    EXPECT_TRUE(std::isnan(lanes[j * B + b]));
                } else {
                    EXPECT_EQ(bitsOfDouble(lanes[j * B + b]), bitsOfDouble(wide));
                }
                // Narrowing rounds once, to nearest.
                const float narrow = static_cast<float>(x[j * B + b]);
                EXPECT_EQ(bitsOf(back[4 * b + j]), bitsOf(narrow));
            }
            for (unsigned m = 0; m < 3; ++m) {
                const float &f = triples[3 * b + m];
                if (std::isnan(f)) {
                    EXPECT_TRUE(std::isnan(twiddles[m * B + b]));
                } else {
                    EXPECT_EQ(bitsOfDouble(twiddles[m * B + b]), bitsOfDouble(double{f}));
                }
            }
        }
        p.doubleArithmetic(x.data(), y.data(), arithmetic.data());
        for (unsigned i = 0; i < B; ++i) {
            volatile double u = x[i], v = y[i];
            EXPECT_EQ(bitsOfDouble(arithmetic[i]), bitsOfDouble(u + v));
            EXPECT_EQ(bitsOfDouble(arithmetic[B + i]), bitsOfDouble(u - v));
            EXPECT_EQ(bitsOfDouble(arithmetic[2 * B + i]), bitsOfDouble(u * v));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachInstructionSet, Lanes, ::testing::ValuesIn(kProbes),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace soafft::test
