// The x86-64 stand-in for the DLL's code (preset regs8) loads as the DLL
// does: the loading thread gets 53-bit x87 precision and no pending
// exception, so that the SSE radix-4 networks choose their first pass as
// they do in the DLL under a Windows host (x86/radix4_sse_network_choice.h).
#include "x86/load_time_x87.h"

namespace {

__attribute__((constructor)) void setX87StateOnLoad() { soafft::windows::setLoadTimeX87State(); }

}  // namespace
