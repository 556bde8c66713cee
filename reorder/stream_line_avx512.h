// Writing 16 points around the caches from a 64-byte register (AVX-512
// compilation only): one 64-byte streaming store where the destination starts
// a cache line, otherwise the narrower ones of streamRow.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "dispatch/isa.h"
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

}  // namespace reorder
}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
