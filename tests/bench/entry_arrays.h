// What the timing tools that call whole entries and networks share: the six
// arrays of a runEntry call at a chosen offset past a page (so past a 64-byte
// boundary), filled and with an entry's twiddle table in place; the median;
// and the options every such tool takes (--from, --to, --samples), beside
// the ones of its own.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "soafft/soafft.h"

namespace bench {

// Source filled from a seed of n, destination and the twiddle table that one
// call of `tableEntry` leaves. Paged: each array `offsetBytes` into pages of
// its own (all at one address modulo 4096); staggered: the six in one block,
// 640 bytes apart modulo 4096 (as fftbench places them by default).
enum class Placement { paged, staggered };

struct EntryArrays {
    std::vector<void *> blocks;
    float *srcRe, *srcIm, *dstRe, *dstIm, *twRe, *twIm;
    EntryArrays(std::uint32_t n, std::size_t offsetBytes, std::uint32_t tableEntry,
                Placement placement = Placement::paged) {
        const std::size_t pages = (n * sizeof(float) + offsetBytes + 4095) / 4096 * 4096;
        float *p[6];
        if (placement == Placement::staggered) {
            const std::size_t stride = pages + 4096;
            blocks.push_back(std::aligned_alloc(4096, 6 * stride));
            for (int a = 0; a < 6; ++a)
                p[a] = reinterpret_cast<float *>(static_cast<char *>(blocks[0]) + a * stride +
                                                 640 * a % 4096 + offsetBytes);
        } else {
            for (auto &a : p) {
                void *block = std::aligned_alloc(4096, pages);
                blocks.push_back(block);
                a = reinterpret_cast<float *>(static_cast<char *>(block) + offsetBytes);
            }
        }
        srcRe = p[0], srcIm = p[1], dstRe = p[2], dstIm = p[3], twRe = p[4], twIm = p[5];
        std::mt19937 rng(n);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (std::uint32_t k = 0; k < n; ++k) srcRe[k] = d(rng), srcIm[k] = d(rng);
        runEntry(tableEntry, static_cast<std::int32_t>(n), srcRe, srcIm, dstRe, dstIm, twRe, twIm, 1);
    }
    EntryArrays(const EntryArrays &) = delete;
    EntryArrays &operator=(const EntryArrays &) = delete;
    ~EntryArrays() {
        for (void *b : blocks) std::free(b);
    }
};

// One thing timed: `loops` transforms of n points on the arrays given.
using Call = std::function<void(const EntryArrays &, std::uint32_t n, std::int32_t loops)>;

// runEntry of one slot, and its name in the tables ("e4").
inline Call entryCall(std::uint32_t entry) {
    return [entry](const EntryArrays &a, std::uint32_t n, std::int32_t loops) {
        runEntry(entry, static_cast<std::int32_t>(n), a.srcRe, a.srcIm, a.dstRe, a.dstIm, a.twRe, a.twIm, loops);
    };
}
inline std::string entryName(std::uint32_t entry) { return std::string(1, 'e').append(std::to_string(entry)); }

inline double nsPerTransform(const Call &call, const EntryArrays &a, std::uint32_t n, std::int32_t loops) {
    const auto start = std::chrono::steady_clock::now();
    call(a, n, loops);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / loops;
}

// Loops that make one sample last about a millisecond.
inline std::int32_t loopsForAMillisecond(const Call &call, const EntryArrays &a, std::uint32_t n) {
    return static_cast<std::int32_t>(std::clamp(1e6 / nsPerTransform(call, a, n, 20), 1.0, 1e6));
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t k = v.size();
    return k % 2 ? v[k / 2] : (v[k / 2 - 1] + v[k / 2]) / 2;
}

struct SweepOptions {
    unsigned from, to, samples = 11;
};

// Reads --from B, --to B (sizes 2^B, B from 4 to 26) and --samples S, and
// hands every other option and its value to `own`, which returns false for
// one it does not know. False, after the usage line, for a bad command line.
inline bool parseSweepOptions(int argc, char **argv, SweepOptions &options, const char *ownUsage,
                              const std::function<bool(const std::string &, const char *)> &own) {
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        const bool known = i + 1 < argc &&
                           (arg == "--from"      ? (options.from = static_cast<unsigned>(std::atoi(argv[i + 1])), true)
                            : arg == "--to"      ? (options.to = static_cast<unsigned>(std::atoi(argv[i + 1])), true)
                            : arg == "--samples" ? (options.samples = static_cast<unsigned>(std::atoi(argv[i + 1])), true)
                                                 : own(arg, argv[i + 1]));
        if (!known) {
            std::fprintf(stderr, "usage: %s [--from B] [--to B] [--samples S] %s\n", argv[0], ownUsage);
            return false;
        }
    }
    options.from = std::max(options.from, 4u);
    if (options.from > 26 || options.to > 26 || options.samples == 0) {
        std::fprintf(stderr, "%s: --from and --to take B for 2^B points, B at most 26; --samples at least 1\n",
                     argv[0]);
        return false;
    }
    return true;
}

}  // namespace bench
