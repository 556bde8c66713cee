// The radix-4 networks in 16-byte registers: every x86-64 processor.
#include "kernels/radix4_isa_sse2.h"

namespace soafft {
namespace {
bool always() { return true; }
}  // namespace

const Radix4KernelSet kRadix4Sse2 = Radix4KernelsOfIsa::set("SSE2", always);

}  // namespace soafft
