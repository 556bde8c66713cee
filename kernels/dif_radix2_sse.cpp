#include "kernels/networks.h"

namespace soafft {

// Network not written yet: the runner leaves the bit-reversed copy in place.
void difRadix2_SSE(std::uint32_t, float *, float *, const float *, const float *) {}

}  // namespace soafft
