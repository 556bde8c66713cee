// Reading and setting the x87 and SSE control state in tests.
#pragma once

#include <cstdint>

#include "x86/control_state.h"

namespace soafft::test {

inline std::uint16_t x87Control() { return readX87Control(); }

inline void setX87Control(std::uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }

inline std::uint16_t x87Status() {
    std::uint16_t sw;
    __asm__ volatile("fnstsw %0" : "=m"(sw));
    return sw;
}

// 0xFFFF when every x87 register is empty, which is also what emms leaves.
inline std::uint16_t x87Tags() {
    struct {
        std::uint32_t control, status, tags, rest[4];
    } env;
    __asm__ volatile("fnstenv %0\n\tfldenv %0" : "=m"(env));
    return static_cast<std::uint16_t>(env.tags);
}

inline std::uint32_t mxcsr() { return readMxcsr(); }

inline void setMxcsr(std::uint32_t value) { __asm__ volatile("ldmxcsr %0" : : "m"(value)); }

// Control words: all exceptions masked, rounding to nearest, and the
// precision control at 53 bits (what loading soafft.dll sets on Windows) or
// at 64 bits (Linux's default).
inline constexpr std::uint16_t kX87Precision53 = 0x027F;
inline constexpr std::uint16_t kX87Precision64 = 0x037F;

// Sets the x87 control word for a scope and restores the previous one.
class ScopedX87Control {
public:
    explicit ScopedX87Control(std::uint16_t cw) : saved_(x87Control()) { setX87Control(cw); }
    ~ScopedX87Control() { setX87Control(saved_); }
    ScopedX87Control(const ScopedX87Control &) = delete;
    ScopedX87Control &operator=(const ScopedX87Control &) = delete;

private:
    std::uint16_t saved_;
};

// Long double arithmetic with its full 64-bit significand for a scope. The
// 32-bit test programs, and those of their x86-64 stand-in, run at the
// 53-bit precision that loading soafft.dll sets, and there every long double
// operation would be rounded to 53 bits, as in double: the scope raises the
// precision control to 64 bits and keeps the rest of the control word. The
// other x86-64 suites never lower it, and the scope changes nothing.
class LongDoublePrecision {
public:
#if defined(__i386__) || defined(SOAFFT_X86_32_STAND_IN)
    LongDoublePrecision() : control_(static_cast<std::uint16_t>(x87Control() | kPrecisionBits)) {}

private:
    static constexpr std::uint16_t kPrecisionBits = 0x0300;
    ScopedX87Control control_;
#else
    LongDoublePrecision() {}
#endif
};

}  // namespace soafft::test
