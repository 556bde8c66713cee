// The radix-2 network and entries 0 and 1: bit for bit against the scalar
// model, exact results on inputs whose transform is exactly representable,
// and accuracy against a long double transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "plugin/backend.h"
#include "plugin/entries.h"
#include "models/bit_reverse.h"
#include "models/exact_transform.h"
#include "models/radix2_network.h"
#include "models/twiddles.h"
#include "soafft/soafft.h"
#include "support/guarded_array.h"
#include "support/x87_state.h"

namespace soafft::test {
namespace {

constexpr std::uint32_t kLargest = 1u << 16;
constexpr std::uint32_t kMarker = 0x7FBADBADu;

// Unit roundoff of single precision, and the per-pass error growth of a
// radix-2 network whose twiddles are correctly rounded (error mu <= u):
// eta = mu + gamma_4·(sqrt(2) + mu), gamma_4 = 4u/(1 - 4u). Over log2 n passes
// the 2-norm relative error of the result is at most L·eta/(1 - L·eta).
constexpr double kUnitRoundoff = 0x1p-24;
double perPassErrorGrowth() {
    const double u = kUnitRoundoff, gamma4 = 4 * u / (1 - 4 * u);
    return u + gamma4 * (std::sqrt(2.0) + u);
}

// The caller's fill and the lower half the runner derives from it.
struct Radix2Tables {
    explicit Radix2Tables(std::uint32_t n) : re(n), im(n) {
        model::fillRadix2Upper(n, re.data(), im.data());
        lower = model::radix2Lower(n, re.data(), im.data());
    }
    FloatVector re, im;  // upper half filled, lower half unused
    model::SplitTable lower;
};

// Arrays of one direct network call: the destination, and a table holding
// only the lower half, so that a read of position n/2 or beyond hits the
// guard page.
struct NetworkCall {
    // The destination arrays start reOffset and imOffset floats past a
    // 64-byte boundary.
    explicit NetworkCall(std::uint32_t size, std::size_t reOffset = 0, std::size_t imOffset = 0)
        : n(size), dstRe(size, reOffset), dstIm(size, imOffset), twRe(size / 2), twIm(size / 2) {
        const Radix2Tables tables(n);
        for (std::uint32_t i = 0; i < n / 2; ++i) {
            twRe[i] = tables.lower.re[i];
            twIm[i] = tables.lower.im[i];
        }
    }
    // Loads x in bit-reversed order, runs the network and returns the
    // model's result for the same data.
    std::pair<FloatVector, FloatVector> run(const FloatVector &xRe,
                                                          const FloatVector &xIm) {
        auto re = model::bitReversed(xRe), im = model::bitReversed(xIm);
        for (std::uint32_t p = 0; p < n; ++p) {
            dstRe[p] = re[p];
            dstIm[p] = im[p];
        }
        const auto tableBefore = std::make_pair(twRe.bits(), twIm.bits());
        // The network leaves the control bits of MXCSR alone; its arithmetic
        // may raise exception flags (the low six bits).
        const unsigned csr = mxcsr();
        chosenBackend().radix2(n, dstRe.data(), dstIm.data(), twRe.data(), twIm.data());
        EXPECT_EQ(mxcsr() & ~0x3Fu, csr & ~0x3Fu) << "MXCSR control bits changed";
        EXPECT_EQ(std::make_pair(twRe.bits(), twIm.bits()), tableBefore) << "table written";
        for (const auto *a : {&dstRe, &dstIm, &twRe, &twIm})
            EXPECT_TRUE(a->canaryIntact()) << "write in front of an array";
        model::radix2Network(re, im, twRe.data(), twIm.data());
        return {re, im};
    }
    std::uint32_t n;
    GuardedArray dstRe, dstIm, twRe, twIm;
};

TEST(Radix2Network, MatchesModelBitForBitForEverySize) {
    for (std::uint32_t n = 8; n <= kLargest; n *= 2) {
        SCOPED_TRACE(n);
        NetworkCall call(n);
        const auto expected = call.run(randomFloats(n, 3 * n), randomFloats(n, 3 * n + 1));
        EXPECT_EQ(call.dstRe.bits(), GuardedArray::bits(expected.first));
        EXPECT_EQ(call.dstIm.bits(), GuardedArray::bits(expected.second));
    }
}

// The arrays need only be 16-byte aligned: wide vectors then span two cache
// lines, and the passes that take the first floats of each block four at a
// time (where both arrays share their offset) must still give the model's
// bits.
TEST(Radix2Network, MatchesModelBitForBitAtEveryAlignment) {
    const struct {
        std::size_t re, im;
    } offsets[] = {{4, 4}, {8, 8}, {12, 12}, {4, 8}, {0, 12}};
    for (const auto &offset : offsets) {
        for (std::uint32_t n = 8; n <= kLargest; n *= 2) {
            SCOPED_TRACE(testing::Message() << "n " << n << ", offsets " << offset.re << ", "
                                            << offset.im);
            NetworkCall call(n, offset.re, offset.im);
            const auto expected = call.run(randomFloats(n, 5 * n), randomFloats(n, 5 * n + 1));
            EXPECT_EQ(call.dstRe.bits(), GuardedArray::bits(expected.first));
            EXPECT_EQ(call.dstIm.bits(), GuardedArray::bits(expected.second));
        }
    }
}

// Inputs with a known transform: exact in single precision for the impulse at
// point 0 and the real constants (every sum and difference is exact), the
// powers of W within rounding for the impulse at point 1, where W^k reaches
// point k through at most log2 n rounded products.
struct SpecialInput {
    const char *name;
    std::uint32_t impulseAt;  // or kConstant
    float value;
    bool exact;
};

constexpr std::uint32_t kConstant = ~0u;

const SpecialInput kSpecialInputs[] = {
    {"impulse at point 0", 0, 1.0f, true},
    {"constant 1", kConstant, 1.0f, true},
    {"constant -0.375", kConstant, -0.375f, true},
    {"constant 0.1", kConstant, 0.1f, true},
    {"impulse at point 1", 1, 1.0f, false},
};

model::ExactComplex expectedPoint(const SpecialInput &input, std::uint32_t n, std::uint32_t k,
                                  const std::vector<model::ExactComplex> &powers) {
    if (input.impulseAt == kConstant) return k == 0 ? static_cast<float>(n) * input.value : 0.0f;
    return static_cast<long double>(input.value) *
           powers[static_cast<std::uint64_t>(input.impulseAt) * k % n];
}

TEST(Radix2Network, SpecialInputsGiveTheirKnownTransforms) {
    for (const auto &input : kSpecialInputs) {
        for (std::uint32_t n = 8; n <= kLargest; n *= 2) {
            SCOPED_TRACE(testing::Message() << input.name << ", n = " << n);
            FloatVector re(n, 0.0f), im(n, 0.0f);
            if (input.impulseAt == kConstant) std::fill(re.begin(), re.end(), input.value);
            else re[input.impulseAt] = input.value;
            NetworkCall call(n);
            call.run(re, im);
            const auto powers = model::exactPowersOfW(n);
            long double worst = 0;
            std::uint32_t worstAt = 0;
            for (std::uint32_t k = 0; k < n; ++k) {
                const auto out = model::ExactComplex(call.dstRe[k], call.dstIm[k]);
                const long double d = std::abs(out - expectedPoint(input, n, k, powers));
                if (d > worst) worst = d, worstAt = k;
            }
            const double tolerance = input.exact ? 0.0 : model::log2Exact(n) * perPassErrorGrowth();
            EXPECT_LE(worst, tolerance)
                << "at point " << worstAt << ": " << call.dstRe[worstAt] << " + "
                << call.dstIm[worstAt] << "i";
        }
    }
}

// Random points of the entry tests, parts in [-1, 1].
FloatVector randomInput(std::uint32_t n, std::uint32_t part) {
    return randomFloats(n, 2 * n + part);
}

// The six arrays of a runEntry call; the lower half of the table starts out
// as a marker that the runner must overwrite.
// Where each array starts past a 64-byte boundary, in floats.
struct EntryOffsets {
    std::size_t srcRe, srcIm, dstRe, dstIm;
};

struct EntryCall {
    explicit EntryCall(std::uint32_t size, EntryOffsets at = {})
        : n(size), srcRe(size, at.srcRe), srcIm(size, at.srcIm),
          dstRe(size, at.dstRe, BitPattern{kMarker}), dstIm(size, at.dstIm, BitPattern{kMarker}),
          twRe(size, 0, BitPattern{kMarker}), twIm(size, 0, BitPattern{kMarker}),
          xRe(randomInput(size, 0)), xIm(randomInput(size, 1)) {
        for (std::uint32_t i = 0; i < n; ++i) {
            srcRe[i] = xRe[i];
            srcIm[i] = xIm[i];
        }
        model::fillRadix2Upper(n, twRe.data(), twIm.data());
    }
    void run(std::uint32_t entry, std::int32_t loops) {
        runEntry(entry, static_cast<std::int32_t>(n), srcRe.data(), srcIm.data(), dstRe.data(),
                 dstIm.data(), twRe.data(), twIm.data(), loops);
    }
    std::uint32_t n;
    GuardedArray srcRe, srcIm, dstRe, dstIm, twRe, twIm;
    FloatVector xRe, xIm;
};

// Entries 0 and 1 deliver the model's transform bit for bit, leave the source
// and the caller's half of the table alone, and write nothing outside their
// arrays; a second repetition gives the same result.
TEST(Radix2Entries, MatchModelBitForBitForEverySize) {
    for (std::uint32_t n = 16; n <= kLargest; n *= 2) {
        const Radix2Tables tables(n);
        auto re = model::bitReversed(randomInput(n, 0)), im = model::bitReversed(randomInput(n, 1));
        model::radix2Network(re, im, tables.lower.re.data(), tables.lower.im.data());
        auto tableRe = tables.re, tableIm = tables.im;
        std::copy(tables.lower.re.begin(), tables.lower.re.end(), tableRe.begin());
        std::copy(tables.lower.im.begin(), tables.lower.im.end(), tableIm.begin());
        for (std::uint32_t entry : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << describeSlot(entry) << ", n = " << n);
            EntryCall call(n);
            call.run(entry, 2);
            EXPECT_EQ(call.dstRe.bits(), GuardedArray::bits(re));
            EXPECT_EQ(call.dstIm.bits(), GuardedArray::bits(im));
            EXPECT_EQ(call.twRe.bits(), GuardedArray::bits(tableRe));
            EXPECT_EQ(call.twIm.bits(), GuardedArray::bits(tableIm));
            EXPECT_EQ(call.srcRe.bits(), GuardedArray::bits(call.xRe));
            EXPECT_EQ(call.srcIm.bits(), GuardedArray::bits(call.xIm));
            for (const auto *a : {&call.srcRe, &call.srcIm, &call.dstRe, &call.dstIm, &call.twRe,
                                  &call.twIm})
                EXPECT_TRUE(a->canaryIntact());
        }
    }
}

// The plain entry's copy and network in one trip move every vector wherever
// the arrays put it: at every 16-byte offset of source and destination,
// alike or apart, each size still gives the model's bits and writes nothing
// outside its arrays.
TEST(Radix2Entries, MatchModelBitForBitAtEveryAlignment) {
    const EntryOffsets offsets[] = {{4, 4, 4, 4}, {8, 12, 4, 0}, {0, 0, 12, 12}, {12, 4, 8, 12}};
    for (const EntryOffsets &at : offsets) {
        for (std::uint32_t n = 16; n <= 8192; n *= 2) {
            SCOPED_TRACE(testing::Message() << "n = " << n << ", offsets " << at.srcRe << ", "
                                            << at.srcIm << ", " << at.dstRe << ", " << at.dstIm);
            const Radix2Tables tables(n);
            auto re = model::bitReversed(randomInput(n, 0)), im = model::bitReversed(randomInput(n, 1));
            model::radix2Network(re, im, tables.lower.re.data(), tables.lower.im.data());
            EntryCall call(n, at);
            call.run(0, 2);
            EXPECT_EQ(call.dstRe.bits(), GuardedArray::bits(re));
            EXPECT_EQ(call.dstIm.bits(), GuardedArray::bits(im));
            for (const auto *a : {&call.srcRe, &call.srcIm, &call.dstRe, &call.dstIm})
                EXPECT_TRUE(a->canaryIntact());
        }
    }
}

// The long double yardstick: the straight sum up to 1024 points, the
// long double FFT beyond (checked against the sum where both are cheap).
std::vector<model::ExactComplex> exactTransform(const FloatVector &re,
                                                const FloatVector &im) {
    return re.size() <= 1024 ? model::exactDft(re, im) : model::exactFft(re, im);
}

// Both are computed with 64-bit significands, also in the 32-bit programs
// (whose x87 unit otherwise runs at 53 bits), and so is the comparison: at
// 53 bits alone the two would differ by some 1e-14.
TEST(Radix2Entries, LongDoubleReferencesAgree) {
    const auto re = randomFloats(1024, 11), im = randomFloats(1024, 12);
    const auto sum = model::exactDft(re, im), fft = model::exactFft(re, im);
    const LongDoublePrecision precision;
    for (std::size_t k = 0; k < sum.size(); ++k) ASSERT_LT(std::abs(sum[k] - fft[k]), 1e-15L) << k;
}

// Random points in [-1, 1], against the long double transform. Each pass adds
// a relative error of at most eta, so over L = log2 n passes:
// - the 2-norm relative error stays within L·eta/(1 - L·eta), a bound that
//   holds for every input (1.6e-6 at 16 points, 6.4e-6 at 65536);
// - the largest error relative to the largest output magnitude (about 1e-7
//   up to 1024 points for this network), stays within
//   eta·sqrt(L): the errors of the passes add up like a random walk, not in
//   step (7.9e-7 at 16 points, 1.3e-6 at 1024, 1.6e-6 at 65536). The
//   measured figures lie about ten times below.
TEST(Radix2Entries, AccuracyAgainstLongDoubleTransform) {
    for (std::uint32_t n = 16; n <= kLargest; n *= 2) {
        EntryCall call(n);
        call.run(0, 1);
        const auto exact = exactTransform(call.xRe, call.xIm);
        long double maxErr = 0, maxMag = 0, errSq = 0, magSq = 0;
        for (std::uint32_t k = 0; k < n; ++k) {
            const auto out = model::ExactComplex(call.dstRe[k], call.dstIm[k]);
            const long double err = std::abs(out - exact[k]), mag = std::abs(exact[k]);
            maxErr = std::max(maxErr, err);
            maxMag = std::max(maxMag, mag);
            errSq += err * err;
            magSq += mag * mag;
        }
        const double passes = model::log2Exact(n), eta = perPassErrorGrowth();
        const double maxRatio = static_cast<double>(maxErr / maxMag);
        const double normRatio = static_cast<double>(std::sqrt(errSq / magSq));
        EXPECT_LE(maxRatio, eta * std::sqrt(passes))
            << "n = " << n << ": max|err|/max|X| = " << maxRatio
            << " (max|err| = " << static_cast<double>(maxErr) << ")";
        EXPECT_LE(normRatio, passes * eta / (1 - passes * eta))
            << "n = " << n << ": |err|/|X| = " << normRatio;
    }
}

}  // namespace
}  // namespace soafft::test
