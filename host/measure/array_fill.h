// What the caller of runEntry stores in the arrays before a call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fftbench {

// Uniform random floats in [-1, 1] from `seed`.
void fillRandom(float *values, std::size_t count, std::uint32_t seed);

// The natural-order twiddles W^k = cos(2 pi k/N) - i sin(2 pi k/N), k < N/2,
// rounded to single, in positions N/2 ... N-1 of twiddle arrays of N floats.
// Radix-2 entries need them there; other entries ignore and overwrite that
// part of the arrays, so a host that cannot know an entry's radix stores
// them before every call.
void fillRadix2Twiddles(std::size_t n, float *twRe, float *twIm);

}  // namespace fftbench
