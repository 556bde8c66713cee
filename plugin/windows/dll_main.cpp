// The DLL's start-up and entry point.
#include <windows.h>

#if defined(__i386__)
#include "x86/load_time_x87.h"

namespace {

// Run by the C run-time start-up on DLL_PROCESS_ATTACH, on the thread that
// loads the DLL, before DllMain. The toolchain's DLL start-up (unlike its
// program start-up) and the Windows loader leave the x87 control word alone.
// The 64-bit DLL computes in SSE and leaves it alone too.
__attribute__((constructor)) void setX87StateOnLoad() { soafft::windows::setLoadTimeX87State(); }

}  // namespace
#endif

// Accepts every notification; the library has nothing of its own to set up
// or tear down.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
