// The radix-4 networks of one instruction set with recording hints
// (compiled once per instruction set, like the library's own networks).
#include "kernels/radix4_kernels_of_isa.h"
#include "radix4_hint_recording.h"

namespace soafft::test::recording {

constinit const Radix4Networks SOAFFT_ISA = Radix4KernelsOfIsa::networks<RecordingPrefetch>();
constinit const Radix4Networks eight::SOAFFT_ISA =
    Radix4KernelsFor<Registers::eight>::networks<RecordingPrefetch>();

}  // namespace soafft::test::recording
