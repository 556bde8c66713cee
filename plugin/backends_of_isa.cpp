// The backends of one instruction set, from its profile: compiled once per
// set of the list (soafft_add_isa_library), with SOAFFT_ISA naming the set
// and SOAFFT_ISA_PROFILE its profile, plugin/profiles/<isa>.h.
#include SOAFFT_ISA_PROFILE

#include "plugin/backend_of_isa.h"

#define SOAFFT_STRING_OF(token) #token
#define SOAFFT_NAME_OF(token) SOAFFT_STRING_OF(token)

namespace soafft::backends {
constinit const Backend SOAFFT_ISA = x86_64BackendOf<Isa::SOAFFT_ISA>(SOAFFT_NAME_OF(SOAFFT_ISA));
constinit const Backend x86_32::SOAFFT_ISA =
    x86_32BackendOf<Isa::SOAFFT_ISA>(SOAFFT_NAME_OF(SOAFFT_ISA) "_x86_32");
}  // namespace soafft::backends
