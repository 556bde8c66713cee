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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugin/backend.h"
#include "soafft/soafft.h"
#include "tests/bench/entry_arrays.h"

namespace {

using bench::EntryArrays;

struct Candidate {
    std::string name;
    bool radix2Table;
    bench::Call call;
};

// A candidate that calls a network `loops` times on the destination.
Candidate network(const char *name, bool radix2Table, soafft::NetworkFn fn) {
    return {name, radix2Table, [fn](const EntryArrays &a, std::uint32_t n, std::int32_t loops) {
                for (std::int32_t r = 0; r < loops; ++r) fn(n, a.dstRe, a.dstIm, a.twRe, a.twIm);
            }};
}

}  // namespace

int main(int argc, char **argv) {
    bench::SweepOptions sweep{6, 16};
    std::size_t offset = 0;
    std::string only;
    if (!bench::parseSweepOptions(argc, argv, sweep, "[--offset BYTES] [--only NAME]",
                                  [&](const std::string &arg, const char *value) {
                                      if (arg == "--only") only = value;
                                      else if (arg == "--offset") offset = std::strtoul(value, nullptr, 10) / 16 * 16;
                                      else return false;
                                      return true;
                                  }))
        return 2;

    const soafft::Backend &backend = soafft::chosenBackend();
    std::vector<Candidate> candidates;
    for (std::uint32_t entry = 0; entry <= 3; ++entry)
        candidates.push_back({bench::entryName(entry), entry < 2, bench::entryCall(entry)});
    candidates.push_back({"copy", false, [&backend](const EntryArrays &a, std::uint32_t n,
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
                sweep.samples);
    for (unsigned b = sweep.from; b <= sweep.to; ++b) {
        const std::uint32_t n = 1u << b;
        EntryArrays radix2(n, offset, 0), radix4(n, offset, 2);
        auto arraysOf = [&](const Candidate &c) -> const EntryArrays & {
            return c.radix2Table ? radix2 : radix4;
        };
        const std::int32_t loops =
            bench::loopsForAMillisecond(candidates[0].call, arraysOf(candidates[0]), n);
        std::vector<std::vector<double>> times(candidates.size());
        for (unsigned s = 0; s < sweep.samples; ++s)
            for (std::size_t c = 0; c < candidates.size(); ++c)
                times[c].push_back(bench::nsPerTransform(candidates[c].call, arraysOf(candidates[c]), n, loops));
        std::printf("%-3u", b);
        for (std::size_t c = 0; c < candidates.size(); ++c)
            std::printf("  %s %8.1f", candidates[c].name.c_str(), bench::median(times[c]));
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
