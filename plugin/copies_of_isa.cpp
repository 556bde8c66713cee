// The bit-reversal copies of one instruction set, from its profile
// (compiled once per set, as plugin/backends_of_isa.cpp).
#include SOAFFT_ISA_PROFILE

#include "reorder/bit_reverse_copies_of.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {

using IsaProfile = Profile<Isa::SOAFFT_ISA>;
template void bitReverseCopy<IsaProfile>(std::uint32_t, const float *, const float *, float *,
                                         float *);
template void bitReverseCopy_SSECacheCtl<IsaProfile>(std::uint32_t, const float *,
                                                     const float *, float *, float *);
template void bitReverseCopy_3DNCacheCtl<IsaProfile>(std::uint32_t, const float *,
                                                     const float *, float *, float *);
template void bitReverseCopy_3DNECacheCtl<IsaProfile>(std::uint32_t, const float *,
                                                      const float *, float *, float *);

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
