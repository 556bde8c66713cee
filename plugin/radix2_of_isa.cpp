// The radix-2 network of one instruction set, in its profile's lanes
// (compiled once per set, as plugin/backends_of_isa.cpp).
#include SOAFFT_ISA_PROFILE

#include "kernels/dif_radix2_sse.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

template void difRadix2_SSE<Profile<Isa::SOAFFT_ISA>::kFloatLanes>(std::uint32_t, float *,
                                                                   float *, const float *,
                                                                   const float *);
template void difRadix2From<Profile<Isa::SOAFFT_ISA>::kFloatLanes>(std::uint32_t, std::uint32_t,
                                                                   float *, float *,
                                                                   const float *, const float *);

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
