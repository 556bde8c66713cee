// Times the SSE entries (0 to 3) through runEntry beside their pieces: the
// plain bit-reversal copy, the radix-2 network, the SSE radix-4 network and
// the 3DNow! radix-4 network of the chosen backend, on arrays on 64-byte
// boundaries or the given number of bytes past one.
//
//   sse_network_bench [--from B] [--to B] [--samples S] [--offset BYTES] [--only NAME]
//
// Sizes 2^B for B = from .. to (default 6 .. 16). Each sample repeats one
// call for about a millisecond; the candidates of one size run in turn
// within each sample, and the figure is the median over S samples
// (default 11) in ns per transform. --only runs one candidate (for perf
// stat). Run it pinned to one core:
// taskset -c 7 build/release/tests/bench/sse_network_bench
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "plugin/backend.h"
#include "soafft/soafft.h"

namespace {

using Clock = std::chrono::steady_clock;

// Source, destination and the twiddle table that `tableEntry` leaves.
struct Arrays {
    std::vector<void *> blocks;
    float *srcRe, *srcIm, *dstRe, *dstIm, *twRe, *twIm;
    Arrays(std::uint32_t n, std::size_t offsetBytes, std::uint32_t tableEntry) {
        float *p[6];
        for (auto &a : p) {
            void *block = std::aligned_alloc(
                4096, (n * sizeof(float) + offsetBytes + 4095) / 4096 * 4096);
            blocks.push_back(block);
            a = reinterpret_cast<float *>(static_cast<char *>(block) + offsetBytes);
        }
        srcRe = p[0], srcIm = p[1], dstRe = p[2], dstIm = p[3], twRe = p[4], twIm = p[5];
        std::mt19937 rng(n);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (std::uint32_t k = 0; k < n; ++k) srcRe[k] = d(rng), srcIm[k] = d(rng);
        runEntry(tableEntry, static_cast<std::int32_t>(n), srcRe, srcIm, dstRe, dstIm, twRe,
                 twIm, 1);
    }
    Arrays(const Arrays &) = delete;
    Arrays &operator=(const Arrays &) = delete;
    ~Arrays() {
        for (void *b : blocks) std::free(b);
    }
};

struct Candidate {
    std::string name;
    bool radix2Table;
    std::function<void(const Arrays &, std::uint32_t n, std::int32_t loops)> call;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t k = v.size();
    return k % 2 ? v[k / 2] : (v[k / 2 - 1] + v[k / 2]) / 2;
}

// A candidate that calls a network `loops` times on the destination.
Candidate network(const char *name, bool radix2Table, soafft::NetworkFn fn) {
    return {name, radix2Table, [fn](const Arrays &a, std::uint32_t n, std::int32_t loops) {
                for (std::int32_t r = 0; r < loops; ++r) fn(n, a.dstRe, a.dstIm, a.twRe, a.twIm);
            }};
}

}  // namespace

int main(int argc, char **argv) {
    unsigned from = 6, to = 16, samples = 11;
    std::size_t offset = 0;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--from") from = static_cast<unsigned>(std::atoi(argv[i + 1]));
        else if (arg == "--to") to = static_cast<unsigned>(std::atoi(argv[i + 1]));
        else if (arg == "--samples") samples = static_cast<unsigned>(std::atoi(argv[i + 1]));
        else if (arg == "--only") only = argv[i + 1];
        else if (arg == "--offset") offset = std::strtoul(argv[i + 1], nullptr, 10) / 16 * 16;
        else {
            std::fprintf(stderr,
                         "usage: %s [--from B] [--to B] [--samples S] [--offset BYTES] "
                         "[--only NAME]\n",
                         argv[0]);
            return 2;
        }
    }
    from = std::max(from, 4u);

    const soafft::Backend &backend = soafft::chosenBackend();
    std::vector<Candidate> candidates;
    for (std::uint32_t entry = 0; entry <= 3; ++entry)
        candidates.push_back({"e" + std::to_string(entry), entry < 2,
                              [entry](const Arrays &a, std::uint32_t n, std::int32_t loops) {
                                  runEntry(entry, static_cast<std::int32_t>(n), a.srcRe, a.srcIm,
                                           a.dstRe, a.dstIm, a.twRe, a.twIm, loops);
                              }});
    candidates.push_back({"copy", false, [&backend](const Arrays &a, std::uint32_t n,
                                                    std::int32_t loops) {
                              for (std::int32_t r = 0; r < loops; ++r)
                                  backend.copies.plain(n, a.srcRe, a.srcIm, a.dstRe, a.dstIm);
                          }});
    candidates.push_back(network("netR2", true, backend.radix2));
    candidates.push_back(network("netSse", false, backend.radix4.sse));
    candidates.push_back(network("netSseCC", false, backend.radix4.sseCacheCtl));
    candidates.push_back(network("net3DN", false, backend.radix4.pairs3DN));

    if (!only.empty())
        std::erase_if(candidates, [&](const Candidate &c) { return c.name != only; });
    if (candidates.empty()) {
        std::fprintf(stderr, "no candidate named %s\n", only.c_str());
        return 2;
    }
    std::printf("backend %s, offset %zu; ns per transform, median of %u\n", backend.name, offset,
                samples);
    for (unsigned b = from; b <= to; ++b) {
        const std::uint32_t n = 1u << b;
        Arrays radix2(n, offset, 0), radix4(n, offset, 2);
        auto arraysOf = [&](const Candidate &c) -> const Arrays & {
            return c.radix2Table ? radix2 : radix4;
        };
        auto time = [&](const Candidate &c, std::int32_t loops) {
            const auto start = Clock::now();
            c.call(arraysOf(c), n, loops);
            return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / loops;
        };
        const auto loops =
            static_cast<std::int32_t>(std::clamp(1e6 / time(candidates[0], 20), 1.0, 1e6));
        std::vector<std::vector<double>> times(candidates.size());
        for (unsigned s = 0; s < samples; ++s)
            for (std::size_t c = 0; c < candidates.size(); ++c)
                times[c].push_back(time(candidates[c], loops));
        std::printf("%-3u", b);
        for (std::size_t c = 0; c < candidates.size(); ++c)
            std::printf("  %s %8.1f", candidates[c].name.c_str(), median(times[c]));
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
