#include "kernels/networks.h"

namespace soafft {

// Networks not written yet: the runners leave the bit-reversed copy in place.
void difRadix4_3DN(std::uint32_t, float *, float *, const float *, const float *) {}
void difRadix4_3DNCacheCtl(std::uint32_t, float *, float *, const float *, const float *) {}

}  // namespace soafft
