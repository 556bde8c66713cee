// Entries 2 to 7 through runEntry: bit for bit against the model of the
// whole entry (table, bit-reversal copy, network), the equalities between
// the entries, exact results for the impulse and the constant, accuracy
// against a long double transform, and an empty x87/MMX state afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "models/exact_transform.h"
#include "models/radix4_network.h"
#include "plugin/entries.h"
#include "soafft/soafft.h"
#include "support/guarded_array.h"

namespace soafft::test {
namespace {

using model::Radix4FirstPass;

constexpr std::uint32_t kFirstEntry = 2, kLastEntry = 7;

Radix4FirstPass firstPassOf(std::uint32_t entry) {
    return entry <= 3   ? Radix4FirstPass::Double
           : entry <= 5 ? Radix4FirstPass::Float
                        : Radix4FirstPass::FloatR3MinusR2;
}

// x87 tag word: 0xFFFF when every register is empty, which is also what
// emms leaves after MMX use.
std::uint16_t x87TagWord() {
    struct {
        std::uint32_t control, status, tags, rest[4];
    } env;
    __asm__ volatile("fnstenv %0\n\tfldenv %0" : "=m"(env));
    return static_cast<std::uint16_t>(env.tags);
}

// Where each array of a call starts, in floats past a 64-byte boundary.
struct Offsets {
    std::size_t srcRe, srcIm, dstRe, dstIm, twRe, twIm;
};

// The table arrays exactly 3n/4 floats long, ending at the guard page.
std::size_t tableEndingAtGuard(std::uint32_t n) { return (16 - 3 * n / 4 % 16) % 16; }

// dst on a 16-byte boundary for the SSE entries and one float off it for the
// others.
Offsets usualOffsets(std::uint32_t entry, std::uint32_t n) {
    const std::size_t dst = entry <= 3 ? 0 : 1, tw = tableEndingAtGuard(n);
    return {0, 0, dst, dst, tw, tw};
}

// One runEntry call on guarded arrays.
struct EntryCall {
    EntryCall(std::uint32_t entry, const FloatVector &re, const FloatVector &im)
        : EntryCall(entry, re, im, usualOffsets(entry, static_cast<std::uint32_t>(re.size()))) {}
    EntryCall(std::uint32_t entry, const FloatVector &re, const FloatVector &im, Offsets at)
        : n(static_cast<std::uint32_t>(re.size())),
          srcRe(n, at.srcRe),
          srcIm(n, at.srcIm),
          dstRe(n, at.dstRe),
          dstIm(n, at.dstIm),
          twRe(3 * n / 4, at.twRe),
          twIm(3 * n / 4, at.twIm) {
        for (std::uint32_t i = 0; i < n; ++i) srcRe[i] = re[i], srcIm[i] = im[i];
        runEntry(entry, static_cast<std::int32_t>(n), srcRe.data(), srcIm.data(), dstRe.data(),
                 dstIm.data(), twRe.data(), twIm.data(), 2);
        x87Tags = x87TagWord();
    }
    model::SplitVector result() const {
        return {FloatVector(dstRe.data(), dstRe.data() + n),
                FloatVector(dstIm.data(), dstIm.data() + n)};
    }
    bool untouchedOutside() const {
        return srcRe.canaryIntact() && srcIm.canaryIntact() && dstRe.canaryIntact() &&
               dstIm.canaryIntact() && twRe.canaryIntact() && twIm.canaryIntact();
    }
    std::uint32_t n;
    GuardedArray srcRe, srcIm, dstRe, dstIm, twRe, twIm;
    std::uint16_t x87Tags;
};

std::vector<std::uint32_t> bitsOfAll(const model::SplitVector &x) {
    std::vector<std::uint32_t> b = GuardedArray::bits(x.re), im = GuardedArray::bits(x.im);
    b.insert(b.end(), im.begin(), im.end());
    return b;
}

// Every output equal as a value (+0 == -0).
bool equalValues(const model::SplitVector &a, const model::SplitVector &b) {
    return a.re == b.re && a.im == b.im;
}

// Runs entries 2 .. 7 on one input and checks each against its model; the
// results in slot order.
std::vector<model::SplitVector> runEntriesAgainstModels(const FloatVector &re,
                                                        const FloatVector &im) {
    std::vector<model::SplitVector> results;
    for (std::uint32_t entry = kFirstEntry; entry <= kLastEntry; ++entry) {
        SCOPED_TRACE(describeSlot(entry));
        const EntryCall call(entry, re, im);
        results.push_back(call.result());
        EXPECT_EQ(bitsOfAll(results.back()),
                  bitsOfAll(model::radix4EntryModel(firstPassOf(entry), re, im)));
        EXPECT_TRUE(call.untouchedOutside());
        EXPECT_EQ(call.srcRe.bits(), GuardedArray::bits(re));
        EXPECT_EQ(call.srcIm.bits(), GuardedArray::bits(im));
        EXPECT_EQ(call.x87Tags, 0xFFFF) << "x87/MMX state left non-empty";
    }
    return results;
}

model::SplitVector &slot(std::vector<model::SplitVector> &results, std::uint32_t entry) {
    return results[entry - kFirstEntry];
}

// Random inputs at every size: each entry equals its model; the cache-control
// entries equal their plain ones bit for bit; the 3DNow! and extended 3DNow!
// entries agree value for value.
TEST(Radix4Entries, MatchModelsAndEachOther) {
    for (std::uint32_t n = 16; n <= 65536; n *= 2) {
        SCOPED_TRACE(::testing::Message() << "n " << n);
        auto results = runEntriesAgainstModels(randomFloats(n, 5 * n), randomFloats(n, 5 * n + 1));
        for (std::uint32_t plain : {2u, 4u, 6u})
            EXPECT_EQ(bitsOfAll(slot(results, plain)), bitsOfAll(slot(results, plain + 1)));
        EXPECT_TRUE(equalValues(slot(results, 4), slot(results, 6)));
    }
}

// The SSE entries' arrays need only be 16-byte aligned: their wide moves
// then span two cache lines, and blocks whose first floats go four at a
// time (where both arrays share their offset) must still match the model.
TEST(Radix4Entries, SseEntriesMatchTheirModelAtEveryAlignment) {
    const struct {
        std::size_t re, im;
    } offsets[] = {{4, 4}, {8, 8}, {12, 12}, {4, 12}};
    for (const auto &offset : offsets) {
        for (std::uint32_t n = 16; n <= 65536; n *= 2) {
            const FloatVector re = randomFloats(n, 7 * n), im = randomFloats(n, 7 * n + 1);
            for (std::uint32_t entry : {2u, 3u}) {
                SCOPED_TRACE(::testing::Message() << "entry " << entry << ", n " << n
                                                  << ", offsets " << offset.re << ", "
                                                  << offset.im);
                const std::size_t tw = tableEndingAtGuard(n);
                const EntryCall call(entry, re, im, {0, 0, offset.re, offset.im, tw, tw});
                EXPECT_EQ(bitsOfAll(call.result()),
                          bitsOfAll(model::radix4EntryModel(firstPassOf(entry), re, im)));
                EXPECT_TRUE(call.untouchedOutside());
            }
        }
    }
}

// Inputs on which rounding in double and in single part most often: a
// sign, an exponent and 24 significant bits picked per float.
enum class Stress { farApartExponents, subnormals, ties };

FloatVector stressFloats(Stress kind, std::uint32_t n, std::uint32_t seed) {
    std::mt19937 random(seed);
    const auto pick = [&](std::uint32_t count) { return random() % count; };
    FloatVector out(n);
    for (float &f : out) {
        const std::uint32_t sign = pick(2) << 31;
        std::uint32_t exponent = 0, fraction = random() & 0x7FFFFF;
        switch (kind) {
            case Stress::farApartExponents:  // 2^-60 .. 2^60: sums far from exact in single
                exponent = 127 - 60 + pick(121);
                break;
            case Stress::subnormals:  // subnormal, or normal up to 2^-120
                exponent = pick(8);
                break;
            case Stress::ties:  // 1, 2^-23 .. 2^-26, few fraction bits: halfway sums
                exponent = pick(2) == 0 ? 127 : 127 - 23 - pick(4);
                fraction = pick(4) << 21 | pick(2);
                break;
        }
        f = std::bit_cast<float>(sign | exponent << 23 | fraction);
    }
    return out;
}

// The SSE entries' first pass computes in double and rounds each output
// once: on inputs that stress that rounding (far-apart exponents,
// subnormal results, halfway sums), at the sizes of each of their paths
// (the copy's registers into the whole 16-point network, whole transform in
// 32-byte registers, the copy into the 64-point leaf's registers, whole
// transform in registers, copy and first passes in one trip, the 64-point
// leaf, depth first) and at three alignments, they equal their model, which
// on these inputs differs from the model in single precision.
TEST(Radix4Entries, SseFirstPassRoundsOnceOnStressInputs) {
    const struct {
        std::size_t re, im;
    } offsets[] = {{0, 0}, {4, 4}, {8, 12}};
    const Stress kinds[] = {Stress::farApartExponents, Stress::subnormals, Stress::ties};
    for (std::uint32_t n : {16u, 32u, 64u, 128u, 256u, 512u, 1024u, 2048u, 4096u, 8192u, 65536u}) {
        for (Stress kind : kinds) {
            const auto k = static_cast<std::uint32_t>(kind);
            const FloatVector re = stressFloats(kind, n, 11 * n + k),
                              im = stressFloats(kind, n, 13 * n + k);
            const auto expected = bitsOfAll(model::radix4EntryModel(Radix4FirstPass::Double, re, im));
            EXPECT_NE(expected, bitsOfAll(model::radix4EntryModel(Radix4FirstPass::Float, re, im)))
                << "n " << n << ", kind " << k << ": not a stress input";
            for (const auto &offset : offsets)
                for (std::uint32_t entry : {2u, 3u}) {
                    SCOPED_TRACE(::testing::Message() << "entry " << entry << ", n " << n
                                                      << ", kind " << k << ", offsets "
                                                      << offset.re << ", " << offset.im);
                    const std::size_t tw = tableEndingAtGuard(n);
                    const EntryCall call(entry, re, im, {0, 0, offset.re, offset.im, tw, tw});
                    EXPECT_EQ(bitsOfAll(call.result()), expected);
                    EXPECT_TRUE(call.untouchedOutside());
                }
        }
    }
}

// Hosts may give entries 4 to 7 arrays aligned to a float only: every array
// one, four (16 bytes), eight or fifteen floats past a 64-byte boundary, and
// the real and imaginary arrays at different distances from one. Each entry
// gives its model's bits and writes nothing outside its arrays, at sizes
// that take every path (one leaf, passes one after the other, depth first,
// odd and even log2 n).
TEST(Radix4Entries, PairEntriesExactAtEveryFloatAlignment) {
    const struct {
        std::size_t re, im;
    } placements[] = {{1, 1}, {4, 4}, {8, 8}, {15, 15}, {4, 9}, {0, 2}};
    for (std::uint32_t n : {16u, 32u, 64u, 128u, 256u, 512u, 1024u, 2048u, 4096u, 16384u, 32768u}) {
        const FloatVector re = randomFloats(n, 9 * n), im = randomFloats(n, 9 * n + 1);
        for (std::uint32_t entry = 4; entry <= kLastEntry; ++entry) {
            const auto expected = bitsOfAll(model::radix4EntryModel(firstPassOf(entry), re, im));
            for (const auto &p : placements) {
                SCOPED_TRACE(::testing::Message() << "n " << n << ", entry " << entry
                                                  << ", offsets " << p.re << ", " << p.im);
                const EntryCall call(entry, re, im, {p.re, p.im, p.re, p.im, p.re, p.im});
                EXPECT_EQ(bitsOfAll(call.result()), expected);
                EXPECT_TRUE(call.untouchedOutside());
            }
        }
    }
}

// Zeros are where 3DN (r2 - r3) and 3DNE (r3 - r2) may part: with
// i0 = -0, i1 = +0 and r2 == r3 in the first block of the bit-reversed
// input, d01i = -0 and d23r = +0, so vi = -0 + +0 = +0 in 3DN but
// -0 - +0 = -0 in 3DNE. Also random signed-zero inputs, where it happens
// often. Each entry matches its own model and 4 equals 6 as values.
TEST(Radix4Entries, ZeroSignsMayDifferBetween3DNAnd3DNE) {
    std::vector<std::pair<FloatVector, FloatVector>> inputs;
    for (std::uint32_t n : {16u, 32u, 1024u}) {
        FloatVector re(n, 0.0f), im(n, 0.0f);  // bit-reversed order
        im[0] = -0.0f;
        re[2] = re[3] = 1.0f;
        inputs.emplace_back(model::bitReversed(re), model::bitReversed(im));
    }
    const std::size_t constructed = inputs.size();
    for (std::uint32_t seed = 0; seed < 30; ++seed) {
        const std::uint32_t n = 16u << (seed % 4);
        FloatVector re = randomFloats(n, seed), im = randomFloats(n, seed + 100);
        for (float &f : re) f = f < 0 ? -0.0f : 0.0f;
        for (float &f : im) f = f < 0 ? -0.0f : 0.0f;
        inputs.emplace_back(re, im);
    }
    std::size_t signDifferences = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "input " << i);
        auto results = runEntriesAgainstModels(inputs[i].first, inputs[i].second);
        EXPECT_TRUE(equalValues(slot(results, 4), slot(results, 6)));
        const bool differ = bitsOfAll(slot(results, 4)) != bitsOfAll(slot(results, 6));
        if (i < constructed) {
            EXPECT_TRUE(differ) << "constructed case without a sign difference";
        }
        signDifferences += differ;
    }
    EXPECT_GT(signDifferences, constructed);
}

// Impulse at index 0: exactly 1 + 0i everywhere. Real parts 1, imaginary
// parts 0: exactly n at index 0 and exactly 0 elsewhere.
TEST(Radix4Entries, ImpulseAndConstantAreExact) {
    for (std::uint32_t n = 16; n <= 65536; n *= 2) {
        FloatVector impulse(n, 0.0f), ones(n, 1.0f), zeros(n, 0.0f);
        impulse[0] = 1.0f;
        for (std::uint32_t entry = kFirstEntry; entry <= kLastEntry; ++entry) {
            SCOPED_TRACE(::testing::Message() << "n " << n << ", " << describeSlot(entry));
            const auto spike = EntryCall(entry, impulse, zeros).result();
            EXPECT_EQ(spike.re, ones);
            EXPECT_EQ(spike.im, zeros);
            const auto flat = EntryCall(entry, ones, zeros).result();
            FloatVector expected(n, 0.0f);
            expected[0] = static_cast<float>(n);
            EXPECT_EQ(flat.re, expected);
            EXPECT_EQ(flat.im, zeros);
        }
    }
}

// Largest deviation from the exact transform relative to its largest
// output magnitude.
double relativeError(const model::SplitVector &x, const std::vector<model::ExactComplex> &exact) {
    long double largest = 0, deviation = 0;
    for (std::size_t k = 0; k < exact.size(); ++k) {
        largest = std::max(largest, std::abs(exact[k]));
        deviation = std::max(deviation, std::abs(model::ExactComplex(x.re[k], x.im[k]) - exact[k]));
    }
    return static_cast<double>(deviation / largest);
}

// Uniform inputs in [-1, 1], n up to 1024: within 2e-6 of the largest output
// magnitude. The table's angle constant falls 3 ulp short of 2 pi, so the
// arithmetic itself passes 2e-6 on rare inputs; there an entry may reach
// the error of its model on the same input. Such inputs must stay rare
// (at most 1 in 100 per size) and close to the bound.
TEST(Radix4Entries, AccurateAgainstLongDoubleTransform) {
    constexpr double kBound = 2e-6, kCeiling = 2.5e-6;
    constexpr int kInputs = 100;
    for (std::uint32_t n = 16; n <= 1024; n *= 2) {
        for (std::uint32_t entry = kFirstEntry; entry <= kLastEntry; ++entry) {
            SCOPED_TRACE(::testing::Message() << "n " << n << ", " << describeSlot(entry));
            int beyondBound = 0;
            for (int i = 0; i < kInputs; ++i) {
                const auto re = randomFloats(n, 7000 + 2 * i), im = randomFloats(n, 7001 + 2 * i);
                const auto exact = model::exactFft(re, im);
                const double modelError =
                    relativeError(model::radix4EntryModel(firstPassOf(entry), re, im), exact);
                const double error = relativeError(EntryCall(entry, re, im).result(), exact);
                EXPECT_LE(error, std::max(kBound, modelError)) << "input " << i;
                EXPECT_LE(modelError, kCeiling) << "input " << i;
                beyondBound += modelError > kBound;
            }
            EXPECT_LE(beyondBound, kInputs / 100);
        }
    }
}

}  // namespace
}  // namespace soafft::test
