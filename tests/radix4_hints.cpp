// The radix-4 networks and the bit-reversal copies of one instruction set
// with recording hints (compiled once per instruction set, like the
// library's own networks and copies).
#include SOAFFT_ISA_PROFILE

#include <type_traits>

#include "kernels/radix4_kernels.h"
#include "radix4_hint_recording.h"
#include "reorder/bit_reverse_copies_of.h"

namespace soafft::test::recording {

using IsaProfile = Profile<Isa::SOAFFT_ISA>;
constinit const Radix4Networks SOAFFT_ISA =
    Radix4Kernels<IsaProfile>::networks<RecordingPrefetch>();
constinit const Radix4Networks eight::SOAFFT_ISA =
    Radix4Kernels<IsaProfile, Registers::eight>::networks<RecordingPrefetch>();

namespace {
template <CacheControl C>
void recordingCopy(std::uint32_t m, const float *srcRe, const float *srcIm, float *dstRe,
                   float *dstIm) {
    reorder::copyBitReversed<IsaProfile, C, RecordingPrefetch>(m, srcRe, srcIm, dstRe, dstIm);
}
template <class RegisterCopy>
constexpr std::uint32_t wholeInRegistersUpTo() {
    if constexpr (std::is_void_v<RegisterCopy>)
        return 0;
    else
        return RegisterCopy::kLargestCount;
}
}  // namespace

constinit const RecordingCopies copies::SOAFFT_ISA{
    {.plain = recordingCopy<kNoCacheControl>,
     .sseCacheCtl = recordingCopy<kSSECacheCtl>,
     .cacheCtl3DN = recordingCopy<k3DNCacheCtl>,
     .cacheCtl3DNE = recordingCopy<k3DNECacheCtl>},
    wholeInRegistersUpTo<IsaProfile::RegisterCopy>()};

}  // namespace soafft::test::recording
