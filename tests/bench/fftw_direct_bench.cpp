// FFTW called directly, in one process, on fftbench's own arrays: what
// fftbench's FFTW_PATIENT figure should come close to. For each size, K
// FFTW_PATIENT plannings, each from empty wisdom, on the six arrays of
// fftbench's guarded set (host/measure/guarded_arrays.h) in the chosen
// layout; each plan is then timed in turn with the others, and the line
// shows every planning's GFLOPS (5 N log2 N / median time), its planning
// time, and the best.
//
//   fftw_direct_bench [--sizes 65536,262144] [--layout staggered|paged]
//                     [--offset BYTES] [--plannings K] [--rounds R] [--min-time MS]
//
// Linked to the FFTW built for this processor where the build was configured
// with it (-DSOAFFT_FFTW_NATIVE_DIR), else to Debian's. Run it pinned:
// taskset -c 7 build/release/tests/bench/fftw_direct_bench
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/measure/array_fill.h"
#include "host/measure/guarded_arrays.h"
#include "host/measure/timing.h"

namespace {

using namespace fftbench;

struct Options {
    std::vector<int> sizes = {65536, 1 << 18, 1 << 19};
    ArrayLayout layout = ArrayLayout::Staggered;
    std::size_t offset = 0;
    int plannings = 3, rounds = 7;
    double minSeconds = 0.02;
};

bool parse(int argc, char **argv, Options &o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const char *value = argv[i + 1];
        if (arg == "--sizes") {
            o.sizes.clear();
            for (const char *p = value; *p;) {
                char *end;
                o.sizes.push_back(static_cast<int>(std::strtol(p, &end, 10)));
                p = *end ? end + 1 : end;
            }
        } else if (arg == "--layout") {
            if (!parseLayout(value, o.layout)) return false;
        } else if (arg == "--offset") {
            o.offset = std::strtoul(value, nullptr, 10);
        } else if (arg == "--plannings") {
            o.plannings = std::max(1, std::atoi(value));
        } else if (arg == "--rounds") {
            o.rounds = std::max(1, std::atoi(value));
        } else if (arg == "--min-time") {
            o.minSeconds = std::atof(value) / 1e3;
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char **argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: fftw_direct_bench [--sizes N,N] [--layout staggered|paged] [--offset B] "
                     "[--plannings K] [--rounds R] [--min-time MS]\n");
        return 2;
    }
    std::printf("%s, FFTW_PATIENT, single precision, split arrays, out of place; arrays %s, offset %zu\n",
                fftwf_version, layoutName(o.layout), o.offset);
    for (const int n : o.sizes) {
        ArraySet a(static_cast<std::size_t>(n), o.offset, o.layout);
        fillRandom(a[kSrcRe], a.size(), 1);
        fillRandom(a[kSrcIm], a.size(), 2);
        fftwf_iodim dim{n, 1, 1};
        std::vector<fftwf_plan> plans;
        std::vector<double> planSeconds;
        for (int k = 0; k < o.plannings; ++k) {
            fftwf_forget_wisdom();
            const auto start = std::chrono::steady_clock::now();
            plans.push_back(fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, a[kSrcRe], a[kSrcIm], a[kDstRe],
                                                      a[kDstIm], FFTW_PATIENT));
            planSeconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        // Planning overwrote the input; the timing does not care, but keep it finite.
        fillRandom(a[kSrcRe], a.size(), 1);
        fillRandom(a[kSrcIm], a.size(), 2);
        const auto timed = [&](fftwf_plan p, std::int32_t loops) {
            return timeOnce([&] {
                for (std::int32_t i = 0; i < loops; ++i)
                    fftwf_execute_split_dft(p, a[kSrcRe], a[kSrcIm], a[kDstRe], a[kDstIm]);
            });
        };
        const std::int32_t loops =
            calibrateLoops([&](std::int32_t l) { return timed(plans[0], l); }, o.minSeconds, [] {});
        std::vector<std::vector<double>> samples(plans.size());
        for (int r = 0; r < o.rounds; ++r)
            for (std::size_t k = 0; k < plans.size(); ++k) samples[k].push_back(timed(plans[k], loops) / loops);
        const double flops = 5.0 * n * std::log2(static_cast<double>(n));
        double best = 0;
        std::printf("N = %d:", n);
        for (std::size_t k = 0; k < plans.size(); ++k) {
            const double gflops = flops / summarize(samples[k]).median / 1e9;
            best = std::max(best, gflops);
            std::printf("  %.1f GFLOPS (planned in %.0f s)", gflops, planSeconds[k]);
            fftwf_destroy_plan(plans[k]);
        }
        std::printf("  best %.1f\n", best);
        std::fflush(stdout);
    }
    return 0;
}
