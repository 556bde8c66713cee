// Times the pair entries (4 to 7) through runEntry at several array offsets,
// and the plain copy and the 3DNE network of the chosen backend apart.
//
//   radix4_offset_bench [--from B] [--to B] [--samples S] [--offsets 0,4,16,32]
//
// Sizes 2^B for B = from .. to (default 6 .. 18). All five arrays start the
// given number of bytes past a 64-byte boundary (a multiple of 4: entries 4
// to 7 need only a float's alignment). Each sample repeats one call for
// about a millisecond; the candidates and the offsets of one size run in
// turn within each sample, and the figure is the median over S samples
// (default 11) in ns per transform, with the ratio to offset 0 beside the
// other offsets. Run it pinned to one core:
// taskset -c 7 build/release/tests/bench/radix4_offset_bench
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "plugin/backend.h"
#include "soafft/soafft.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Arrays {
    std::vector<void *> blocks;
    float *srcRe, *srcIm, *dstRe, *dstIm, *twRe, *twIm;
    Arrays(std::uint32_t n, std::size_t offsetBytes) {
        float *p[6];
        for (auto &a : p) {
            void *block = std::aligned_alloc(4096, (n * sizeof(float) + offsetBytes + 4095) / 4096 * 4096);
            blocks.push_back(block);
            a = reinterpret_cast<float *>(static_cast<char *>(block) + offsetBytes);
        }
        srcRe = p[0], srcIm = p[1], dstRe = p[2], dstIm = p[3], twRe = p[4], twIm = p[5];
        std::mt19937 rng(n);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (std::uint32_t k = 0; k < n; ++k) srcRe[k] = d(rng), srcIm[k] = d(rng);
        runEntry(6, static_cast<std::int32_t>(n), srcRe, srcIm, dstRe, dstIm, twRe, twIm, 1);
    }
    ~Arrays() {
        for (void *b : blocks) std::free(b);
    }
};

using Call = std::function<void(const Arrays &, std::uint32_t n, std::int32_t loops)>;

struct Candidate {
    std::string name;
    Call call;
};

double nsPerTransform(const Candidate &c, const Arrays &a, std::uint32_t n, std::int32_t loops) {
    const auto start = Clock::now();
    c.call(a, n, loops);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / loops;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t k = v.size();
    return k % 2 ? v[k / 2] : (v[k / 2 - 1] + v[k / 2]) / 2;
}

std::vector<std::size_t> parseList(const char *text) {
    std::vector<std::size_t> out;
    for (const char *p = text; *p;) {
        char *end;
        out.push_back(std::strtoul(p, &end, 10));
        p = *end ? end + 1 : end;
    }
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    unsigned from = 6, to = 18, samples = 11;
    std::vector<std::size_t> offsets = {0, 4, 16, 32};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--from") from = static_cast<unsigned>(std::atoi(argv[i + 1]));
        else if (arg == "--to") to = static_cast<unsigned>(std::atoi(argv[i + 1]));
        else if (arg == "--samples") samples = static_cast<unsigned>(std::atoi(argv[i + 1]));
        else if (arg == "--offsets") offsets = parseList(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: %s [--from B] [--to B] [--samples S] [--offsets L]\n",
                         argv[0]);
            return 2;
        }
    }
    from = std::max(from, 4u);

    const soafft::Backend &backend = soafft::chosenBackend();
    std::vector<Candidate> candidates;
    for (std::uint32_t entry = 4; entry <= 7; ++entry)
        candidates.push_back({"e" + std::to_string(entry), [entry](const Arrays &a, std::uint32_t n,
                                                                   std::int32_t loops) {
                                  runEntry(entry, static_cast<std::int32_t>(n), a.srcRe, a.srcIm,
                                           a.dstRe, a.dstIm, a.twRe, a.twIm, loops);
                              }});
    candidates.push_back({"copy", [&backend](const Arrays &a, std::uint32_t n, std::int32_t loops) {
                              for (std::int32_t r = 0; r < loops; ++r)
                                  backend.copies.plain(n, a.srcRe, a.srcIm, a.dstRe, a.dstIm);
                          }});
    candidates.push_back({"net3DNE", [&backend](const Arrays &a, std::uint32_t n,
                                                std::int32_t loops) {
                              for (std::int32_t r = 0; r < loops; ++r)
                                  backend.radix4.pairs3DNE(n, a.dstRe, a.dstIm, a.twRe, a.twIm);
                          }});

    std::printf("backend %s; ns per transform, median of %u; [ratio of offset 0's time to this "
                "offset's]\n",
                backend.name, samples);
    std::printf("%-6s %-8s", "log2N", "what");
    for (std::size_t off : offsets) std::printf("  %8s%-3zu       ", "offset ", off);
    std::printf("\n");
    for (unsigned b = from; b <= to; ++b) {
        const std::uint32_t n = 1u << b;
        std::vector<Arrays *> arrays;
        for (std::size_t off : offsets) arrays.push_back(new Arrays(n, off));
        const double probe = nsPerTransform(candidates[0], *arrays[0], n, 20);
        const auto loops = static_cast<std::int32_t>(std::clamp(1e6 / probe, 1.0, 1e6));
        std::vector<std::vector<std::vector<double>>> times(
            candidates.size(), std::vector<std::vector<double>>(offsets.size()));
        for (unsigned s = 0; s < samples; ++s)
            for (std::size_t c = 0; c < candidates.size(); ++c)
                for (std::size_t o = 0; o < offsets.size(); ++o)
                    times[c][o].push_back(nsPerTransform(candidates[c], *arrays[o], n, loops));
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            std::printf("%-6u %-8s", b, candidates[c].name.c_str());
            const double base = median(times[c][0]);
            for (std::size_t o = 0; o < offsets.size(); ++o) {
                const double t = median(times[c][o]);
                std::printf("  %10.1f [%4.2f]", t, base / t);
            }
            std::printf("\n");
        }
        std::fflush(stdout);
        for (Arrays *a : arrays) delete a;
    }
    return 0;
}
