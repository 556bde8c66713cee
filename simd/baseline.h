// The vectors that every compilation of the architecture has, which the
// kernels use whatever the instruction set: 16-byte registers of 4 floats
// and 2 doubles (FloatVec<4>, DoubleLanes<2>). The wider vectors come with
// each set's profile (plugin/profiles/<isa>.h).
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include "simd/sse2.h"
#else
#error "no baseline vectors for this architecture"
#endif
