// The floating-point control state, in this one place: the reads of the SSE
// control and status register (MXCSR) and of the x87 control word, their
// bits by name, and the two questions the library asks of them. Both decide
// what runs: the radix-4 table store serves only the default SSE control
// (plugin/twiddles.cpp), and the 32-bit SSE radix-4 networks take their
// first pass in x87 arithmetic unless double arithmetic gives its results
// (x86/radix4_sse_network_choice.h). Nothing here changes the state.
#pragma once

#include <cstdint>

#include "dispatch/isa.h"

namespace soafft {
inline namespace SOAFFT_ISA_NS {
namespace mxcsr {
inline constexpr std::uint32_t kExceptionFlags = 0x003F;    // bits 0-5, sticky
inline constexpr std::uint32_t kDenormalsAreZero = 0x0040;  // DAZ, bit 6
inline constexpr std::uint32_t kExceptionMasks = 0x1F80;    // bits 7-12
inline constexpr std::uint32_t kRounding = 0x6000;          // bits 13-14, 00 = to nearest
inline constexpr std::uint32_t kFlushToZero = 0x8000;       // FTZ, bit 15
// Every bit of the 16 that is not a flag.
inline constexpr std::uint32_t kControl = kDenormalsAreZero | kExceptionMasks | kRounding |
                                          kFlushToZero;
// What a thread starts with: every exception masked, rounding to nearest,
// neither DAZ nor FTZ.
inline constexpr std::uint32_t kDefaultControl = kExceptionMasks;
}  // namespace mxcsr

namespace x87 {
inline constexpr std::uint16_t kExceptionMasks = 0x003F;  // bits 0-5
inline constexpr std::uint16_t kPrecision = 0x0300;       // bits 8-9
inline constexpr std::uint16_t kPrecision24 = 0x0000;
inline constexpr std::uint16_t kPrecision53 = 0x0200;
inline constexpr std::uint16_t kPrecision64 = 0x0300;
inline constexpr std::uint16_t kRounding = 0x0C00;  // bits 10-11, 00 = to nearest
}  // namespace x87

inline std::uint32_t readMxcsr() {
    std::uint32_t value;
    __asm__ volatile("stmxcsr %0" : "=m"(value));
    return value;
}

inline std::uint16_t readX87Control() {
    std::uint16_t value;
    __asm__ volatile("fnstcw %0" : "=m"(value));
    return value;
}

// Whether the SSE control is what the library's own arithmetic starts
// with (flags do not enter). Under it the radix-4 table is a function of n
// alone.
constexpr bool sseControlIsDefault(std::uint32_t mxcsrValue) {
    return (mxcsrValue & mxcsr::kControl) == mxcsr::kDefaultControl;
}
inline bool sseControlIsDefault() { return sseControlIsDefault(readMxcsr()); }

// Whether double arithmetic gives the x87 results: x87 at 53 bits rounding
// to nearest, MXCSR rounding to nearest without FTZ or DAZ. Exception masks
// and flags do not enter.
constexpr bool doubleArithmeticMatchesX87(std::uint16_t x87Control, std::uint32_t mxcsrValue) {
    return (x87Control & (x87::kPrecision | x87::kRounding)) == x87::kPrecision53 &&
           (mxcsrValue & (mxcsr::kDenormalsAreZero | mxcsr::kRounding | mxcsr::kFlushToZero)) ==
               0;
}
inline bool doubleArithmeticMatchesX87() {
    return doubleArithmeticMatchesX87(readX87Control(), readMxcsr());
}

}  // namespace SOAFFT_ISA_NS
}  // namespace soafft
