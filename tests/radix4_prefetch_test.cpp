// Where the cache-control radix-4 networks of every instruction-set build
// place their hints. Each build's networks are instantiated with a policy
// that records each hint's address instead of prefetching (see
// radix4_hint_recording.h); the recorded addresses, with their counts, must
// be exactly those of the hint tables: entry, every first-pass step, the
// start and every step of each vector pass, the start and every step of the
// final radix-2 pass. The networks may run the steps of different passes
// interleaved (depth first, or passes kept in registers); each step still
// issues its own hints, so the comparison is of the sorted lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "models/bit_reverse.h"
#include "models/twiddles.h"
#include "radix4_hint_recording.h"
#include "support/guarded_array.h"

namespace soafft::test {

namespace {
std::vector<std::uintptr_t> recorded;
}  // namespace

void recordHint(std::uintptr_t address) { recorded.push_back(address); }

namespace {

struct Arrays {
    explicit Arrays(std::uint32_t size)
        : n(size), re(size), im(size), table(model::radix4Table(size)) {}
    std::uintptr_t at(const float *base, std::uint32_t index) const {
        return reinterpret_cast<std::uintptr_t>(base + index);
    }
    std::uint32_t n;
    GuardedArray re, im;
    model::SplitTable table;
};

// The hint addresses of one call, from the tables: D the distance in bytes,
// `stepFloats` how far a vector-pass or final-pass step advances in each
// stream (4 floats for SSE, one pair for the 3DNow! networks).
std::vector<std::uintptr_t> expectedHints(const Arrays &a, unsigned D, std::uint32_t stepFloats) {
    const std::uint32_t n = a.n;
    const float *re = a.re.data(), *im = a.im.data();
    const float *twRe = a.table.re.data(), *twIm = a.table.im.data();
    std::vector<std::uintptr_t> h = {a.at(re, 0), a.at(im, 0), a.at(twRe, 0), a.at(twIm, 0)};
    for (std::uint32_t t = 0; t < n / 4; ++t)
        for (std::uintptr_t p :
             {a.at(re, 4 * t), a.at(im, 4 * t), a.at(twRe, 3 * t), a.at(twIm, 3 * t)})
            h.push_back(p + D);
    std::uint32_t L = 4;
    for (; 4 * L <= n; L *= 4) {
        for (std::uint32_t q = 0; q < 4; ++q)
            h.push_back(a.at(re, q * L)), h.push_back(a.at(im, q * L));
        for (std::uint32_t b = 0; b < n / (4 * L); ++b)
            for (std::uint32_t j = 4 * L * b; j < 4 * L * b + L; j += stepFloats)
                for (std::uint32_t q = 0; q < 4; ++q)
                    h.push_back(a.at(re, j + q * L) + D), h.push_back(a.at(im, j + q * L) + D);
    }
    if (model::log2Exact(n) % 2 == 1) {
        for (const float *part : {re, im})
            h.push_back(a.at(part, 0)), h.push_back(a.at(part, n / 2));
        for (std::uint32_t j = 0; j < n / 2; j += stepFloats)
            for (const float *part : {re, im})
                h.push_back(a.at(part, j) + D), h.push_back(a.at(part, j + n / 2) + D);
    }
    std::sort(h.begin(), h.end());
    return h;
}

std::vector<std::uintptr_t> recordHints(Arrays &a, NetworkFn network) {
    recorded.clear();
    network(a.n, a.re.data(), a.im.data(), a.table.re.data(), a.table.im.data());
    std::vector<std::uintptr_t> h = recorded;
    std::sort(h.begin(), h.end());
    return h;
}

struct Build {
    const Radix4KernelSet *set;
};

std::string nameOf(const Build &b) {
    std::string name = b.set->name;
    std::erase(name, '-');
    return name;
}

void PrintTo(const Build &b, std::ostream *os) { *os << nameOf(b); }

class Radix4Prefetch : public ::testing::TestWithParam<Build> {};

// Every size that runs a different order: passes one after the other up to
// 4096, blocks finished depth first above (three levels at 2^18), odd and
// even log2 n.
TEST_P(Radix4Prefetch, HintsAtTheTabulatedPlaces) {
    const Radix4KernelSet &set = *GetParam().set;
    if (!set.available()) GTEST_SKIP() << set.name << " not available";
    for (std::uint32_t n = 16; n <= (1u << 18); n *= 2) {
        SCOPED_TRACE(n);
        Arrays a(n);
        EXPECT_EQ(recordHints(a, set.sseCacheCtl), expectedHints(a, 32, 4));
        EXPECT_EQ(recordHints(a, set.pairs3DNCacheCtl), expectedHints(a, 32, 2));
        EXPECT_EQ(recordHints(a, set.pairs3DNECacheCtl), expectedHints(a, 64, 2));
    }
}

// The plain networks issue none.
TEST_P(Radix4Prefetch, PlainNetworksHintNothing) {
    const Radix4KernelSet &set = *GetParam().set;
    if (!set.available()) GTEST_SKIP() << set.name << " not available";
    for (std::uint32_t n : {16u, 128u, 1024u, 32768u}) {
        Arrays a(n);
        for (NetworkFn plain : {set.sse, set.pairs3DN, set.pairs3DNE})
            EXPECT_TRUE(recordHints(a, plain).empty()) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, Radix4Prefetch,
                         ::testing::Values(Build{&kRecordingSse2}, Build{&kRecordingAvx2},
                                           Build{&kRecordingAvx512}),
                         [](const auto &info) { return nameOf(info.param); });

// The hint counts that the tables state, as a check of expectedHints itself.
TEST(Radix4PrefetchTable, TabulatedCounts) {
    const struct {
        std::uint32_t n;
        std::size_t sse, pairs;
    } counts[] = {{16, 36, 44}, {128, 0, 536}, {1024, 3108, 5156}};
    for (const auto &c : counts) {
        Arrays a(c.n);
        if (c.sse) EXPECT_EQ(expectedHints(a, 32, 4).size(), c.sse) << c.n;
        EXPECT_EQ(expectedHints(a, 32, 2).size(), c.pairs) << c.n;
    }
}

}  // namespace
}  // namespace soafft::test
