/*
 * Supplies the two inputs of the memory bound: a pass count read from an entry's name, and the
 * measured time of one plain copy of both arrays, calibrated and repeated like a timed entry under
 * the run's layout.
 */
#include "host/run/memory_bound.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "host/measure/guarded_arrays.h"
#include "host/measure/timing.h"

namespace fftbench {
namespace {

int radixFromName(const std::string &name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const std::string word : {"\u57fa\u6570", "radix"}) {  // 基数
        std::size_t at = lower.find(word);
        if (at == std::string::npos) continue;
        // Spaces and hyphens after the word are skipped, then the digits are read: "radix-4" gives
        // 4, while "radix 12" is refused as no power of two, and the next spelling is tried.
        at += word.size();
        while (at < lower.size() && (lower[at] == ' ' || lower[at] == '-')) ++at;
        int radix = 0;
        while (at < lower.size() && std::isdigit(static_cast<unsigned char>(lower[at])))
            radix = radix * 10 + (lower[at++] - '0');
        if (radix >= 2 && (radix & (radix - 1)) == 0) return radix;
    }
    return 0;
}

}  // namespace

int passesFromName(const std::string &utf8Name, std::int32_t n) {
    const int radix = radixFromName(utf8Name);
    if (radix == 0 || n < 2) return 0;
    int log2n = 0, log2r = 0;
    while ((std::int32_t{1} << log2n) < n) ++log2n;
    while ((1 << log2r) < radix) ++log2r;
    // This is an integer ceiling of log2n / log2r: for n = 1024 and radix 4, log2n = 10 and log2r
    // = 2, so (10 + 1) / 2 = 5 passes; an n that is not a power of two rounds log2n up.
    return (log2n + log2r - 1) / log2r;
}

CopyTime measureCopy(std::int32_t n, const RunSettings &settings) {
    ArraySet a(static_cast<std::size_t>(n), 0, settings.layout);
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(float);
    auto copies = [&](std::int32_t loops) {
        return timeOnce([&] {
            for (std::int32_t i = 0; i < loops; ++i) {
                std::memcpy(a[kDstRe], a[kSrcRe], bytes);
                std::memcpy(a[kDstIm], a[kSrcIm], bytes);
                // Keep the compiler from merging the repetitions.
                asm volatile("" ::: "memory");
            }
        });
    };
    const std::int32_t loops = calibrateLoops(copies, settings.minTimeSeconds, [] {});
    std::vector<double> samples;
    // Each sample is nanoseconds per copy; the median of the samples is what relate scales into
    // the bound.
    for (int r = 0; r < std::max(1, settings.repeat); ++r)
        samples.push_back(copies(loops) * 1e9 / loops);
    const TimeStats stats = summarize(samples);
    return {n, stats.min, stats.median};
}

}  // namespace fftbench
