// The floating-point control state a plug-in's call must leave as it found
// it: the SSE control register (MXCSR) and the x87 control word. An entry
// that returns with flush to zero, another rounding or another x87
// precision changes every computation of its caller after it.
#pragma once

#include <cstdint>
#include <string>

namespace fftbench {

struct FpControl {
    std::uint32_t mxcsr = 0;
    std::uint16_t x87 = 0;
};

// This thread's state now.
FpControl readFpControl();

// Makes `state` this thread's state again.
void restoreFpControl(const FpControl &state);

// "" when the control bits of `before` and `after` agree (MXCSR's exception
// flags are not control: any inexact operation sets them, and they are left
// out of the values shown); otherwise what changed, e.g.
// "MXCSR 0x1f80 -> 0x9f80 (flush to zero)".
std::string describeFpControlChange(const FpControl &before, const FpControl &after);

}  // namespace fftbench
