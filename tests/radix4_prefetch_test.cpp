// Where the cache-control radix-4 networks of every instruction set
// place their hints. Each set's networks are instantiated with a policy
// that records each hint's address instead of prefetching (see
// radix4_hint_recording.h) and compared with the hints step by step: the entry
// hints, per pass the hints at its start, and the hints of every step of
// the first pass, the vector passes and the final radix-2 pass.
//
// The SSE network hints once per step of its own, so it must issue exactly
// the expected addresses. The pair networks cover several 3DNow! steps with
// one register; they name each cache line that a pass's steps name once,
// with one of the expected addresses of that line (the same distance past
// a float a step reads). The networks may run the steps of different passes
// interleaved (depth first, or passes kept in registers), so the comparisons
// are of sorted lists.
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
std::vector<std::uintptr_t> recorded;
}  // namespace

void recordHint(std::uintptr_t address) { recorded.push_back(address); }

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

std::vector<std::uintptr_t> recordHints(Arrays &a, NetworkFn network) {
    recorded.clear();
    network(a.n, a.re.data(), a.im.data(), a.twRe.data(), a.twIm.data());
    std::vector<std::uintptr_t> h = recorded;
    std::sort(h.begin(), h.end());
    return h;
}

// The pair networks: the lines of the recorded hints are those of
// linesOncePerPass, and every recorded address is a expected one.
void expectEachLineOncePerPass(Arrays &a, NetworkFn network, unsigned D) {
    const std::vector<HintGroup> groups = expectedHints(a, D, 2);
    const std::vector<std::uintptr_t> got = recordHints(a, network);
    std::vector<std::uintptr_t> gotLines;
    for (std::uintptr_t address : got) gotLines.push_back(address / kLine);
    EXPECT_EQ(gotLines, linesOncePerPass(groups));
    const std::vector<std::uintptr_t> expected = allAddresses(groups);
    std::vector<std::uintptr_t> unexpected;
    std::set_difference(got.begin(), got.end(), expected.begin(), expected.end(),
                        std::back_inserter(unexpected));
    EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " hints at no expected address";
}

struct Build {
    const char *name;
    Isa isa;
    const Radix4Networks *set;
};

std::string nameOf(const Build &b) { return b.name; }

void PrintTo(const Build &b, std::ostream *os) { *os << nameOf(b); }

class Radix4Prefetch : public ::testing::TestWithParam<Build> {};

// Every size that runs a different order: passes one after the other up to
// 4096, blocks finished depth first above (three levels at 2^18), odd and
// even log2 n.
TEST_P(Radix4Prefetch, SseHintsEveryExpectedStep) {
    const Radix4Networks &set = *GetParam().set;
    if (!processorRuns(GetParam().isa)) GTEST_SKIP() << GetParam().name << " not available";
    for (std::uint32_t n = 16; n <= (1u << 18); n *= 2) {
        SCOPED_TRACE(n);
        Arrays a(n);
        EXPECT_EQ(recordHints(a, set.sseCacheCtl), allAddresses(expectedHints(a, 32, 4)));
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
            expectEachLineOncePerPass(a, set.pairs3DNCacheCtl, 32);
            expectEachLineOncePerPass(a, set.pairs3DNECacheCtl, 64);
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
#define SOAFFT_BUILD_OF(isa) Build{#isa, Isa::isa, &recording::isa},
#define SOAFFT_EIGHT_OF(isa) Build{#isa "_eight_registers", Isa::isa, &recording::eight::isa},
const Build kBuilds[] = {SOAFFT_FOR_EACH_ISA(SOAFFT_BUILD_OF) SOAFFT_FOR_EACH_ISA(SOAFFT_EIGHT_OF)};
#undef SOAFFT_EIGHT_OF
#undef SOAFFT_BUILD_OF

INSTANTIATE_TEST_SUITE_P(Builds, Radix4Prefetch, ::testing::ValuesIn(kBuilds),
                         [](const auto &testInfo) { return nameOf(testInfo.param); });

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
// of each data array. 784 hints where the schedule places 5156.
TEST(Radix4PrefetchTable, LinesAtOneThousandTwentyFourPoints) {
    Arrays a(1024);
    const std::vector<std::uintptr_t> lines = linesOncePerPass(expectedHints(a, 32, 2));
    EXPECT_EQ(lines.size(), 4u + 2 * 65 + 2 * 49 + 4 * (8 + 2 * 65));
}

}  // namespace
}  // namespace soafft::test
