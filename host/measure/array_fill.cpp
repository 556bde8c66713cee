/*
 * Fills input arrays with seeded uniform random values, and the upper half of the twiddle arrays
 * with the radix-2 twiddles.
 */
#include "host/measure/array_fill.h"

#include <cmath>
#include <numbers>
#include <random>

namespace fftbench {

void fillRandom(float *values, std::size_t count, std::uint32_t seed) {
    // mt19937 gives a repeatable sequence for a fixed seed.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    for (std::size_t i = 0; i < count; ++i) values[i] = uniform(rng);
}

void fillRadix2Twiddles(std::size_t n, float *twRe, float *twIm) {
    const std::size_t half = n / 2;
    for (std::size_t k = 0; k < half; ++k) {
        // The angle is formed in double and rounded to float once; e.g. N = 16 and k = 4 give
        // pi/2, so position 12 holds cos of about 0 and -sin of -1.
        const double angle = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
        twRe[half + k] = static_cast<float>(std::cos(angle));
        twIm[half + k] = static_cast<float>(-std::sin(angle));
    }
}

}  // namespace fftbench
