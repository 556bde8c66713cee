// The routines of the 32-bit build that use its own instruments: the MMX
// bit-reversal copies, the radix-4 table from the x87 fsin and fcos, and the
// SSE network's first pass in x87 arithmetic. They are compiled into the
// Windows DLL; MMX and x87 instructions exist in 64-bit mode too, so this
// suite also runs them in the x86-64 builds, against the same scalar models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "kernels/prefetch_policy.h"
#include "kernels/radix4_first_pass_double.h"
#include "kernels/radix4_first_pass_x87.h"
#include "kernels/radix4_passes.h"
#include "kernels/lanes.h"
#include "dispatch/cpu_features.h"
#include "models/bit_reverse.h"
#include "models/radix4_network.h"
#include "models/twiddles.h"
#include "plugin/backend.h"
#include "plugin/runners.h"
#include "plugin/twiddles_x87.h"
#include "reorder/bit_reverse_copy_mmx.h"
#include "support/guarded_array.h"
#include "support/x87_state.h"

namespace soafft::test {
namespace {

struct MmxCopy {
    const char *name;
    void (*copy)(std::uint32_t, const float *, const float *, float *, float *);
};

const MmxCopy kMmxCopies[] = {
    {"plain", mmx::copyBitReversed<mmx::kPlain>},
    {"SSECacheCtl", mmx::copyBitReversed<mmx::kSSECacheCtl>},
    {"3DNCacheCtl", mmx::copyBitReversed<mmx::k3DNCacheCtl>},
    {"3DNECacheCtl", mmx::copyBitReversed<mmx::k3DNECacheCtl>},
};

class MmxCopyTest : public ::testing::TestWithParam<MmxCopy> {};

// Random bit patterns (NaNs with payloads, negative zeros, denormals among
// them) at every size from 8 to 2^16, sources ending at a guard page (the
// prefetches run past their end), destinations pre-filled with a marker,
// arrays aligned to a float only; afterwards the MMX state is empty.
TEST_P(MmxCopyTest, MatchesPermutationModelBitForBit) {
    constexpr std::uint32_t kMarker = 0x7FBADBADu;
    for (std::uint32_t m = 8; m <= (1u << 16); m *= 2) {
        for (std::size_t offset : {0u, 1u}) {
            SCOPED_TRACE(::testing::Message() << "m " << m << ", offset " << offset);
            std::mt19937 rng(m + offset);
            std::vector<std::uint32_t> re(m), im(m);
            for (auto *v : {&re, &im})
                for (auto &b : *v) b = static_cast<std::uint32_t>(rng());
            re[1] = 0x80000000u, im[m - 1] = 0x7F800001u;
            GuardedArray srcRe(m), srcIm(m, offset), dstRe(m, offset, BitPattern{kMarker}),
                dstIm(m, 3 * offset, BitPattern{kMarker});
            srcRe.setBits(re);
            srcIm.setBits(im);

            GetParam().copy(m, srcRe.data(), srcIm.data(), dstRe.data(), dstIm.data());
            EXPECT_EQ(x87Tags(), 0xFFFF) << "MMX state left non-empty";

            ASSERT_EQ(dstRe.bits(), model::bitReversed(re));
            ASSERT_EQ(dstIm.bits(), model::bitReversed(im));
            ASSERT_EQ(srcRe.bits(), re);
            ASSERT_EQ(srcIm.bits(), im);
            for (auto *a : {&srcRe, &srcIm, &dstRe, &dstIm}) ASSERT_TRUE(a->canaryIntact());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllVariants, MmxCopyTest, ::testing::ValuesIn(kMmxCopies),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

#if defined(__i386__)
// The 32-bit programs run under the x87 state that loading soafft.dll sets,
// so that the routines above compute here as they do in the DLL.
TEST(X87StartState, PrecisionIsFiftyThreeBitsAsAfterLoadingTheDll) {
    EXPECT_EQ(x87Control() & 0x0300, 0x0200);
}
#endif

// The table from fsin and fcos equals the model (exact angles, sine and
// cosine in long double, one rounding to single) at every size, at either
// precision control (the angles are exact at both), and leaves the rest of
// the arrays and the control word alone.
TEST(X87Twiddles, MatchModelForAllSizes) {
    for (std::uint16_t cw : {kX87Precision53, kX87Precision64}) {
        for (std::uint32_t n = 16; n <= (1u << 18); n *= 2) {
            SCOPED_TRACE(::testing::Message() << "n " << n << ", control word " << std::hex << cw);
            GuardedArray twRe(n, 0, -7.0f), twIm(n, 0, -7.0f);
            {
                ScopedX87Control precision(cw);
                x87::buildRadix4Twiddles(n, twRe.data(), twIm.data());
                ASSERT_EQ(x87Control(), cw);
            }
            const auto expected = model::radix4Table(n);
            auto wanted = [&](const FloatVector &table) {
                FloatVector all(n, -7.0f);
                std::copy(table.begin(), table.end(), all.begin());
                return GuardedArray::bits(all);
            };
            ASSERT_EQ(twRe.bits(), wanted(expected.re));
            ASSERT_EQ(twIm.bits(), wanted(expected.im));
            ASSERT_TRUE(twRe.canaryIntact() && twIm.canaryIntact());
        }
    }
}

// The x87 first pass at 53 bits equals the double butterfly rounded once per
// output (the model, and the x86-64 build's packed-double pass); the whole
// SSE network with it equals the network model. The pass reads the control
// word it finds and leaves it, and the x87 stack, as they were.
TEST(X87FirstPass, AtFiftyThreeBitsMatchesModelBitForBit) {
    ScopedX87Control precision(kX87Precision53);
    for (std::uint32_t n = 16; n <= 65536; n *= 2) {
        SCOPED_TRACE(n);
        const model::SplitTable table = model::radix4Table(n);
        const FloatVector re = randomFloats(n, n + 5), im = randomFloats(n, n + 6);
        GuardedArray passRe(n), passIm(n), netRe(n), netIm(n);
        for (std::uint32_t i = 0; i < n; ++i)
            passRe[i] = netRe[i] = re[i], passIm[i] = netIm[i] = im[i];

        Radix4FirstPassX87::run<NoPrefetch>(n, passRe.data(), passIm.data(), table.re.data(),
                                            table.im.data());
        EXPECT_EQ(x87Control(), kX87Precision53);
        EXPECT_EQ(x87Tags(), 0xFFFF);
        FloatVector passModelRe = re, passModelIm = im;
        model::radix4FirstPassModel(model::Radix4FirstPass::Double, passModelRe, passModelIm, table);
        ASSERT_EQ(passRe.bits(), GuardedArray::bits(passModelRe));
        ASSERT_EQ(passIm.bits(), GuardedArray::bits(passModelIm));

        difRadix4<Radix4FirstPassX87, AlignedQuadLanes, PrefetchT0<32>>(n, netRe.data(), netIm.data(),
                                                              table.re.data(), table.im.data());
        FloatVector netModelRe = re, netModelIm = im;
        model::radix4NetworkModel(model::Radix4FirstPass::Double, netModelRe, netModelIm, table);
        ASSERT_EQ(netRe.bits(), GuardedArray::bits(netModelRe));
        ASSERT_EQ(netIm.bits(), GuardedArray::bits(netModelIm));
        ASSERT_TRUE(passRe.canaryIntact() && passIm.canaryIntact());
        ASSERT_TRUE(netRe.canaryIntact() && netIm.canaryIntact());
    }
}

std::vector<std::uintptr_t> hints;

struct RecordingPrefetch {
    static void at(const float *p) { hints.push_back(reinterpret_cast<std::uintptr_t>(p)); }
    static void ahead(const float *p) {
        hints.push_back(reinterpret_cast<std::uintptr_t>(p) + 32);
    }
};

template <class FirstPass>
std::vector<std::uintptr_t> firstPassHints(std::uint32_t n, float *re, float *im,
                                           const model::SplitTable &table) {
    hints.clear();
    FirstPass::template run<RecordingPrefetch>(n, re, im, table.re.data(), table.im.data());
    std::sort(hints.begin(), hints.end());
    return hints;
}

// The cache-control network's first pass hints the same addresses with
// either first pass: 32 bytes past the start of each step's four points in
// dstRe and dstIm and of its triple in twRe and twIm.
TEST(X87FirstPass, HintsTheSameAddressesAsThePackedDoublePass) {
    const std::uint32_t n = 256;
    const model::SplitTable table = model::radix4Table(n);
    GuardedArray re(n, 0, 0.5f), im(n, 0, 0.25f);
    const auto x87 = firstPassHints<Radix4FirstPassX87>(n, re.data(), im.data(), table);
    const auto packed = firstPassHints<Radix4FirstPassDouble>(n, re.data(), im.data(), table);
    EXPECT_EQ(x87.size(), n);
    EXPECT_EQ(x87, packed);
}

// The 32-bit build's backends (MMX copies, x87 table, x87 first pass) give
// every slot the results of the x86-64 backend of the same instruction set,
// at the 53 bits that the DLL's start-up sets, bit for bit: tables, and the
// outputs of both radix-2 and all six radix-4 entries.
TEST(X87MmxBackends, EverySlotMatchesTheBackendOfTheSameInstructionSet) {
    ScopedX87Control precision(kX87Precision53);
    const Backend *pairs[][2] = {{&backends::x87mmx::sse2, &backends::sse2},
                                 {&backends::x87mmx::avx2, &backends::avx2},
                                 {&backends::x87mmx::avx512, &backends::avx512}};
    for (const auto &pair : pairs) {
        if (!processorRuns(pair[1]->isa)) continue;
        for (std::uint32_t slot = 0; slot < 8; ++slot) {
            for (std::uint32_t n : {16u, 32u, 256u, 2048u, 16384u}) {
                SCOPED_TRACE(::testing::Message() << pair[0]->name << " slot " << slot << " n " << n);
                const FloatVector re = randomFloats(n, n + slot), im = randomFloats(n, n + 9);
                std::vector<std::uint32_t> results[2][4];
                for (int b = 0; b < 2; ++b) {
                    GuardedArray srcRe(n), srcIm(n), dstRe(n), dstIm(n), twRe(n), twIm(n);
                    for (std::uint32_t i = 0; i < n; ++i) {
                        srcRe[i] = re[i], srcIm[i] = im[i];
                        twRe[i] = re[n - 1 - i], twIm[i] = im[n - 1 - i];
                    }
                    runSlot(*pair[b], slot, static_cast<std::int32_t>(n), srcRe.data(),
                            srcIm.data(), dstRe.data(), dstIm.data(), twRe.data(), twIm.data(), 2);
                    EXPECT_EQ(x87Tags(), 0xFFFF);
                    results[b][0] = dstRe.bits(), results[b][1] = dstIm.bits();
                    results[b][2] = twRe.bits(), results[b][3] = twIm.bits();
                }
                for (int k = 0; k < 4; ++k) ASSERT_EQ(results[0][k], results[1][k]) << "array " << k;
            }
        }
    }
}

}  // namespace
}  // namespace soafft::test
