// The exported interface: identification, the slot table, and runEntry's
// dispatch to runners (table preparation, repetitions, untouched memory).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dispatch/cpu_features.h"
#include "plugin/backend.h"
#include "plugin/entries.h"
#include "models/bit_reverse.h"
#include "models/twiddles.h"
#include "soafft/soafft.h"
#include "support/guarded_array.h"
#include "support/x87_state.h"

namespace soafft::test {
namespace {

TEST(Identification, SignaturesAndCount) {
    EXPECT_EQ(getCircuitSignature(), 3u);
    EXPECT_EQ(getEntryCount(), 8u);
    char buffer[32];
    std::memset(buffer, 0xFF, sizeof buffer);
    EXPECT_EQ(getCreatorSignature(buffer), buffer);
    EXPECT_STREQ(buffer, "Mowelt 2000/08/09");
    for (std::size_t i = 18; i < sizeof buffer; ++i)
        EXPECT_EQ(static_cast<unsigned char>(buffer[i]), 0xFF) << "byte " << i << " written";
}

// Sixteen records into a buffer of 0xFF: each name and its terminator, then
// the caller's bytes untouched; every flags word written.
TEST(EntryTable, SixteenRecordsWithTheShiftJisNames) {
    const std::string freq = "\x8E\xFC\x94\x67\x90\x94", radix = "\x8A\xEE\x90\x94",
                      butterfly = "\x83\x6F\x83\x5E\x83\x74\x83\x89\x83\x43",
                      cache = "\x83\x4C\x83\x83\x83\x62\x83\x56\x83\x85\x90\xA7\x8C\xE4";
    const struct {
        std::string name;
        std::size_t bytes;
        std::uint32_t flags;
    } expected[8] = {
        {freq + "/" + radix + "2/" + butterfly + "5/SOA/SSE", 32, 0x108},
        {freq + "/" + radix + "2/" + butterfly + "5/SOA/SSE/" + cache, 47, 0x108},
        {freq + "/" + radix + "4/SOA/SSE", 20, 0x108},
        {freq + "/" + radix + "4/SOA/SSE/" + cache, 35, 0x108},
        {freq + "/" + radix + "4/SOA/3DN", 20, 0x104},
        {freq + "/" + radix + "4/SOA/3DN/" + cache, 35, 0x104},
        {freq + "/" + radix + "4/SOA/3DNE", 21, 0x140},
        {freq + "/" + radix + "4/SOA/3DNE/" + cache, 36, 0x140},
    };
    EntrySpec specs[17];
    std::memset(specs, 0xFF, sizeof specs);
    getEntrySpecs(specs);
    for (int slot = 0; slot < 16; ++slot) {
        SCOPED_TRACE(slot);
        const std::string name = slot < 8 ? expected[slot].name : std::string();
        if (slot < 8) {
            EXPECT_EQ(name.size(), expected[slot].bytes);
        }
        EXPECT_EQ(std::memcmp(specs[slot].name, name.c_str(), name.size() + 1), 0);
        for (std::size_t i = name.size() + 1; i < 64; ++i)
            ASSERT_EQ(static_cast<unsigned char>(specs[slot].name[i]), 0xFF);
        EXPECT_EQ(specs[slot].flags, slot < 8 ? expected[slot].flags : 0x001u);
    }
    const auto *past = reinterpret_cast<const unsigned char *>(&specs[16]);
    for (std::size_t i = 0; i < sizeof(EntrySpec); ++i) ASSERT_EQ(past[i], 0xFF);
}

// Six guarded arrays of one call, with recognisable contents.
struct CallArrays {
    explicit CallArrays(std::uint32_t n)
        : srcRe(n), srcIm(n), dstRe(n, 0, 123.0f), dstIm(n, 0, 321.0f), twRe(n), twIm(n) {
        const auto re = randomFloats(n, n), im = randomFloats(n, n + 7);
        for (std::uint32_t i = 0; i < n; ++i) {
            srcRe[i] = re[i];
            srcIm[i] = im[i];
        }
        model::fillRadix2Upper(n, twRe.data(), twIm.data());
        for (std::uint32_t i = 0; i < n / 2; ++i) twRe[i] = twIm[i] = -5.0f;
    }
    void run(std::uint32_t entry, std::int32_t n, std::int32_t loops) {
        runEntry(entry, n, srcRe.data(), srcIm.data(), dstRe.data(), dstIm.data(), twRe.data(),
                 twIm.data(), loops);
    }
    std::vector<std::vector<std::uint32_t>> snapshot() const {
        return {srcRe.bits(), srcIm.bits(), dstRe.bits(), dstIm.bits(), twRe.bits(), twIm.bits()};
    }
    bool canariesIntact() const {
        for (const auto *a : {&srcRe, &srcIm, &dstRe, &dstIm, &twRe, &twIm})
            if (!a->canaryIntact()) return false;
        return true;
    }
    GuardedArray srcRe, srcIm, dstRe, dstIm, twRe, twIm;
};

// Slots 16 and up (-1 among them) and the empty slots write nothing at all,
// null pointers included.
TEST(Dispatch, OutOfRangeAndEmptySlotsTouchNothing) {
    CallArrays arrays(64);
    const auto before = arrays.snapshot();
    for (std::uint32_t entry : {16u, 17u, 0x7FFFFFFFu, 0xFFFFFFFFu}) arrays.run(entry, 64, 3);
    for (std::uint32_t entry = 8; entry < 16; ++entry) {
        arrays.run(entry, 64, 3);
        runEntry(entry, 64, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1);
    }
    EXPECT_EQ(arrays.snapshot(), before);
    EXPECT_TRUE(arrays.canariesIntact());
}

// runEntry runs the widest backend that the processor has, no wider than
// the instruction set that SOAFFT_ISA names (ctest runs the suites once per
// value).
TEST(Dispatch, ChosenBackendIsTheWidestWithinSoafftIsa) {
    const char *cap = std::getenv("SOAFFT_ISA");
    const std::string named = cap ? cap : "";
    Isa expected = widestIsaOfProcessor();
    if (named == "sse2") expected = Isa::sse2;
    if (named == "avx2" && expected == Isa::avx512) expected = Isa::avx2;
    const Backend &chosen = chosenBackend();
    EXPECT_EQ(chosen.isa, expected) << chosen.name;
    EXPECT_TRUE(processorRuns(chosen.isa));
    EXPECT_EQ(&chosen, &widestBackend(cap));
    const auto all = buildBackends();
    EXPECT_NE(std::find(all.begin(), all.end(), &chosen), all.end());
}

// The 32-bit build and its x86-64 stand-in run the 32-bit backends; the
// x86-64 library its own.
TEST(Dispatch, BuildRunsTheBackendsOfItsTarget) {
#if defined(__i386__) || defined(SOAFFT_X86_32_STAND_IN)
    const auto expected = x86_32Backends();
#else
    const auto expected = x86_64Backends();
#endif
    EXPECT_TRUE(std::equal(buildBackends().begin(), buildBackends().end(), expected.begin(),
                           expected.end()));
}

// Any value but the three names caps nothing; each name caps at its set.
TEST(Dispatch, WidestBackendCapsAtTheNamedSet) {
    const Isa widest = widestIsaOfProcessor();
    for (const char *other : {"", "AVX2", "sse", "avx512f", "x87"})
        EXPECT_EQ(widestBackend(other).isa, widest) << other;
    EXPECT_EQ(widestBackend(nullptr).isa, widest);
    EXPECT_EQ(widestBackend("sse2").isa, Isa::sse2);
    EXPECT_EQ(widestBackend("avx2").isa, widest == Isa::sse2 ? Isa::sse2 : Isa::avx2);
    EXPECT_EQ(widestBackend("avx512").isa, widest);
}

// Sizes the networks are not defined for do nothing on every named slot.
TEST(Dispatch, UnsupportedSizesTouchNothing) {
    CallArrays arrays(64);
    const auto before = arrays.snapshot();
    for (std::uint32_t entry = 0; entry < 8; ++entry)
        for (std::int32_t n : {0, 1, 2, 8, -16, 17, 24, 48, 63, -2147483647 - 1})
            arrays.run(entry, n, 1);
    EXPECT_EQ(arrays.snapshot(), before);
}

// What a runner must leave: its table, and the result of copy + network
// applied `loops` times to the unchanged source.
struct SlotPlan {
    bool radix2;
    BitReverseCopyFn copy;
    NetworkFn network;
};

// The pieces of the backend that runEntry uses.
SlotPlan planOf(std::uint32_t slot) {
    const Backend &b = chosenBackend();
    const SlotPlan plans[8] = {
        {true, b.copies.plain, b.radix2},
        {true, b.copies.sseCacheCtl, b.radix2},
        {false, b.copies.plain, b.radix4.sse},
        {false, b.copies.sseCacheCtl, b.radix4.sseCacheCtl},
        {false, b.copies.plain, b.radix4.pairs3DN},
        {false, b.copies.cacheCtl3DN, b.radix4.pairs3DNCacheCtl},
        {false, b.copies.plain, b.radix4.pairs3DNE},
        {false, b.copies.cacheCtl3DNE, b.radix4.pairs3DNECacheCtl},
    };
    return plans[slot];
}

class NamedSlot : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(NamedSlot, PreparesTableThenCopiesAndTransforms) {
    const SlotPlan plan = planOf(GetParam());
    for (std::uint32_t n : {16u, 32u, 64u, 256u, 512u, 1024u, 2048u, 4096u}) {
        SCOPED_TRACE(::testing::Message() << describeSlot(GetParam()) << ", n " << n);
        CallArrays arrays(n);
        const auto before = arrays.snapshot();
        arrays.run(GetParam(), static_cast<std::int32_t>(n), 3);

        model::SplitTable table;
        if (plan.radix2) {
            table = model::radix2Lower(n, arrays.twRe.data(), arrays.twIm.data());
            table.re.resize(n), table.im.resize(n);
            for (std::uint32_t i = n / 2; i < n; ++i) {
                table.re[i] = arrays.twRe[i];
                table.im[i] = arrays.twIm[i];
            }
        } else {
            table = model::radix4Table(n);
            table.re.resize(n), table.im.resize(n);
            const std::uint32_t end = 3 * n / 4;
            std::memcpy(table.re.data() + end, before[4].data() + end, (n - end) * sizeof(float));
            std::memcpy(table.im.data() + end, before[5].data() + end, (n - end) * sizeof(float));
        }
        // The whole twiddle arrays: the table, and the caller's values beyond it.
        ASSERT_EQ(arrays.twRe.bits(), GuardedArray::bits(table.re));
        ASSERT_EQ(arrays.twIm.bits(), GuardedArray::bits(table.im));

        FloatVector re(arrays.srcRe.data(), arrays.srcRe.data() + n);
        FloatVector im(arrays.srcIm.data(), arrays.srcIm.data() + n);
        auto expectRe = model::bitReversed(re), expectIm = model::bitReversed(im);
        plan.network(n, expectRe.data(), expectIm.data(), table.re.data(), table.im.data());
        EXPECT_EQ(arrays.dstRe.bits(), GuardedArray::bits(expectRe));
        EXPECT_EQ(arrays.dstIm.bits(), GuardedArray::bits(expectIm));
        EXPECT_EQ(arrays.srcRe.bits(), before[0]);
        EXPECT_EQ(arrays.srcIm.bits(), before[1]);
        EXPECT_TRUE(arrays.canariesIntact());
    }
}

// loops <= 0 still writes the table but leaves the destination alone;
// loops = 1 and loops = 5 give the same bits.
TEST_P(NamedSlot, RepetitionCountOnlyRepeats) {
    const std::uint32_t n = 256;
    CallArrays arrays(n);
    const auto before = arrays.snapshot();
    for (std::int32_t loops : {0, -1, -2147483647 - 1}) {
        arrays.run(GetParam(), n, loops);
        EXPECT_EQ(arrays.dstRe.bits(), before[2]);
        EXPECT_EQ(arrays.dstIm.bits(), before[3]);
    }
    EXPECT_NE(arrays.twRe.bits(), before[4]);
    arrays.run(GetParam(), n, 1);
    const auto once = arrays.snapshot();
    arrays.run(GetParam(), n, 5);
    EXPECT_EQ(arrays.snapshot(), once);
}

// The control settings belong to the caller: an entry computes under them
// and leaves them as they were, whatever rounding mode they select.
TEST_P(NamedSlot, LeavesControlWordsAsFound) {
    const std::uint32_t n = 64;
    CallArrays arrays(n);
    const std::uint32_t savedCsr = mxcsr();
    const std::uint32_t testCsr = (savedCsr & ~0x6000u) | 0x6000u;  // round toward zero
    setMxcsr(testCsr);
    const std::uint16_t cw = x87Control();
    arrays.run(GetParam(), n, 2);
    const std::uint32_t csrAfter = mxcsr();
    setMxcsr(savedCsr);
    // Exception flags (the low six bits) may be raised by the arithmetic.
    EXPECT_EQ(csrAfter & ~0x3Fu, testCsr & ~0x3Fu);
    EXPECT_EQ(x87Control(), cw);
}

INSTANTIATE_TEST_SUITE_P(Slots, NamedSlot, ::testing::Range(0u, 8u));

// describeSlot names each slot's runner and the pieces that runEntry runs
// for it, with the backend that runEntry chose.
TEST(DescribeSlot, NamesTheRunnerCopyAndNetworkOfEachSlot) {
    struct Pieces {
        const char *runner, *copy, *network;
    };
    const Pieces named[8] = {
        {"runRadix2_SSE", "bitReverseCopy", "difRadix2_SSE"},
        {"runRadix2_SSECacheCtl", "bitReverseCopy_SSECacheCtl", "difRadix2_SSE"},
        {"runRadix4_SSE", "bitReverseCopy", "difRadix4_SSE"},
        {"runRadix4_SSECacheCtl", "bitReverseCopy_SSECacheCtl", "difRadix4_SSECacheCtl"},
        {"runRadix4_3DN", "bitReverseCopy", "difRadix4_3DN"},
        {"runRadix4_3DNCacheCtl", "bitReverseCopy_3DNCacheCtl", "difRadix4_3DNCacheCtl"},
        {"runRadix4_3DNE", "bitReverseCopy", "difRadix4_3DNE"},
        {"runRadix4_3DNECacheCtl", "bitReverseCopy_3DNECacheCtl", "difRadix4_3DNECacheCtl"},
    };
    for (std::uint32_t slot = 0; slot < 16; ++slot) {
        const std::string line = describeSlot(slot), number = "slot " + std::to_string(slot);
        if (slot >= 8) {
            EXPECT_EQ(line, number + " runEmptySlot: runs nothing");
            continue;
        }
        const Pieces &p = named[slot];
        const std::string head = number + " " + p.runner + ": backend " + chosenBackend().name +
                                 "; copy " + p.copy + "; network " + p.network + "; table: ";
        EXPECT_EQ(line.substr(0, head.size()), head) << line;
    }
    EXPECT_EQ(describeSlot(16), "slot 16: no slot, runs nothing");
}

bool mentions(const std::string &line, const char *part) {
    return line.find(part) != std::string::npos;
}

// The cache-control pair entries name the one trip, and that it keeps their
// hints, where the chosen backend gives it to them; the entries whose copy
// streams its stores never take it.
TEST(DescribeSlot, NamesTheOneTripOfTheCacheControlEntriesThatTakeIt) {
    const bool trip = chosenBackend().radix4.pairs3DNCacheCtlRepeats != nullptr;
    for (std::uint32_t slot : {5u, 7u}) {
        const std::string line = describeSlot(slot);
        EXPECT_EQ(mentions(line, "in one trip"), trip) << line;
        EXPECT_EQ(mentions(line, "the copy's and the network's hints"), trip) << line;
    }
    for (std::uint32_t slot : {1u, 3u}) EXPECT_FALSE(mentions(describeSlot(slot), "one trip"));
}

// What the control state decides, describeSlot reads at the call: the
// radix-4 table store serves the default SSE control only (x86-64), and the
// 32-bit backends' SSE first pass is x87 unless double arithmetic gives its
// results.
TEST(DescribeSlot, FollowsTheControlState) {
#if defined(__x86_64__)
    const Backend &x86_64 = *x86_64Backends()[0];
    EXPECT_TRUE(mentions(describeSlot(x86_64, 2), "table: copied from the per-process store"));
    const std::uint32_t saved = mxcsr();
    setMxcsr(saved | 0x8000);  // flush to zero
    const std::string flushing = describeSlot(x86_64, 2);
    setMxcsr(saved);
    EXPECT_TRUE(mentions(flushing, "table: built with double sin and cos")) << flushing;
#endif
    const Backend &x86_32 = *x86_32Backends()[0];
    {
        ScopedX87Control precision(kX87Precision64);
        const std::string line = describeSlot(x86_32, 3);
        EXPECT_TRUE(mentions(line, "first pass: x87 (x87 control 0x037F")) << line;
        EXPECT_TRUE(mentions(line, "table: built with x87 fsin and fcos")) << line;
    }
    ScopedX87Control precision(kX87Precision53);
    EXPECT_TRUE(mentions(describeSlot(x86_32, 3), "first pass: packed double")) << describeSlot(x86_32, 3);
    EXPECT_TRUE(mentions(describeSlot(x86_32, 4), "first pass: in the ")) << describeSlot(x86_32, 4);
}

}  // namespace
}  // namespace soafft::test
