// Writing 16 points from a 64-byte register (AVX-512 compilation only):
// around the caches, one 64-byte streaming store where the destination starts
// a cache line, otherwise the narrower ones of streamRow; or, where the copy's
// policy does not ask for that, one plain store.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "dispatch/isa.h"
#include "reorder/copy_policy.h"
#include "reorder/tile_copy.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace reorder {

inline void streamLine(float *dst, __m512 v) {
    if ((reinterpret_cast<std::uintptr_t>(dst) & 63) == 0) {
        _mm512_stream_ps(dst, v);
    } else {
        alignas(64) float row[kTile];
        _mm512_store_ps(row, v);
        streamRow(dst, row);
    }
}

// One 64-byte destination row, streamed where the policy asks for it.
template <CachePolicy P>
inline void storeLine(float *dst, __m512 v) {
    if constexpr (P.nonTemporalStores)
        streamLine(dst, v);
    else
        _mm512_storeu_ps(dst, v);
}

}  // namespace reorder
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
