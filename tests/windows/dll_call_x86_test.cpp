// The 32-bit DLL as a host calls it: the standard Windows convention (the
// callee removes its arguments, keeps EBX, ESI, EDI and EBP) at every stack
// alignment, and the x87 state that its start-up sets.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "soafft/soafft.h"
#include "support/x87_state.h"
#include "windows/call_probe.h"
#include "windows/entry_arrays.h"
#include "windows/loaded_dll.h"

namespace soafft::test {
namespace {

// Neither Windows nor the toolchain's DLL start-up set the x87 precision:
// loading the DLL must. Start from 64-bit precision, rounding toward zero
// and a raised invalid-operation flag; after LoadLibrary the precision is
// 53 bits, the rest of the control word is kept and no exception flag is
// left.
TEST(Startup, LoadingSetsX87PrecisionTo53BitsAndClearsExceptions) {
    ASSERT_EQ(GetModuleHandleA("soafft.dll"), nullptr) << "loaded before the test";
    const std::uint16_t before = 0x0F7F;  // round toward zero, 64 bits, all masked
    setX87Control(before);
    __asm__ volatile("fld1\n\tfchs\n\tfsqrt\n\tfstp %%st(0)" ::: "memory");  // invalid: sqrt(-1)
    ASSERT_NE(x87Status() & 0x3F, 0) << "no exception flag raised before loading";
    {
        LoadedDll dll;
        ASSERT_NE(dll.module(), nullptr);
        const std::uint16_t after = x87Control(), status = x87Status();
        setX87Control(kX87Precision53);
        EXPECT_EQ(after, 0x0E7F) << std::hex << after;
        EXPECT_EQ(status & 0xBF, 0) << std::hex << status;
    }
    setX87Control(kX87Precision53);
}

// The probe's own checks: a stdcall function of ours leaves the stack as it
// found it, a cdecl one leaves its arguments, and the entry alignment is
// the one asked for.
extern "C" std::uint32_t __stdcall stdcallSum(std::uint32_t a, std::uint32_t b) { return a + b; }
extern "C" std::uint32_t __cdecl cdeclSum(std::uint32_t a, std::uint32_t b) { return a + b; }

TEST(CallProbe, SeesWhoRemovesTheArguments) {
    for (std::uint32_t alignment : {0u, 4u, 8u, 12u}) {
        const ProbedCall std = probeCall(reinterpret_cast<const void *>(stdcallSum), {40, 2}, alignment);
        EXPECT_EQ(std.result, 42u);
        EXPECT_EQ(std.stackLeftOver, 0);
        EXPECT_EQ(std.entryAlignment, alignment);
        EXPECT_TRUE(std.registersKept && std.directionClear);
        const ProbedCall c = probeCall(reinterpret_cast<const void *>(cdeclSum), {40, 2}, alignment);
        EXPECT_EQ(c.result, 42u);
        EXPECT_EQ(c.stackLeftOver, -8);
    }
}

// What a call must leave of the caller's state, whatever the stack alignment.
void expectConventionKept(const ProbedCall &call, std::uint32_t arguments, std::uint32_t alignment) {
    EXPECT_EQ(call.entryAlignment, alignment);
    EXPECT_EQ(call.stackLeftOver, 0) << "the callee must remove its " << 4 * arguments << " bytes";
    EXPECT_TRUE(call.registersKept) << "EBX, ESI, EDI or EBP changed";
    EXPECT_TRUE(call.directionClear);
}

class EveryAlignment : public ::testing::TestWithParam<std::uint32_t> {};

// The four functions that describe the library, called through the probe.
TEST_P(EveryAlignment, DescriptionFunctionsKeepTheConvention) {
    const std::uint32_t alignment = GetParam();
    LoadedDll dll;
    ASSERT_NE(dll.module(), nullptr);
    ProbedCall call = probeCall(dll.byName("getCircuitSignature"), {}, alignment);
    expectConventionKept(call, 0, alignment);
    EXPECT_EQ(call.result, 3u);
    call = probeCall(dll.byName("getEntryCount"), {}, alignment);
    expectConventionKept(call, 0, alignment);
    EXPECT_EQ(call.result, 8u);

    char signature[32];
    std::memset(signature, 0x5A, sizeof signature);
    call = probeCall(dll.byName("getCreatorSignature"), {word(signature)}, alignment);
    expectConventionKept(call, 1, alignment);
    EXPECT_EQ(call.result, word(signature));
    EXPECT_EQ(std::memcmp(signature, "Mowelt 2000/08/09", 18), 0);
    EXPECT_EQ(signature[18], 0x5A);

    EntrySpec viaProbe[16], direct[16];
    std::memset(viaProbe, 0xEE, sizeof viaProbe);
    std::memset(direct, 0xEE, sizeof direct);
    call = probeCall(dll.byName("getEntrySpecs"), {word(viaProbe)}, alignment);
    expectConventionKept(call, 1, alignment);
    dll.function<void(__stdcall *)(EntrySpec *)>("getEntrySpecs")(direct);
    EXPECT_EQ(std::memcmp(viaProbe, direct, sizeof direct), 0);
    EXPECT_EQ(direct[2].flags, 0x108u);
}

// Every slot through the probe: the named entries bit for bit against the
// models (n = 32 has the final radix-2 pass, 64 not), the empty and
// out-of-range slots touching nothing; registers, flags, stack, x87 control
// word and MXCSR controls as the caller left them, the x87 stack empty.
TEST_P(EveryAlignment, RunEntryKeepsTheConventionAndMatchesTheModels) {
    const std::uint32_t alignment = GetParam();
    LoadedDll dll;
    ASSERT_NE(dll.module(), nullptr);
    const void *run = dll.byName("runEntry");
    for (std::uint32_t entry : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 15u, 16u, 0xFFFFFFFFu}) {
        for (std::uint32_t n : {32u, 64u}) {
            SCOPED_TRACE(::testing::Message() << "entry " << entry << ", n " << n);
            EntryArrays arrays(entry, n);
            const EntryExpectation expected = entry < 8 ? arrays.expected(entry) : arrays.untouched();
            setX87Control(kX87Precision53);
            setMxcsr(0x1F80);
            const ProbedCall call = probeCall(run, arrays.arguments(entry, 2), alignment);
            EXPECT_EQ(x87Control(), kX87Precision53);
            EXPECT_EQ(mxcsr() & ~0x3Fu, 0x1F80u);
            EXPECT_EQ(x87Tags(), 0xFFFF) << "x87/MMX state left non-empty";
            expectConventionKept(call, 9, alignment);
            arrays.expectResult(expected);
        }
    }
}

// Other rounding modes and precision in force: the control words still
// come back unchanged (the results are those of that arithmetic, not the
// models').
TEST_P(EveryAlignment, RunEntryLeavesOtherControlWordsAlone) {
    const std::uint32_t alignment = GetParam();
    LoadedDll dll;
    ASSERT_NE(dll.module(), nullptr);
    for (std::uint32_t entry = 0; entry < 8; ++entry) {
        SCOPED_TRACE(entry);
        EntryArrays arrays(entry, 128);
        const std::uint16_t cw = 0x0F7F;  // toward zero, 64 bits
        const std::uint32_t controls = 0x7F80;  // toward zero, all masked
        setX87Control(cw);
        setMxcsr(controls);
        const ProbedCall call = probeCall(dll.byName("runEntry"), arrays.arguments(entry, 1), alignment);
        const std::uint16_t cwAfter = x87Control();
        const std::uint32_t mxcsrAfter = mxcsr();
        setX87Control(kX87Precision53);
        setMxcsr(0x1F80);
        EXPECT_EQ(cwAfter, cw);
        EXPECT_EQ(mxcsrAfter & ~0x3Fu, controls);
        expectConventionKept(call, 9, alignment);
    }
}

INSTANTIATE_TEST_SUITE_P(EspModSixteen, EveryAlignment, ::testing::Values(0u, 4u, 8u, 12u));

}  // namespace
}  // namespace soafft::test
