// The entries behind the sixteen slots: each prepares its twiddle table
// once and then repeats copy + network `loops` times, with the pieces of a
// backend (backend.h).
#pragma once

#include <cstdint>

#include "plugin/backend.h"
#include "plugin/entry_table.h"

namespace soafft {

// Runs slot `entry` with the pieces of `backend`; slots 8 to 15 touch
// nothing. n is a supported size.
void runSlot(const Backend &backend, std::uint32_t entry, std::int32_t n, const float *srcRe,
             const float *srcIm, float *dstRe, float *dstIm, float *twRe, float *twIm,
             std::int32_t loops);

// True for the sizes the networks work on: powers of two from 16 on.
bool isSupportedSize(std::int32_t n);

}  // namespace soafft
