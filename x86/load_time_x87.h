// The x87 state that loading the DLL sets on the loading thread: precision
// control 53 bits, no pending exception. The radix-4 table and the first pass
// of the SSE radix-4 network compute at that precision. Windows only,
// and the DLL's x86-64 stand-in (plugin/stand_in_load.cpp): elsewhere the
// library leaves the control word as it finds it.
#pragma once

namespace soafft::windows {

// Sets the precision control to 53 bits, keeps the rest of the control word
// (rounding, exception masks), and clears the pending exception flags.
void setLoadTimeX87State();

}  // namespace soafft::windows
