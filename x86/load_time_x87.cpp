#include "x86/load_time_x87.h"

#include <cstdint>

#include "x86/control_state.h"

namespace soafft::windows {

void setLoadTimeX87State() {
    // fnclex first: with an exception pending and unmasked, fldcw would raise it.
    __asm__ volatile("fnclex");
    const auto control = static_cast<std::uint16_t>((readX87Control() & ~x87::kPrecision) |
                                                    x87::kPrecision53);
    __asm__ volatile("fldcw %0" : : "m"(control));
}

}  // namespace soafft::windows
