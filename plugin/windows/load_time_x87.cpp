#include "plugin/windows/load_time_x87.h"

namespace soafft::windows {

void setLoadTimeX87State() {
    std::uint16_t control;
    // fnclex first: with an exception pending and unmasked, fldcw would raise it.
    __asm__ volatile("fnclex\n\tfnstcw %0" : "=m"(control));
    control = static_cast<std::uint16_t>((control & ~kPrecisionControlMask) | kPrecision53Bits);
    __asm__ volatile("fldcw %0" : : "m"(control));
}

}  // namespace soafft::windows
