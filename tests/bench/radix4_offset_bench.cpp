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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "plugin/backend.h"
#include "soafft/soafft.h"
#include "tests/bench/entry_arrays.h"

namespace {

using bench::EntryArrays;

struct Candidate {
    std::string name;
    bench::Call call;
};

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
    bench::SweepOptions sweep{6, 18};
    std::vector<std::size_t> offsets = {0, 4, 16, 32};
    if (!bench::parseSweepOptions(argc, argv, sweep, "[--offsets L]",
                                  [&](const std::string &arg, const char *value) {
                                      if (arg != "--offsets") return false;
                                      offsets = parseList(value);
                                      return true;
                                  }))
        return 2;

    const soafft::Backend &backend = soafft::chosenBackend();
    std::vector<Candidate> candidates;
    for (std::uint32_t entry = 4; entry <= 7; ++entry)
        candidates.push_back({bench::entryName(entry), bench::entryCall(entry)});
    candidates.push_back({"copy", [&backend](const EntryArrays &a, std::uint32_t n, std::int32_t loops) {
                              for (std::int32_t r = 0; r < loops; ++r)
                                  backend.copies.plain(n, a.srcRe, a.srcIm, a.dstRe, a.dstIm);
                          }});
    candidates.push_back({"net3DNE", [&backend](const EntryArrays &a, std::uint32_t n,
                                                std::int32_t loops) {
                              for (std::int32_t r = 0; r < loops; ++r)
                                  backend.radix4.pairs3DNE(n, a.dstRe, a.dstIm, a.twRe, a.twIm);
                          }});

    std::printf("backend %s; ns per transform, median of %u; [ratio of offset 0's time to this "
                "offset's]\n",
                backend.name, sweep.samples);
    std::printf("%-6s %-8s", "log2N", "what");
    for (std::size_t off : offsets) std::printf("  %8s%-3zu       ", "offset ", off);
    std::printf("\n");
    for (unsigned b = sweep.from; b <= sweep.to; ++b) {
        const std::uint32_t n = 1u << b;
        std::vector<std::unique_ptr<EntryArrays>> arrays;
        for (std::size_t off : offsets) arrays.push_back(std::make_unique<EntryArrays>(n, off, 6));
        const std::int32_t loops = bench::loopsForAMillisecond(candidates[0].call, *arrays[0], n);
        std::vector<std::vector<std::vector<double>>> times(
            candidates.size(), std::vector<std::vector<double>>(offsets.size()));
        for (unsigned s = 0; s < sweep.samples; ++s)
            for (std::size_t c = 0; c < candidates.size(); ++c)
                for (std::size_t o = 0; o < offsets.size(); ++o)
                    times[c][o].push_back(bench::nsPerTransform(candidates[c].call, *arrays[o], n, loops));
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            std::printf("%-6u %-8s", b, candidates[c].name.c_str());
            const double base = bench::median(times[c][0]);
            for (std::size_t o = 0; o < offsets.size(); ++o) {
                const double t = bench::median(times[c][o]);
                std::printf("  %10.1f [%4.2f]", t, base / t);
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    return 0;
}
