// Times the bit-reversal copies against memcpy of both arrays (source real
// into destination real, source imaginary into destination imaginary).
//
//   bit_reverse_bench [--from B] [--to B] [--samples S] [--offset F] [--tiled]
//
// Sizes 2^B for B = from .. to (default 8 .. 22). Each sample repeats one
// copy on the same arrays for about a millisecond; the copies of one sample
// run in turn, and the figure is the median time per call over S samples
// (default 15). The arrays are page-aligned (the layout a host with guard
// pages behind its arrays gives) unless --offset moves each start F floats
// further. The four copies are those of the backend runEntry uses
// (SOAFFT_ISA caps it); --tiled adds the copies of every backend the
// processor runs, from the smallest tiled size on. Run it pinned to one core:
// taskset -c 3 build/release/tests/bench/bit_reverse_bench
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dispatch/cpu_features.h"
#include "plugin/backend.h"
#include "reorder/bit_reverse_copy.h"

namespace {

using Clock = std::chrono::steady_clock;
using soafft::BitReverseCopyFn;

void memcpyBoth(std::uint32_t count, const float *srcRe, const float *srcIm, float *dstRe,
                float *dstIm) {
    std::memcpy(dstRe, srcRe, count * sizeof(float));
    std::memcpy(dstIm, srcIm, count * sizeof(float));
}

struct Candidate {
    std::string name;
    BitReverseCopyFn copy;
};

struct Arrays {
    std::vector<float *> blocks;
    float *srcRe, *srcIm, *dstRe, *dstIm;
    Arrays(std::uint32_t count, std::size_t offset) {
        const std::size_t bytes = ((count + offset) * sizeof(float) + 4095) / 4096 * 4096;
        float *p[4];
        for (auto &a : p) {
            a = static_cast<float *>(std::aligned_alloc(4096, bytes));
            blocks.push_back(a);
        }
        srcRe = p[0] + offset;
        srcIm = p[1] + offset;
        dstRe = p[2] + offset;
        dstIm = p[3] + offset;
        std::mt19937 rng(count);
        for (std::uint32_t k = 0; k < count; ++k) {
            const std::uint32_t re = static_cast<std::uint32_t>(rng()),
                                im = static_cast<std::uint32_t>(rng());
            std::memcpy(srcRe + k, &re, 4);
            std::memcpy(srcIm + k, &im, 4);
        }
        std::memset(dstRe, 0, count * sizeof(float));
        std::memset(dstIm, 0, count * sizeof(float));
    }
    ~Arrays() {
        for (float *b : blocks) std::free(b);
    }
};

double secondsPerCall(const Candidate &c, const Arrays &a, std::uint32_t count,
                      std::uint32_t reps) {
    const auto start = Clock::now();
    for (std::uint32_t r = 0; r < reps; ++r) {
        c.copy(count, a.srcRe, a.srcIm, a.dstRe, a.dstIm);
        asm volatile("" ::: "memory");
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / reps;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char **argv) {
    unsigned from = 8, to = 22, samples = 15;
    std::size_t offset = 0;
    bool tiled = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&] {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return std::strtoul(argv[++i], nullptr, 10);
        };
        if (arg == "--from") from = static_cast<unsigned>(value());
        else if (arg == "--to") to = static_cast<unsigned>(value());
        else if (arg == "--samples") samples = static_cast<unsigned>(value());
        else if (arg == "--offset") offset = value();
        else if (arg == "--tiled") tiled = true;
        else {
            std::fprintf(stderr, "usage: %s [--from B] [--to B] [--samples S] [--offset F] [--tiled]\n",
                         argv[0]);
            return 2;
        }
    }
    from = std::max(from, 3u);
    samples = std::max(samples, 1u);

    const soafft::BitReverseCopies &chosen = soafft::chosenBackend().copies;
    std::vector<Candidate> candidates = {
        {"memcpy", memcpyBoth},
        {"plain", chosen.plain},
        {"SSECacheCtl", chosen.sseCacheCtl},
        {"3DNCacheCtl", chosen.cacheCtl3DN},
        {"3DNECacheCtl", chosen.cacheCtl3DNE},
    };
    if (tiled) {
        for (const soafft::Backend *backend : soafft::buildBackends()) {
            if (!soafft::processorRuns(backend->isa)) continue;
            const std::string isa = backend->name;
            candidates.push_back({isa + " plain", backend->copies.plain});
            candidates.push_back({isa + " SSECC", backend->copies.sseCacheCtl});
            candidates.push_back({isa + " 3DNECC", backend->copies.cacheCtl3DNE});
        }
    }

    std::printf("time per call in ns (median of %u), and in parentheses the ratio to memcpy\n",
                samples);
    std::printf("%-6s", "log2N");
    for (const auto &c : candidates) std::printf(" %22s", c.name.c_str());
    std::printf("\n");
    for (unsigned b = from; b <= to; ++b) {
        const std::uint32_t count = 1u << b;
        if (tiled && count < 256) continue;  // the smallest tiled size
        Arrays arrays(count, offset);
        // About a millisecond of memcpy per sample, at least one call.
        for (const auto &c : candidates) secondsPerCall(c, arrays, count, 3);
        const double probe = secondsPerCall(candidates[0], arrays, count, 20);
        const auto reps = static_cast<std::uint32_t>(std::clamp(1e-3 / probe, 1.0, 1e6));
        std::vector<std::vector<double>> times(candidates.size());
        for (unsigned s = 0; s < samples; ++s)
            for (std::size_t c = 0; c < candidates.size(); ++c)
                times[c].push_back(secondsPerCall(candidates[c], arrays, count, reps));
        const double base = median(times[0]);
        std::printf("%-6u", b);
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            const double t = median(times[c]);
            std::printf(" %13.1f (%5.2f)", t * 1e9, t / base);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
