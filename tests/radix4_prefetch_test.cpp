// Where the cache-control radix-4 networks place their hints. The network
// templates are instantiated with a policy that records each hint's address
// instead of prefetching; the recorded addresses must be exactly those of
// the hint tables: entry, every first-pass step, the start and every step of
// each vector pass, the start and every step of the final radix-2 pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kernels/pair_ops.h"
#include "kernels/radix4_first_pass_double.h"
#include "kernels/radix4_first_pass_pairs.h"
#include "kernels/radix4_passes.h"
#include "kernels/sse_lanes.h"
#include "models/bit_reverse.h"
#include "models/twiddles.h"
#include "support/guarded_array.h"

namespace soafft::test {
namespace {

std::vector<std::uintptr_t> recorded;

template <unsigned DistanceBytes>
struct RecordingPrefetch {
    static void at(const float *p) { recorded.push_back(reinterpret_cast<std::uintptr_t>(p)); }
    static void ahead(const float *p) {
        recorded.push_back(reinterpret_cast<std::uintptr_t>(p) + DistanceBytes);
    }
};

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

template <class Network>
std::vector<std::uintptr_t> recordHints(Arrays &a, Network network) {
    recorded.clear();
    network(a.n, a.re.data(), a.im.data(), a.table.re.data(), a.table.im.data());
    std::vector<std::uintptr_t> h = recorded;
    std::sort(h.begin(), h.end());
    return h;
}

using Pairs = PairsSse2;
const auto sseNetwork = difRadix4<Radix4FirstPassDouble, SseLanes, RecordingPrefetch<32>>;
const auto network3DN = difRadix4<FirstPass3DN<Pairs>, PairLanes<Pairs>, RecordingPrefetch<32>>;
const auto network3DNE = difRadix4<FirstPass3DNE<Pairs>, PairLanes<Pairs>, RecordingPrefetch<64>>;

TEST(Radix4Prefetch, HintsAtTheTabulatedPlaces) {
    for (std::uint32_t n = 16; n <= 4096; n *= 2) {
        SCOPED_TRACE(n);
        Arrays a(n);
        EXPECT_EQ(recordHints(a, sseNetwork), expectedHints(a, 32, 4));
        EXPECT_EQ(recordHints(a, network3DN), expectedHints(a, 32, 2));
        EXPECT_EQ(recordHints(a, network3DNE), expectedHints(a, 64, 2));
    }
}

// The hint counts that the tables state, as a check of expectedHints itself.
TEST(Radix4Prefetch, TabulatedCounts) {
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
