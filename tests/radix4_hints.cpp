// The radix-4 networks of one instruction set with recording hints
// (compiled once per instruction set, like the library's own networks).
#include SOAFFT_ISA_PROFILE

#include "kernels/radix4_kernels.h"
#include "radix4_hint_recording.h"

namespace soafft::test::recording {

using IsaProfile = Profile<Isa::SOAFFT_ISA>;
constinit const Radix4Networks SOAFFT_ISA =
    Radix4Kernels<IsaProfile>::networks<RecordingPrefetch>();
constinit const Radix4Networks eight::SOAFFT_ISA =
    Radix4Kernels<IsaProfile, Registers::eight>::networks<RecordingPrefetch>();

}  // namespace soafft::test::recording
