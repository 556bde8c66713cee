// Cache-line hints for code whose registers cover several steps of a
// hinted schedule.
//
// A schedule places one hint per step and stream, the policy's distance
// past the first float the step reads. When a register covers k such steps,
// their k hints (and those of the neighbouring registers) mostly name the
// same 64-byte line, and every repeated hint costs an issue slot. hintLines
// issues, for a run of consecutive steps of one stream, only the hint that
// names a line first: the hint of step i goes out when its line differs from
// the line of step i - 1's hint. Every line the schedule names is still named,
// by the same step and at the same address (so at the same distance ahead),
// and each line once per pass of the stream.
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
inline void hintLines(const float *first, bool continues) {
    if constexpr (Prefetch::kHints) {
        constexpr std::uintptr_t stride = StrideFloats * sizeof(float);
        static_assert(stride <= kCacheLineBytes, "every line must hold a hint of the run");
        constexpr std::uintptr_t mask = ~(kCacheLineBytes - 1);
        const std::uintptr_t lo = reinterpret_cast<std::uintptr_t>(first) + Prefetch::kDistance;
        const std::uintptr_t hi = lo + (Count - 1) * stride;
        std::uintptr_t line = continues ? ((lo - stride) & mask) + kCacheLineBytes : lo & mask;
        for (; line <= hi; line += kCacheLineBytes) {
            // The first step whose hint falls in this line.
            const std::uintptr_t i = line <= lo ? 0 : (line - lo + stride - 1) / stride;
            Prefetch::ahead(first + i * StrideFloats);
        }
    }
}

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
