// A call through soafftProbeCall (call_probe.S): any function, any number of
// 32-bit arguments, the callee entered with ESP mod 16 of our choosing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" {

struct ProbeCall {
    const void *function;            // 0
    const std::uint32_t *arguments;  // 4: pushed last first
    std::uint32_t argumentCount;     // 8
    std::uint32_t padBytes;          // 12: taken off a 16-byte boundary before the pushes
    std::uint32_t espBeforeArguments;  // 16: out
    std::uint32_t espAfterReturn;      // 20: out
    std::uint32_t ebx, esi, edi, ebp;  // 24 .. 36: out, after the return
    std::uint32_t eflags;              // 40: out
};

std::uint32_t soafftProbeCall(ProbeCall *call);
}

static_assert(offsetof(ProbeCall, espBeforeArguments) == 16 && offsetof(ProbeCall, eflags) == 40,
              "offsets used by call_probe.S");

namespace soafft::test {

// The values the probe puts in the callee-saved registers before the call.
inline constexpr std::uint32_t kProbeEbx = 0xB1B2B3B4, kProbeEsi = 0x51525354,
                               kProbeEdi = 0xD1D2D3D4, kProbeEbp = 0xE1E2E3E4;
inline constexpr std::uint32_t kDirectionFlag = 0x400;

struct ProbedCall {
    std::uint32_t result;
    std::int32_t stackLeftOver;  // ESP after the return minus ESP before the pushes
    std::uint32_t entryAlignment;  // ESP mod 16 at the callee's first instruction
    bool registersKept;
    bool directionClear;
};

// Calls `function` with `arguments` so that ESP mod 16 is `alignment` (0, 4,
// 8 or 12) at its first instruction, where the return address lies.
inline ProbedCall probeCall(const void *function, const std::vector<std::uint32_t> &arguments,
                            std::uint32_t alignment) {
    const auto count = static_cast<std::uint32_t>(arguments.size());
    ProbeCall call{};
    call.function = function;
    call.arguments = arguments.data();
    call.argumentCount = count;
    // entry ESP = (16k - pad) - 4 count - 4, wanted = alignment (mod 16)
    call.padBytes = (32 - (alignment + 4 * count + 4) % 16) % 16;
    const std::uint32_t result = soafftProbeCall(&call);
    return {result,
            static_cast<std::int32_t>(call.espAfterReturn - call.espBeforeArguments),
            (call.espBeforeArguments - 4 * count - 4) % 16,
            call.ebx == kProbeEbx && call.esi == kProbeEsi && call.edi == kProbeEdi &&
                call.ebp == kProbeEbp,
            (call.eflags & kDirectionFlag) == 0};
}

}  // namespace soafft::test
