// Where an entry's time goes (AVX-512 compilation): the entry's bit-reversal
// copy, its network, and for the radix-4 networks the 64-point leaf (first
// pass and quarter-spans 4 and 16 in registers) and each vector pass after
// it (quarter-span 64, 256, ...), for the plain ones and the pair
// cache-control ones (with their hints) from 1024 to 8192 points also the
// trip that does the copy and the first three passes together
// (radix4_chunk_lanes_avx512.h) and the vector passes after it,
// each timed alone on the entry's arrays, with
// the arrays staggered as fftbench's default layout puts them (six starts
// 640 bytes apart modulo 4096).
//
//   time_split_bench [--from B] [--to B] [--samples S] [--offset BYTES]
//
// Sizes 2^B, B from 8 to 12 by default (powers of four only: no final radix-2
// pass). Per size one line per entry (e0 to e7): ns per transform of the
// entry, then each part with its share of the entry's time. Each sample
// repeats a part for about a millisecond; the parts of one size run in turn
// within each sample; medians of S samples (default 21). --offset starts
// every array that many bytes (a multiple of 4) further on, off a 64-byte
// boundary unless a multiple of 64. Run it pinned:
// taskset -c 6 build/release/tests/bench/time_split_bench
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kernels/radix4_chunk_lanes_avx512.h"
#include "kernels/radix4_first_pass_double.h"
#include "kernels/radix4_pair_leaf64_avx512.h"
#include "plugin/backend.h"
#include "soafft/soafft.h"
#include "tests/bench/entry_arrays.h"

namespace {

using namespace soafft;

// The six arrays of one call, 640 bytes apart modulo 4096 in one block,
// each `offsetBytes` on from there.
struct StaggeredArrays : bench::EntryArrays {
    StaggeredArrays(std::uint32_t n, std::uint32_t tableEntry, std::size_t offsetBytes)
        : EntryArrays(n, offsetBytes, tableEntry, bench::Placement::staggered) {}
};

using Part = void (*)(std::uint32_t n, StaggeredArrays &a);

struct Timed {
    std::string name;
    std::function<void(StaggeredArrays &, std::int32_t loops)> run;
    std::vector<double> ns;
};

template <class Leaf, class Prefetch = NoPrefetch>
void leafOnly(std::uint32_t n, StaggeredArrays &a) {
    Leaf::template run<Prefetch>(n, 0, a.dstRe, a.dstIm, a.twRe, a.twIm);
}

// One vector pass of quarter-span L over the whole vector, block by block
// as the network does it on arrays on a 64-byte boundary.
template <class Prefetch>
void vectorPass(std::uint32_t n, std::uint32_t L, StaggeredArrays &a) {
    using Lanes = PairLanes<16>;
    for (std::uint32_t t = 0; t < n / (4 * L); ++t) {
        const auto w = radix4::broadcastTriple<Lanes>(a.twRe + 3 * t, a.twIm + 3 * t);
        for (std::uint32_t p = 4 * L * t; p < 4 * L * t + L; p += Lanes::kFloats)
            radix4::vectorStep<Lanes, Prefetch>(a.dstRe + p, a.dstIm + p, L, w, p == 0);
    }
}

// An entry's copy and first three passes in one trip, with the entry's
// hints (radix4_chunk_lanes_avx512.h), its lanes' triples transposed into
// `table` on the first call; only at the sizes its table holds.
template <class Butterfly, class Prefetch = NoPrefetch>
void trip(std::uint32_t n, StaggeredArrays &a, std::shared_ptr<void> &table) {
    using Trip = typename radix4::ChunkLanes<Butterfly, PairLanes<16>>::Large;
    struct Owned {
        std::vector<typename Trip::Group> groups;
        typename Trip::Table table;
    };
    if (!table) {
        auto lanes = std::make_shared<Owned>();
        lanes->groups.resize(n / Trip::kSmallest);
        lanes->table.group = lanes->groups.data();
        Trip::transposeTable(n, a.twRe, a.twIm, lanes->table);
        table = lanes;
    }
    Trip::template run<Prefetch>(n, a.srcRe, a.srcIm, a.dstRe, a.dstIm,
                                   static_cast<const Owned *>(table.get())->table, a.twRe, a.twIm);
}

// The network's vector passes after the trip, with the entry's hints (the
// plain networks' two at a time, and on boundary vectors off a line).
template <class Prefetch = NoPrefetch>
void afterTrip(std::uint32_t n, StaggeredArrays &a) {
    difRadix4Leaf<radix4::PassesDoneLeaf<64>, PairLanes<16>, Prefetch>(n, a.dstRe, a.dstIm, a.twRe, a.twIm);
}

double nsPer(Timed &t, StaggeredArrays &a, std::int32_t loops) {
    const auto start = std::chrono::steady_clock::now();
    t.run(a, loops);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / loops;
}

}  // namespace

int main(int argc, char **argv) {
    bench::SweepOptions sweep{8, 12, 21};
    std::size_t offsetBytes = 0;
    if (!bench::parseSweepOptions(argc, argv, sweep, "[--offset BYTES]", [&](const std::string &arg, const char *value) {
            if (arg != "--offset") return false;
            offsetBytes = std::strtoul(value, nullptr, 10);
            return offsetBytes % 4 == 0 && offsetBytes < 4096;
        }))
        return 2;
    const Backend &backend = chosenBackend();
    std::printf("backend %s; staggered arrays, %zu bytes on; ns per transform, median of %u; share of the entry\n",
                backend.name, offsetBytes, sweep.samples);
    using PairLeaf3DN = radix4::PairLeaf64Avx512<radix4::Butterfly3DN>;
    using PairLeaf3DNE = radix4::PairLeaf64Avx512<radix4::Butterfly3DNE>;
    using SseLeaf = radix4::Leaf64Avx512<radix4::ButterflyWidened<DoubleLanes<8>>, radix4::SseChunkHints>;
    // The vector passes of the pair networks and the SSE networks differ
    // only in their hints (lanes.h); the pair lanes stand for both.
    struct EntryParts {
        std::uint32_t entry;
        BitReverseCopyFn copy;
        NetworkFn network;
        Part leaf;
        void (*pass)(std::uint32_t, std::uint32_t, StaggeredArrays &);
        void (*trip)(std::uint32_t, StaggeredArrays &, std::shared_ptr<void> &) = nullptr;
        Part after = nullptr;
    };
    const BitReverseCopies &c = backend.copies;
    const Radix4Networks &r4 = backend.radix4;
    const EntryParts entries[] = {
        {0, c.plain, backend.radix2, nullptr, nullptr},
        {1, c.sseCacheCtl, backend.radix2, nullptr, nullptr},
        {2, c.plain, r4.sse, leafOnly<SseLeaf>, vectorPass<NoPrefetch>, trip<radix4::ButterflyWidened<DoubleLanes<8>>>, afterTrip<>},
        {3, c.sseCacheCtl, r4.sseCacheCtl, leafOnly<SseLeaf, CacheHints<kSSECacheCtl>>, vectorPass<CacheHints<kSSECacheCtl>>},
        {4, c.plain, r4.pairs3DN, leafOnly<PairLeaf3DN>, vectorPass<NoPrefetch>, trip<radix4::Butterfly3DN>, afterTrip<>},
        {5, c.cacheCtl3DN, r4.pairs3DNCacheCtl, leafOnly<PairLeaf3DN, CacheHints<k3DNCacheCtl>>, vectorPass<CacheHints<k3DNCacheCtl>>,
         trip<radix4::Butterfly3DN, CacheHints<k3DNCacheCtl>>, afterTrip<CacheHints<k3DNCacheCtl>>},
        {6, c.plain, r4.pairs3DNE, leafOnly<PairLeaf3DNE>, vectorPass<NoPrefetch>, trip<radix4::Butterfly3DNE>, afterTrip<>},
        {7, c.cacheCtl3DNE, r4.pairs3DNECacheCtl, leafOnly<PairLeaf3DNE, CacheHints<k3DNECacheCtl>>, vectorPass<CacheHints<k3DNECacheCtl>>,
         trip<radix4::Butterfly3DNE, CacheHints<k3DNECacheCtl>>, afterTrip<CacheHints<k3DNECacheCtl>>}};
    for (unsigned b = sweep.from; b <= sweep.to; b += 2) {
        const std::uint32_t n = 1u << b;
        for (const EntryParts &e : entries) {
            StaggeredArrays a(n, e.entry, offsetBytes);
            std::vector<Timed> parts;
            parts.push_back({"entry", [&](StaggeredArrays &x, std::int32_t loops) {
                                 runEntry(e.entry, static_cast<std::int32_t>(n), x.srcRe, x.srcIm, x.dstRe,
                                          x.dstIm, x.twRe, x.twIm, loops);
                             }, {}});
            parts.push_back({"copy", [&](StaggeredArrays &x, std::int32_t loops) {
                                 for (std::int32_t r = 0; r < loops; ++r)
                                     e.copy(n, x.srcRe, x.srcIm, x.dstRe, x.dstIm);
                             }, {}});
            parts.push_back({"network", [&](StaggeredArrays &x, std::int32_t loops) {
                                 for (std::int32_t r = 0; r < loops; ++r) e.network(n, x.dstRe, x.dstIm, x.twRe, x.twIm);
                             }, {}});
            if (e.trip != nullptr && n >= 1024 && n <= 8192) {
                // The chunk-lanes trip alone, its triples transposed once.
                parts.push_back({"trip", [&, table = std::shared_ptr<void>()](StaggeredArrays &x, std::int32_t loops) mutable {
                                     for (std::int32_t r = 0; r < loops; ++r) e.trip(n, x, table);
                                 }, {}});
                parts.push_back({"after", [&](StaggeredArrays &x, std::int32_t loops) {
                                     for (std::int32_t r = 0; r < loops; ++r) e.after(n, x);
                                 }, {}});
            }
            if (e.leaf != nullptr) {
                parts.push_back({"leaf", [&](StaggeredArrays &x, std::int32_t loops) {
                                     for (std::int32_t r = 0; r < loops; ++r) e.leaf(n, x);
                                 }, {}});
                for (std::uint32_t L = 64; 4 * L <= n; L *= 4) {
                    char name[16];
                    std::snprintf(name, sizeof name, "L%u", unsigned{L});
                    parts.push_back({name, [&, L](StaggeredArrays &x, std::int32_t loops) {
                                         for (std::int32_t r = 0; r < loops; ++r) e.pass(n, L, x);
                                     }, {}});
                }
            }
            const double once = nsPer(parts[0], a, 20);
            const auto loops = static_cast<std::int32_t>(std::max(1.0, 1e6 / once));
            for (unsigned s = 0; s < sweep.samples; ++s)
                for (Timed &t : parts) t.ns.push_back(nsPer(t, a, loops));
            const double whole = bench::median(parts[0].ns);
            std::printf("n %5u e%u  entry %8.1f", n, e.entry, whole);
            for (std::size_t k = 1; k < parts.size(); ++k) {
                const double m = bench::median(parts[k].ns);
                std::printf("  %s %7.1f (%4.1f%%)", parts[k].name.c_str(), m, 100 * m / whole);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
