// A call through soafftProbeCall64 (call_probe_x64.S): any function, up to 12
// 64-bit arguments, by the Windows x64 convention (the first four in RCX, RDX,
// R8 and R9, the rest on the stack above 32 bytes of home space), with known
// values in every register that the convention makes the callee keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {

struct ProbeCall64 {
    const void *function;              // 0
    const std::uint64_t *arguments;    // 8
    std::uint64_t argumentCount;       // 16: at most 12
    std::uint64_t rspAtCall;           // 24: out
    std::uint64_t rspAfterReturn;      // 32: out
    std::uint64_t kept[8];             // 40: out, RBX RBP RSI RDI R12 R13 R14 R15
    std::uint64_t xmm[20];             // 104: out, XMM6 .. XMM15, 16 bytes each
    std::uint64_t rflags;              // 264: out
    std::uint64_t result;              // 272: out, RAX
};

void soafftProbeCall64(ProbeCall64 *call);
}

static_assert(offsetof(ProbeCall64, kept) == 40 && offsetof(ProbeCall64, xmm) == 104 &&
                  offsetof(ProbeCall64, rflags) == 264 && offsetof(ProbeCall64, result) == 272,
              "offsets used by call_probe_x64.S");

namespace soafft::test {

// What the probe puts in RBX .. R15 before the call (as in call_probe_x64.S),
// and in each 8-byte half of XMM6 .. XMM15: 0x5A5A5A5A5A5A5A00 + index.
inline constexpr std::uint64_t kProbeKept[8] = {
    0xB1B2B3B4B5B6B7B8, 0xE1E2E3E4E5E6E7E8, 0x5152535455565758, 0xD1D2D3D4D5D6D7D8,
    0xC1C2C3C4C5C6C7C8, 0xC9CACBCCCDCECFC0, 0xA1A2A3A4A5A6A7A8, 0xA9AAABACADAEAFA0};
inline constexpr std::uint64_t kProbeXmmBase = 0x5A5A5A5A5A5A5A00;
inline constexpr std::uint64_t kDirectionFlag64 = 0x400;

struct ProbedCall64 {
    std::uint64_t result;
    bool stackKept;      // RSP after the return is RSP at the call
    bool registersKept;  // RBX, RBP, RSI, RDI, R12 .. R15
    bool xmmKept;        // XMM6 .. XMM15
    bool directionClear;
};

inline ProbedCall64 probeCall64(const void *function, const std::vector<std::uint64_t> &arguments) {
    ProbeCall64 call{};
    call.function = function;
    call.arguments = arguments.data();
    call.argumentCount = arguments.size();
    soafftProbeCall64(&call);
    bool kept = true, xmm = true;
    for (int i = 0; i < 8; ++i) kept = kept && call.kept[i] == kProbeKept[i];
    for (std::uint64_t i = 0; i < 20; ++i) xmm = xmm && call.xmm[i] == kProbeXmmBase + i;
    return {call.result, call.rspAfterReturn == call.rspAtCall, kept, xmm,
            (call.rflags & kDirectionFlag64) == 0};
}

}  // namespace soafft::test
