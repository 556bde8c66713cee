// Where the cache-control radix-4 networks of every instruction set, their
// one-trip repetitions with the copy and the bit-reversal copies place
// their hints. Each set's networks are instantiated with a policy
// that records each hint's address instead of prefetching (see
// radix4_hint_recording.h) and compared with the hints step by step: the entry
// hints, per pass the hints at its start, and the hints of every step of
// the first pass, the vector passes and the final radix-2 pass.
//
// A register covers several steps of the network's own schedule (four
// floats for SSE, one pair for the 3DNow! schedules), and a step's hint
// mostly names the line that the one before it named; so every network
// names each cache line that a pass's steps name once. A hint fetches its
// whole line, so which address within the line names it is the network's
// choice (a step's own, or a constant offset where that is cheaper). The
// networks may run the steps of different passes interleaved
// (depth first, or passes kept in registers), so the comparisons are of
// sorted lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "models/bit_reverse.h"
#include "dispatch/cpu_features.h"
#include "models/twiddles.h"
#include "radix4_hint_recording.h"
#include "support/guarded_array.h"

namespace soafft::test {

namespace {

constexpr std::uintptr_t kLine = 64;

// The work vector and the table, each starting `offsetFloats` floats past a
// 64-byte boundary (the pair networks need only float alignment).
struct Arrays {
    explicit Arrays(std::uint32_t size, std::size_t offsetFloats = 0)
        : n(size), re(size, offsetFloats), im(size, offsetFloats),
          twRe(3 * size / 4, offsetFloats), twIm(3 * size / 4, offsetFloats) {
        const model::SplitTable table = model::radix4Table(size);
        std::copy(table.re.begin(), table.re.end(), twRe.data());
        std::copy(table.im.begin(), table.im.end(), twIm.data());
    }
    static std::uintptr_t at(const float *base, std::uint32_t index) {
        return reinterpret_cast<std::uintptr_t>(base + index);
    }
    std::uint32_t n;
    GuardedArray re, im, twRe, twIm;
};

// One group of expected hints: the entry hints, the start hints of a pass
// (exact addresses), or the step hints of one pass (D bytes ahead).
struct HintGroup {
    bool steps;
    std::vector<std::uintptr_t> addresses;
};

// The hints step by step for one call: D the distance in bytes, `stepFloats` how
// far a vector-pass or final-pass step advances in each stream (4 floats
// for SSE, one pair for the 3DNow! networks).
std::vector<HintGroup> expectedHints(const Arrays &a, unsigned D, std::uint32_t stepFloats) {
    const std::uint32_t n = a.n;
    const float *re = a.re.data(), *im = a.im.data();
    const float *twRe = a.twRe.data(), *twIm = a.twIm.data();
    std::vector<HintGroup> groups;
    groups.push_back({false, {a.at(re, 0), a.at(im, 0), a.at(twRe, 0), a.at(twIm, 0)}});
    HintGroup first{true, {}};
    for (std::uint32_t t = 0; t < n / 4; ++t)
        for (std::uintptr_t p :
             {a.at(re, 4 * t), a.at(im, 4 * t), a.at(twRe, 3 * t), a.at(twIm, 3 * t)})
            first.addresses.push_back(p + D);
    groups.push_back(first);
    for (std::uint32_t L = 4; 4 * L <= n; L *= 4) {
        HintGroup start{false, {}}, steps{true, {}};
        for (std::uint32_t q = 0; q < 4; ++q)
            start.addresses.push_back(a.at(re, q * L)), start.addresses.push_back(a.at(im, q * L));
        for (std::uint32_t b = 0; b < n / (4 * L); ++b)
            for (std::uint32_t j = 4 * L * b; j < 4 * L * b + L; j += stepFloats)
                for (std::uint32_t q = 0; q < 4; ++q)
                    steps.addresses.push_back(a.at(re, j + q * L) + D),
                        steps.addresses.push_back(a.at(im, j + q * L) + D);
        groups.push_back(start);
        groups.push_back(steps);
    }
    if (model::log2Exact(n) % 2 == 1) {
        HintGroup start{false, {}}, steps{true, {}};
        for (const float *part : {re, im})
            start.addresses.push_back(a.at(part, 0)), start.addresses.push_back(a.at(part, n / 2));
        for (std::uint32_t j = 0; j < n / 2; j += stepFloats)
            for (const float *part : {re, im})
                steps.addresses.push_back(a.at(part, j) + D),
                    steps.addresses.push_back(a.at(part, j + n / 2) + D);
        groups.push_back(start);
        groups.push_back(steps);
    }
    return groups;
}

// Every expected address, as often as the schedule names it.
std::vector<std::uintptr_t> allAddresses(const std::vector<HintGroup> &groups) {
    std::vector<std::uintptr_t> h;
    for (const HintGroup &g : groups) h.insert(h.end(), g.addresses.begin(), g.addresses.end());
    std::sort(h.begin(), h.end());
    return h;
}

// The lines that one hint each must name: every start hint's line, and each
// line that a pass's steps name, once for the pass.
std::vector<std::uintptr_t> linesOncePerPass(const std::vector<HintGroup> &groups) {
    std::vector<std::uintptr_t> lines;
    for (const HintGroup &g : groups) {
        std::set<std::uintptr_t> distinct;
        for (std::uintptr_t address : g.addresses) {
            if (g.steps)
                distinct.insert(address / kLine);
            else
                lines.push_back(address / kLine);
        }
        lines.insert(lines.end(), distinct.begin(), distinct.end());
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The hints recorded since `recorded` was last cleared, sorted.
std::vector<std::uintptr_t> sortedRecord() {
    std::vector<std::uintptr_t> h = recorded;
    std::sort(h.begin(), h.end());
    return h;
}

std::vector<std::uintptr_t> recordHints(Arrays &a, NetworkFn network) {
    recorded.clear();
    network(a.n, a.re.data(), a.im.data(), a.twRe.data(), a.twIm.data());
    return sortedRecord();
}

// The lines of the recorded hints are those of linesOncePerPass.
void expectEachLineOncePerPass(Arrays &a, NetworkFn network, unsigned D, std::uint32_t stepFloats) {
    const std::vector<HintGroup> groups = expectedHints(a, D, stepFloats);
    const std::vector<std::uintptr_t> got = recordHints(a, network);
    std::vector<std::uintptr_t> gotLines;
    for (std::uintptr_t address : got) gotLines.push_back(address / kLine);
    EXPECT_EQ(gotLines, linesOncePerPass(groups));
}

struct Build {
    const char *name;
    Isa isa;
    const Radix4Networks *set;
    const recording::RecordingCopies *copies;
};

std::string nameOf(const Build &b) { return b.name; }

void PrintTo(const Build &b, std::ostream *os) { *os << nameOf(b); }

class Radix4Prefetch : public ::testing::TestWithParam<Build> {};

// Every size that runs a different order: passes one after the other up to
// 4096, blocks finished depth first above (three levels at 2^18), odd and
// even log2 n; the arrays on a 64-byte boundary and 16 bytes past it (the
// SSE network's arrays are 16-byte aligned).
TEST_P(Radix4Prefetch, SseNetworkNamesEachExpectedLineOncePerPass) {
    const Radix4Networks &set = *GetParam().set;
    if (!processorRuns(GetParam().isa)) GTEST_SKIP() << GetParam().name << " not available";
    for (std::size_t offset : {0u, 4u}) {
        for (std::uint32_t n = 16; n <= (1u << 18); n *= 2) {
            SCOPED_TRACE(testing::Message() << "n " << n << " offset " << offset);
            Arrays a(n, offset);
            expectEachLineOncePerPass(a, set.sseCacheCtl, 32, 4);
        }
    }
}

// The same sizes, with the arrays on a 64-byte boundary and one, two or
// three floats past it, so that the steps' hints fall differently on lines.
TEST_P(Radix4Prefetch, PairNetworksNameEachExpectedLineOncePerPass) {
    const Radix4Networks &set = *GetParam().set;
    if (!processorRuns(GetParam().isa)) GTEST_SKIP() << GetParam().name << " not available";
    for (std::size_t offset : {0u, 1u, 2u, 3u}) {
        for (std::uint32_t n = 16; n <= (1u << 18); n *= 2) {
            SCOPED_TRACE(testing::Message() << "n " << n << " offset " << offset);
            Arrays a(n, offset);
            expectEachLineOncePerPass(a, set.pairs3DNCacheCtl, 32, 2);
            expectEachLineOncePerPass(a, set.pairs3DNECacheCtl, 64, 2);
        }
    }
}

// Source, destination and table of one entry call, each starting
// `offsetFloats` floats past a 64-byte boundary.
struct EntryArrays {
    EntryArrays(std::uint32_t size, std::size_t offsetFloats)
        : srcRe(size, offsetFloats), srcIm(size, offsetFloats), dst(size, offsetFloats) {}
    GuardedArray srcRe, srcIm;
    Arrays dst;  // the network's arrays and table
};

// The cache-control pair entries' repetitions in one trip (copy and network
// together) name what their copy and network name apart: the same addresses,
// as often, so the same lines; at every size the trips take, at sizes where
// the network's final radix-2 pass follows, with all arrays on a 64-byte
// boundary and off it by a float, four (16 bytes) or fifteen.
TEST_P(Radix4Prefetch, OneTripHintsAreTheCopysAndTheNetworks) {
    const Build &b = GetParam();
    const Radix4Networks &set = *b.set;
    if (set.pairs3DNCacheCtlRepeats == nullptr) GTEST_SKIP() << b.name << " has no one trip";
    if (!processorRuns(b.isa)) GTEST_SKIP() << b.name << " not available";
    const struct {
        const char *name;
        Radix4RepeatFn trip;
        BitReverseCopyFn copy;
        NetworkFn network;
    } entries[] = {{"3DN", set.pairs3DNCacheCtlRepeats, b.copies->copies.cacheCtl3DN,
                    set.pairs3DNCacheCtl},
                   {"3DNE", set.pairs3DNECacheCtlRepeats, b.copies->copies.cacheCtl3DNE,
                    set.pairs3DNECacheCtl}};
    for (std::size_t offset : {0u, 1u, 4u, 15u}) {
        for (std::uint32_t n = 16; n <= 8192; n *= 2) {
            if (n == 32) continue;  // no trip: the network alone runs whole there
            for (const auto &e : entries) {
                SCOPED_TRACE(testing::Message() << e.name << " n " << n << " offset " << offset);
                EntryArrays a(n, offset);
                const float *srcRe = a.srcRe.data(), *srcIm = a.srcIm.data();
                float *re = a.dst.re.data(), *im = a.dst.im.data();
                const float *twRe = a.dst.twRe.data(), *twIm = a.dst.twIm.data();
                recorded.clear();
                e.copy(n, srcRe, srcIm, re, im);
                e.network(n, re, im, twRe, twIm);
                const std::vector<std::uintptr_t> apart = sortedRecord();
                recorded.clear();
                ASSERT_TRUE(e.trip(n, srcRe, srcIm, re, im, twRe, twIm, 1));
                EXPECT_EQ(sortedRecord(), apart);
            }
        }
    }
}

// The plain networks issue none.
TEST_P(Radix4Prefetch, PlainNetworksHintNothing) {
    const Radix4Networks &set = *GetParam().set;
    if (!processorRuns(GetParam().isa)) GTEST_SKIP() << GetParam().name << " not available";
    for (std::uint32_t n : {16u, 128u, 1024u, 32768u}) {
        Arrays a(n);
        for (NetworkFn plain : {set.sse, set.pairs3DN, set.pairs3DNE})
            EXPECT_TRUE(recordHints(a, plain).empty()) << n;
    }
}

// Every instruction set of the list, scheduled for all its registers and for
// the eight of 32-bit mode: the order of the work differs, the hints may not.
#define SOAFFT_BUILD_OF(isa) Build{#isa, Isa::isa, &recording::isa, &recording::copies::isa},
#define SOAFFT_EIGHT_OF(isa) \
    Build{#isa "_eight_registers", Isa::isa, &recording::eight::isa, &recording::copies::isa},
const Build kBuilds[] = {SOAFFT_FOR_EACH_ISA(SOAFFT_BUILD_OF) SOAFFT_FOR_EACH_ISA(SOAFFT_EIGHT_OF)};
#undef SOAFFT_EIGHT_OF
#undef SOAFFT_BUILD_OF

INSTANTIATE_TEST_SUITE_P(Builds, Radix4Prefetch, ::testing::ValuesIn(kBuilds),
                         [](const auto &testInfo) { return nameOf(testInfo.param); });

// The cache-control copies' hints: one at the start of each source stream
// (both halves of both arrays), then one per run of floats read at once (16
// in tiles and whole in registers, 4 point by point), the control's distance
// ahead; the plain copy hints nothing. Every size below the tiles, tiles
// alone, square blocks and tall blocks, on a 64-byte boundary and off it.
std::vector<std::uintptr_t> expectedCopyHints(const float *re, const float *im, std::uint32_t m,
                                              unsigned D, std::uint32_t run) {
    std::vector<std::uintptr_t> h;
    for (const float *stream : {re, im, re + m / 2, im + m / 2}) h.push_back(Arrays::at(stream, 0));
    for (const float *part : {re, im})
        for (std::uint32_t k = 0; k < m; k += run) h.push_back(Arrays::at(part, k) + D);
    std::sort(h.begin(), h.end());
    return h;
}

TEST(BitReverseCopyPrefetch, CacheControlCopiesHintEachSourceRunAhead) {
    const struct {
        Isa isa;
        const recording::RecordingCopies *set;
    } builds[] = {
#define SOAFFT_COPIES_OF(isa) {Isa::isa, &recording::copies::isa},
        SOAFFT_FOR_EACH_ISA(SOAFFT_COPIES_OF)
#undef SOAFFT_COPIES_OF
    };
    for (const auto &b : builds) {
        if (!processorRuns(b.isa)) continue;
        const BitReverseCopies &c = b.set->copies;
        const struct {
            BitReverseCopyFn copy;
            unsigned D;
        } copies[] = {{c.sseCacheCtl, 32}, {c.cacheCtl3DN, 32}, {c.cacheCtl3DNE, 64}};
        for (std::size_t offset : {0u, 3u}) {
            for (std::uint32_t m = 8; m <= (1u << 17); m *= 2) {
                SCOPED_TRACE(testing::Message() << "isa " << static_cast<int>(b.isa) << " m " << m
                                                << " offset " << offset);
                GuardedArray srcRe(m, offset), srcIm(m, offset), dstRe(m, offset), dstIm(m, offset);
                const bool wide = m >= 256 || (m >= 16 && m <= b.set->wholeInRegistersUpTo);
                for (const auto &copy : copies) {
                    recorded.clear();
                    copy.copy(m, srcRe.data(), srcIm.data(), dstRe.data(), dstIm.data());
                    EXPECT_EQ(sortedRecord(), expectedCopyHints(srcRe.data(), srcIm.data(), m,
                                                                copy.D, wide ? 16 : 4));
                }
                recorded.clear();
                c.plain(m, srcRe.data(), srcIm.data(), dstRe.data(), dstIm.data());
                EXPECT_TRUE(recorded.empty());
            }
        }
    }
}

// Hint counts worked out by hand for three sizes (entry hints, four per
// first-pass block, the vector passes' start and step hints, the final
// radix-2 pass), as a check of expectedHints itself.
TEST(Radix4PrefetchCounts, ExpectedHintsHaveTheHandCountedSizes) {
    const struct {
        std::uint32_t n;
        std::size_t sse, pairs;
    } counts[] = {{16, 36, 44}, {128, 0, 536}, {1024, 3108, 5156}};
    for (const auto &c : counts) {
        Arrays a(c.n);
        if (c.sse) {
            EXPECT_EQ(allAddresses(expectedHints(a, 32, 4)).size(), c.sse) << c.n;
        }
        EXPECT_EQ(allAddresses(expectedHints(a, 32, 2)).size(), c.pairs) << c.n;
    }
}

// What the pair networks issue at n = 1024 with 64-byte-aligned arrays, 32
// bytes ahead: the 4 entry hints; in the first pass the 64 lines of each
// data array and the 48 of each twiddle array, each stream also the line
// after its array (its last steps hint 32 bytes past their floats); per
// vector pass (quarter-span 4, 16, 64, 256) 8 start hints and 64 + 1 lines
// of each data array. 784 hints where the schedule places 5156; the SSE
// network's steps name the same lines (3108 hints).
TEST(Radix4PrefetchTable, LinesAtOneThousandTwentyFourPoints) {
    Arrays a(1024);
    for (std::uint32_t stepFloats : {2u, 4u}) {
        const std::vector<std::uintptr_t> lines = linesOncePerPass(expectedHints(a, 32, stepFloats));
        EXPECT_EQ(lines.size(), 4u + 2 * 65 + 2 * 49 + 4 * (8 + 2 * 65)) << stepFloats;
    }
}

}  // namespace
}  // namespace soafft::test
