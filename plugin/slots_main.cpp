// soafft-slots: prints describeSlot for every slot, one line each: what
// runEntry runs on this processor, under SOAFFT_ISA and the control state a
// thread starts with (for the 32-bit Windows DLL, the x87 state that loading
// it sets). `make bench` records it beside the timings. A program of its own
// because the plug-in exports its five functions and nothing else.
#include <cstdio>

#include "plugin/entries.h"
#if defined(_WIN32) && defined(__i386__)
#include "x86/load_time_x87.h"
#endif

int main() {
#if defined(_WIN32) && defined(__i386__)
    soafft::windows::setLoadTimeX87State();
#endif
    for (std::uint32_t slot = 0; slot < soafft::kSlotCount; ++slot)
        std::printf("%s\n", soafft::describeSlot(slot).c_str());
    return 0;
}
