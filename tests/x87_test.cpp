// The x87 pieces of the 32-bit build: the radix-4 table from fsin and fcos,
// and the SSE network's first pass in x87 arithmetic with the choice between
// it and the packed-double pass. They are compiled into the Windows DLL; x87
// instructions exist in 64-bit mode too, so this suite also runs them in the
// x86-64 builds, against the same scalar models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "simd/cache_control.h"
#include "x86/radix4_sse_network_choice.h"
#include "kernels/radix4_first_pass_double.h"
#include "x86/radix4_first_pass_x87.h"
#include "kernels/radix4_passes.h"
#include "kernels/lanes.h"
#include "x86/control_state.h"
#include "dispatch/cpu_features.h"
#include "models/bit_reverse.h"
#include "models/radix4_network.h"
#include "models/twiddles.h"
#include "plugin/backend.h"
#include "plugin/entries.h"
#include "plugin/profiles/sse2.h"
#include "x86/twiddles_x87.h"
#include "support/guarded_array.h"
#include "support/x87_state.h"

namespace soafft::test {
namespace {

#if defined(__i386__) || defined(SOAFFT_X86_32_STAND_IN)
// The 32-bit programs, and those of their x86-64 stand-in, run under the x87
// state that loading soafft.dll sets, so that the routines above compute
// here as they do in the DLL.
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

// The table from the double sine and cosine of the C library (the x86-64
// build's buildRadix4Twiddles) equals the table from fsin and fcos at 53 bits
// and rounding to nearest, at every size up to 2^22 where the tests run
// natively (in the 32-bit programs, which may run under an emulator, up to
// 2^16). Both write exactly the 3n/4 positions of the table. mingw-w64's
// sine and cosine are fsin and fcos under the caller's x87 control word,
// each result rounded to double by it: on x86-64 the table is the same under
// every precision and rounding control.
TEST(X87Twiddles, DoubleSineAndCosineGiveTheSameTable) {
#if defined(__i386__)
    constexpr std::uint32_t kLargest = 1u << 16;
#else
    constexpr std::uint32_t kLargest = 1u << 22;
#endif
#if defined(__i386__)
    const std::uint16_t controls[] = {kX87Precision53};
#else
    // 24, 53 and 64 bits to nearest; 64 bits down, up and toward zero.
    const std::uint16_t controls[] = {0x007F, kX87Precision53, kX87Precision64, 0x047F, 0x087F, 0x0C7F};
#endif
    for (std::uint32_t n = 16; n <= kLargest; n *= 2) {
        SCOPED_TRACE(n);
        FloatVector x87Re(n, -7.0f), x87Im(n, -7.0f);
        {
            const ScopedX87Control precision(kX87Precision53);
            x87::buildRadix4Twiddles(n, x87Re.data(), x87Im.data());
        }
        for (const std::uint16_t cw : controls) {
            SCOPED_TRACE(::testing::Message() << "control word " << std::hex << cw);
            FloatVector doubleRe(n, -7.0f), doubleIm(n, -7.0f);
            {
                const ScopedX87Control precision(cw);
                buildRadix4Twiddles(n, doubleRe.data(), doubleIm.data());
            }
            ASSERT_EQ(GuardedArray::bits(doubleRe), GuardedArray::bits(x87Re));
            ASSERT_EQ(GuardedArray::bits(doubleIm), GuardedArray::bits(x87Im));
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

        difRadix4<Radix4FirstPassX87, AlignedQuadLanes, CacheHints<kSSECacheCtl>>(n, netRe.data(), netIm.data(),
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
    static constexpr bool kHints = true;
    static constexpr unsigned kDistance = 32;
    static void at(const float *p) { hints.push_back(reinterpret_cast<std::uintptr_t>(p)); }
    static void ahead(const float *p) {
        hints.push_back(reinterpret_cast<std::uintptr_t>(p) + kDistance);
    }
};

// The lines of the first pass's hints, sorted, as often as hinted.
template <class FirstPass>
std::vector<std::uintptr_t> firstPassHintLines(std::uint32_t n, float *re, float *im,
                                               const model::SplitTable &table) {
    hints.clear();
    FirstPass::template run<RecordingPrefetch>(n, re, im, table.re.data(), table.im.data());
    std::vector<std::uintptr_t> lines;
    for (std::uintptr_t address : hints) lines.push_back(address / 64);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The cache-control network's first pass hints the same lines with either
// first pass, each once: the lines 32 bytes past the start of each step's
// four points in dstRe and dstIm and of its triple in twRe and twIm.
TEST(X87FirstPass, HintsTheSameLinesAsThePackedDoublePass) {
    const std::uint32_t n = 256;
    const model::SplitTable table = model::radix4Table(n);
    GuardedArray re(n, 0, 0.5f), im(n, 0, 0.25f);
    std::vector<std::uintptr_t> want;
    const struct {
        const float *base;
        std::uint32_t stride;
    } streams[] = {{re.data(), 4}, {im.data(), 4}, {table.re.data(), 3}, {table.im.data(), 3}};
    for (const auto &stream : streams) {
        std::set<std::uintptr_t> lines;
        for (std::uint32_t t = 0; t < n / 4; ++t)
            lines.insert((reinterpret_cast<std::uintptr_t>(stream.base + stream.stride * t) + 32) / 64);
        want.insert(want.end(), lines.begin(), lines.end());
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(firstPassHintLines<Radix4FirstPassX87>(n, re.data(), im.data(), table), want);
    EXPECT_EQ(firstPassHintLines<Radix4FirstPassDouble>(n, re.data(), im.data(), table), want);
}

// The 32-bit build's backends (x87 table, first pass chosen by the control
// state) give every slot the results of the x86-64 backend of the same
// instruction set, at the 53 bits that the DLL's start-up sets, bit for bit:
// tables, and the outputs of both radix-2 and all six radix-4 entries.
TEST(X86_32Backends, EverySlotMatchesTheBackendOfTheSameInstructionSet) {
    ScopedX87Control precision(kX87Precision53);
    for (std::size_t set = 0; set < x86_32Backends().size(); ++set) {
        const Backend *pair[2] = {x86_32Backends()[set], x86_64Backends()[set]};
        if (!processorRuns(pair[1]->isa)) continue;
        for (std::uint32_t slot = 0; slot < 8; ++slot) {
            for (std::uint32_t n : {16u, 32u, 256u, 2048u, 16384u}) {
                SCOPED_TRACE(::testing::Message() << describeSlot(*pair[0], slot) << ", n " << n);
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

// The choice of first pass reads the two control words and nothing else:
// x87 precision at 53 bits and rounding to nearest, MXCSR rounding to nearest
// without FTZ or DAZ; exception masks and flags do not matter.
TEST(FirstPassChoice, PackedDoubleOnlyAtFiftyThreeBitsRoundingToNearest) {
    constexpr std::uint32_t kMxcsrDefault = 0x1F80;
    EXPECT_TRUE(doubleArithmeticMatchesX87(0x027F, kMxcsrDefault));
    EXPECT_TRUE(doubleArithmeticMatchesX87(0x0240, 0x0000));  // exceptions unmasked
    EXPECT_TRUE(doubleArithmeticMatchesX87(0x027F, kMxcsrDefault | 0x3F));  // flags raised
    EXPECT_FALSE(doubleArithmeticMatchesX87(0x037F, kMxcsrDefault));  // 64 bits
    EXPECT_FALSE(doubleArithmeticMatchesX87(0x007F, kMxcsrDefault));  // 24 bits
    for (std::uint16_t rounding : {0x0400, 0x0800, 0x0C00})
        EXPECT_FALSE(doubleArithmeticMatchesX87(static_cast<std::uint16_t>(0x027F | rounding),
                                                kMxcsrDefault));
    for (std::uint32_t bits : {0x2000u, 0x4000u, 0x6000u, 0x8000u, 0x0040u})
        EXPECT_FALSE(doubleArithmeticMatchesX87(0x027F, kMxcsrDefault | bits)) << std::hex << bits;

    std::uint32_t csr = mxcsr();
    {
        ScopedX87Control precision(kX87Precision53);
        setMxcsr(kMxcsrDefault);
        EXPECT_TRUE(doubleArithmeticMatchesX87());
        setMxcsr(kMxcsrDefault | 0x8000);
        const bool withFtz = doubleArithmeticMatchesX87();
        setMxcsr(csr);
        EXPECT_FALSE(withFtz);
    }
    {
        ScopedX87Control precision(kX87Precision64);
        EXPECT_FALSE(doubleArithmeticMatchesX87());
    }
}

// A control state that a caller may leave in force, and whether the
// packed-double pass would give other results under it on the inputs below.
struct ControlState {
    const char *name;
    std::uint16_t x87;
    std::uint32_t mxcsr;
    bool packedDoubleDiffers;
};

const ControlState kControlStates[] = {
    {"53BitsNearest", 0x027F, 0x1F80, false},
    // 64 bits: the outputs seldom differ (two roundings of a chain that is
    // exact at 53 bits more often than not), but the x87 pass is the rule.
    {"64BitsNearest", 0x037F, 0x1F80, false},
    {"24BitsNearest", 0x007F, 0x1F80, true},
    {"53BitsDown", 0x067F, 0x1F80, true},
    {"53BitsUp", 0x0A7F, 0x1F80, true},
    {"53BitsTowardZero", 0x0E7F, 0x1F80, true},
    {"MxcsrDown", 0x027F, 0x1F80 | 0x2000, true},
    {"MxcsrFlushToZero", 0x027F, 0x1F80 | 0x8000, true},
    {"MxcsrDenormalsAreZero", 0x027F, 0x1F80 | 0x0040, true},
};

// Runs f under the control state, restoring the caller's afterwards.
template <class F>
void underControlState(const ControlState &state, F f) {
    const std::uint32_t csr = mxcsr();
    ScopedX87Control control(state.x87);
    setMxcsr(state.mxcsr);
    f();
    setMxcsr(csr);
}

// Random inputs, every fifth block of four points all denormals (whose
// outputs are denormals too, so that FTZ and DAZ matter), and a table from
// the model.
struct FirstPassInput {
    FloatVector re, im;
    model::SplitTable table;

    explicit FirstPassInput(std::uint32_t n)
        : re(randomFloats(n, n + 21)), im(randomFloats(n, n + 22)), table(model::radix4Table(n)) {
        for (std::uint32_t p = 0; p < n; p += 20) {
            for (std::uint32_t j = 0; j < 4; ++j) {
                const std::uint32_t positive = 0x00012345u + 0x111u * (p + j);
                const std::uint32_t negative = 0x80020F00u + 0x37u * (p + j);
                std::memcpy(&re[p + j], j % 2 ? &negative : &positive, sizeof positive);
                std::memcpy(&im[p + j], j < 2 ? &negative : &positive, sizeof positive);
            }
        }
    }
};

class FirstPassUnderControlState : public ::testing::TestWithParam<ControlState> {};

// The 32-bit build's SSE network equals the network with the x87 first pass
// run directly, and the model with its first pass in long double computed
// under the same control word (the x87's own arithmetic), bit for bit, under
// every state. Where the packed-double first pass would differ from the x87
// first pass, it does on these inputs (compared pass against pass: later
// passes may hide the difference), so the choice is what keeps the results.
// The control words and the x87 stack are left as found.
TEST_P(FirstPassUnderControlState, GivesWhatTheX87Gives) {
    const ControlState &state = GetParam();
    for (std::uint32_t n : {16u, 32u, 1024u, 8192u}) {
        SCOPED_TRACE(n);
        const FirstPassInput input(n);
        const float *twRe = input.table.re.data(), *twIm = input.table.im.data();
        FloatVector chosenRe = input.re, chosenIm = input.im, x87Re = input.re, x87Im = input.im;
        FloatVector modelRe = input.re, modelIm = input.im;
        FloatVector packedRe = input.re, packedIm = input.im, x87PassRe = input.re,
                    x87PassIm = input.im;
        std::uint16_t controlAfter = 0;
        std::uint32_t csrAfter = 0;
        underControlState(state, [&] {
            SseNetworkX87WhereNeeded<Profile<Isa::sse2>>::run<NoPrefetch>(n, chosenRe.data(),
                                                                         chosenIm.data(), twRe, twIm);
            controlAfter = x87Control();
            csrAfter = mxcsr();
            difRadix4<Radix4FirstPassX87, AlignedQuadLanes, NoPrefetch>(n, x87Re.data(), x87Im.data(),
                                                               twRe, twIm);
            for (std::uint32_t t = 0; t < n / 4; ++t)
                model::radix4ButterflyAt<long double>(modelRe, modelIm, input.table, 4 * t, 1, t,
                                                      false);
            model::radix4LaterPassesModel(modelRe, modelIm, input.table);
            Radix4FirstPassPackedDouble<DoubleLanes<2>>::run<NoPrefetch>(
                n, packedRe.data(), packedIm.data(), twRe, twIm);
            Radix4FirstPassX87::run<NoPrefetch>(n, x87PassRe.data(), x87PassIm.data(), twRe,
                                                twIm);
        });
        EXPECT_EQ(controlAfter, state.x87);
        EXPECT_EQ(csrAfter & ~0x3Fu, state.mxcsr);
        EXPECT_EQ(x87Tags(), 0xFFFF);
        ASSERT_EQ(GuardedArray::bits(chosenRe), GuardedArray::bits(x87Re));
        ASSERT_EQ(GuardedArray::bits(chosenIm), GuardedArray::bits(x87Im));
        ASSERT_EQ(GuardedArray::bits(chosenRe), GuardedArray::bits(modelRe));
        ASSERT_EQ(GuardedArray::bits(chosenIm), GuardedArray::bits(modelIm));
        if (state.packedDoubleDiffers && n >= 1024) {
            EXPECT_NE(std::make_pair(GuardedArray::bits(packedRe), GuardedArray::bits(packedIm)),
                      std::make_pair(GuardedArray::bits(x87PassRe), GuardedArray::bits(x87PassIm)));
        }
    }
}

// The SSE networks of every 32-bit backend the processor runs equal the
// network with the x87 first pass run directly, under every state (the
// vector passes follow MXCSR alike in both).
TEST_P(FirstPassUnderControlState, X86_32NetworksEqualTheX87Network) {
    const ControlState &state = GetParam();
    const std::uint32_t n = 2048;
    const FirstPassInput input(n);
    FloatVector wantRe = input.re, wantIm = input.im;
    underControlState(state, [&] {
        difRadix4<Radix4FirstPassX87, AlignedQuadLanes, NoPrefetch>(
            n, wantRe.data(), wantIm.data(), input.table.re.data(), input.table.im.data());
    });
    for (const Backend *backend : x86_32Backends()) {
        if (!processorRuns(backend->isa)) continue;
        SCOPED_TRACE(backend->name);
        for (NetworkFn network : {backend->radix4.sse, backend->radix4.sseCacheCtl}) {
            FloatVector re = input.re, im = input.im;
            underControlState(state, [&] {
                network(n, re.data(), im.data(), input.table.re.data(), input.table.im.data());
            });
            ASSERT_EQ(GuardedArray::bits(re), GuardedArray::bits(wantRe));
            ASSERT_EQ(GuardedArray::bits(im), GuardedArray::bits(wantIm));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(States, FirstPassUnderControlState, ::testing::ValuesIn(kControlStates),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace soafft::test
