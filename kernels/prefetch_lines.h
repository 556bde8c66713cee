// Cache-line hints for code whose registers cover several steps of a
// hinted schedule.
//
// A schedule places one hint per step and stream, the policy's distance
// past the first float the step reads. When a register covers k such steps,
// their k hints (and those of the neighbouring registers) mostly name the
// same 64-byte line, and every repeated hint costs an issue slot. hintLines
// issues, for a run of consecutive steps of one stream, only the hint that
// names a line first: the hint of step i goes out when its line differs from
// the line of step i - 1's hint (or, where the run spans whole lines, the
// last step's hint in each line: the same line from the same register's
// code; where the steps do not divide a line, addresses a whole number of
// lines past the hint before the run). Every line the schedule names is
// still named, each once per pass of the stream.
#pragma once

#include <cstdint>

#include "dispatch/isa.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

inline constexpr std::uintptr_t kCacheLineBytes = 64;

// The hints of Count consecutive steps of one stream, step i reading first
// from `first + i * StrideFloats`. `continues`: the stream's steps just
// before `first` belong to the same pass and have named their lines already
// (so the line of the hint before `first` is not named again); false at the
// start of the stream.
template <class Prefetch, unsigned StrideFloats, unsigned Count>
[[gnu::always_inline]] inline void hintLines(const float *first, bool continues) {
    if constexpr (Prefetch::kHints) {
        constexpr std::uintptr_t stride = StrideFloats * sizeof(float);
        static_assert(stride <= kCacheLineBytes, "every line must hold a hint of the run");
        constexpr std::uintptr_t mask = ~(kCacheLineBytes - 1);
        const std::uintptr_t lo = reinterpret_cast<std::uintptr_t>(first) + Prefetch::kDistance;
        if constexpr (kCacheLineBytes % stride == 0 && Count * stride % kCacheLineBytes == 0) {
            // A run of whole lines' worth of steps, a line a whole number of
            // steps: after the step before `first`, the run's hints reach
            // exactly Count * stride / 64 new lines, the lines of the last
            // step's hint and of every hint a line (64 / stride steps)
            // before it. Each is named by that step's hint: constant offsets
            // from `first`, no test on where the lines fall. A run that
            // starts a stream also names its first hint's line, where that
            // is not the first of those.
            constexpr unsigned stepsPerLine = kCacheLineBytes / stride;
            constexpr unsigned lines = Count / stepsPerLine;
            if (!continues && (lo & (kCacheLineBytes - 1)) >= stride) Prefetch::ahead(first);
            for (unsigned j = lines; j-- > 0;)
                Prefetch::ahead(first + (Count - 1 - j * stepsPerLine) * StrideFloats);
        } else if constexpr (Count * stride % kCacheLineBytes == 0) {
            // Whole lines' worth of steps whose stride does not divide a line
            // (a triple a step): still exactly Count * stride / 64 new
            // lines after the hint before the run, the lines of that hint's
            // address plus 64, 128, ... bytes. Those addresses lie within
            // the run's hints, not on a step's own; a hint names its line,
            // and constant offsets need no arithmetic on where steps fall.
            constexpr unsigned lines = Count * stride / kCacheLineBytes;
            constexpr unsigned lineFloats = kCacheLineBytes / sizeof(float);
            if (!continues && (lo & (kCacheLineBytes - 1)) >= stride) Prefetch::ahead(first);
            for (unsigned j = 1; j <= lines; ++j)
                Prefetch::ahead(first - StrideFloats + j * lineFloats);
        } else if constexpr (Count * stride <= kCacheLineBytes) {
            // A run of at most a line: after the hint before it, its hints
            // reach at most one new line, that of its last step's hint.
            const std::uintptr_t hi = lo + (Count - 1) * stride;
            const std::uintptr_t before = continues ? lo - stride : lo;
            if (!continues) Prefetch::ahead(first);
            if ((hi & mask) != (before & mask)) Prefetch::ahead(first + (Count - 1) * StrideFloats);
        } else {
            const std::uintptr_t hi = lo + (Count - 1) * stride;
            std::uintptr_t line = continues ? ((lo - stride) & mask) + kCacheLineBytes : lo & mask;
            for (; line <= hi; line += kCacheLineBytes) {
                // The first step whose hint falls in this line.
                const std::uintptr_t i = line <= lo ? 0 : (line - lo + stride - 1) / stride;
                Prefetch::ahead(first + i * StrideFloats);
            }
        }
    }
}

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
