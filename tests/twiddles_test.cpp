// The radix-2 rearrangement and the radix-4 table of triples.
#include <gtest/gtest.h>

#include "models/exact_sincos.h"
#include "models/twiddles.h"
#include "plugin/backend.h"
#include "plugin/twiddles.h"
#include "support/guarded_array.h"
#include "support/x87_state.h"

namespace soafft::test {
namespace {

// The N = 16 radix-4 table, spelled out as bit patterns: the effect of the
// angle constant shows in cos 2θ of triple 1 (not 0) and the negative zeros.
TEST(Radix4Table, SixteenPointsMatchTheKnownBitPatterns) {
    const std::uint32_t re[12] = {0x3F800000, 0x3F800000, 0x3F800000, 0x3F3504F5,
                                  0x34A8885A, 0xBF3504EE, 0x3F6C835F, 0x3F3504F5,
                                  0x3EC3EF1D, 0x3EC3EF1D, 0xBF3504EE, 0xBF6C8363};
    const std::uint32_t im[12] = {0x80000000, 0x80000000, 0x80000000, 0xBF3504F1,
                                  0xBF800000, 0xBF3504F9, 0xBEC3EF13, 0xBF3504F1,
                                  0xBF6C835D, 0xBF6C835D, 0xBF3504F9, 0x3EC3EEFF};
    GuardedArray twRe(16, 0, 42.0f), twIm(16, 0, 42.0f);
    buildRadix4Twiddles(16, twRe.data(), twIm.data());
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(bitsOf(twRe[i]), re[i]) << "twRe[" << i << "]";
        EXPECT_EQ(bitsOf(twIm[i]), im[i]) << "twIm[" << i << "]";
    }
    for (int i = 12; i < 16; ++i) {
        EXPECT_EQ(twRe[i], 42.0f);
        EXPECT_EQ(twIm[i], 42.0f);
    }
}

// Every size against the model (index reversal by loop, angles in long
// double); positions from 3N/4 on are left as they were.
TEST(Radix4Table, MatchesModelForAllSizes) {
    for (std::uint32_t n = 16; n <= (1u << 18); n *= 2) {
        SCOPED_TRACE(n);
        GuardedArray twRe(n, 0, -7.0f), twIm(n, 0, -7.0f);
        buildRadix4Twiddles(n, twRe.data(), twIm.data());
        const auto expected = model::radix4Table(n);
        FloatVector gotRe(twRe.data(), twRe.data() + 3 * n / 4);
        FloatVector gotIm(twIm.data(), twIm.data() + 3 * n / 4);
        ASSERT_EQ(gotRe, expected.re);
        ASSERT_EQ(gotIm, expected.im);
        for (std::uint32_t i = 3 * n / 4; i < n; ++i) {
            ASSERT_EQ(twRe[i], -7.0f);
            ASSERT_EQ(twIm[i], -7.0f);
        }
        EXPECT_TRUE(twRe.canaryIntact() && twIm.canaryIntact());
    }
}

// N = 16: the lower half takes positions 8, 12, 10, 14, 9, 13, 11, 15 bit for
// bit, through either copy; the upper half is unchanged.
TEST(Radix2Table, RearrangesTheCallersUpperHalf) {
    const BitReverseCopies &copies = chosenBackend().copies;
    for (BitReverseCopyFn copy : {copies.plain, copies.sseCacheCtl}) {
        for (std::uint32_t n = 16; n <= (1u << 16); n *= 2) {
            SCOPED_TRACE(n);
            GuardedArray twRe(n, 0, 99.0f), twIm(n, 0, 99.0f);
            model::fillRadix2Upper(n, twRe.data(), twIm.data());
            const auto upperRe = twRe.bits(), upperIm = twIm.bits();
            reorderRadix2Twiddles(n, twRe.data(), twIm.data(), copy);
            const auto lower = model::radix2Lower(n, twRe.data(), twIm.data());
            for (std::uint32_t i = 0; i < n / 2; ++i) {
                ASSERT_EQ(bitsOf(twRe[i]), bitsOf(lower.re[i]));
                ASSERT_EQ(bitsOf(twIm[i]), bitsOf(lower.im[i]));
            }
            for (std::uint32_t i = n / 2; i < n; ++i) {
                ASSERT_EQ(bitsOf(twRe[i]), upperRe[i]);
                ASSERT_EQ(bitsOf(twIm[i]), upperIm[i]);
            }
            if (n == 16) {
                const int from[8] = {8, 12, 10, 14, 9, 13, 11, 15};
                for (int i = 0; i < 8; ++i) EXPECT_EQ(bitsOf(twRe[i]), bitsOf(twRe[from[i]]));
            }
            EXPECT_TRUE(twRe.canaryIntact() && twIm.canaryIntact());
        }
    }
}

// The models' sine and cosine (no fsin, no fcos): values known in closed
// form, then identities over whole turns, a size that is not a power of two
// included, and the reduction of a plain angle against that of a turn.
TEST(ExactSinCos, KnownValues) {
    const LongDoublePrecision precision;
    const long double half = 0.5L, root = std::sqrt(0.5L), tolerance = 2e-19L;
    struct Case {
        std::uint64_t k, n;
        long double sin, cos;
    };
    const Case cases[] = {{0, 7, 0, 1},       {1, 4, 1, 0},     {3, 4, -1, 0},
                          {5, 4, 1, 0},       {1, 8, root, root}, {3, 8, root, -root},
                          {1, 12, half, std::sqrt(0.75L)},        {1, 6, std::sqrt(0.75L), half},
                          {7, 12, -half, -std::sqrt(0.75L)},      {11, 12, -half, std::sqrt(0.75L)}};
    for (const Case &c : cases) {
        const model::SinCos v = model::sinCosOfTurns(c.k, c.n);
        EXPECT_NEAR(v.sin, c.sin, tolerance) << c.k << "/" << c.n;
        EXPECT_NEAR(v.cos, c.cos, tolerance) << c.k << "/" << c.n;
    }
}

TEST(ExactSinCos, IdentitiesHoldToTheLastBits) {
    const LongDoublePrecision precision;
    for (std::uint64_t n : {1024u, 1000u}) {
        for (std::uint64_t k = 0; k < n; ++k) {
            const model::SinCos v = model::sinCosOfTurns(k, n), twice = model::sinCosOfTurns(2 * k, n);
            ASSERT_LT(std::fabs(v.sin * v.sin + v.cos * v.cos - 1), 5e-19L) << k << "/" << n;
            ASSERT_LT(std::fabs(twice.sin - 2 * v.sin * v.cos), 1e-18L) << k << "/" << n;
            ASSERT_LT(std::fabs(twice.cos - (v.cos - v.sin) * (v.cos + v.sin)), 1e-18L)
                << k << "/" << n;
        }
    }
}

TEST(ExactSinCos, AngleAndTurnReductionsAgree) {
    const LongDoublePrecision precision;
    const long double twoPi = 0x3243f6a8885a308dp-59L;
    const std::uint64_t n = 256;
    for (std::uint64_t k = 0; k <= 3 * n; ++k) {
        const long double a = twoPi * k / n;
        const model::SinCos turn = model::sinCosOfTurns(k, n);
        for (const long double sign : {1.0L, -1.0L}) {
            const model::SinCos v = model::sinCosOf(sign * a);
            ASSERT_LT(std::fabs(v.sin - sign * turn.sin), 4e-18L) << sign * a;
            ASSERT_LT(std::fabs(v.cos - turn.cos), 4e-18L) << sign * a;
        }
    }
}

}  // namespace
}  // namespace soafft::test
