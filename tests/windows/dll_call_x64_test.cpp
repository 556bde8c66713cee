// The 64-bit DLL as a host calls it: the Windows x64 convention (RBX, RBP,
// RSI, RDI, R12 to R15 and XMM6 to XMM15 kept, the stack as it was, the
// direction flag clear, the upper halves of 32-bit arguments ignored), the
// control words as the caller left them, and a load that changes no control
// state: the library computes in SSE and leaves the x87 control word alone.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <cstring>

#include "models/twiddles.h"
#include "soafft/soafft.h"
#include "support/x87_state.h"
#include "windows/call_probe_x64.h"
#include "windows/entry_arrays.h"
#include "windows/loaded_dll.h"

extern "C" void soafftProbeClobber();

namespace soafft::test {
namespace {

void expectConventionKept(const ProbedCall64 &call) {
    EXPECT_TRUE(call.stackKept);
    EXPECT_TRUE(call.registersKept) << "RBX, RBP, RSI, RDI or R12-R15 changed";
    EXPECT_TRUE(call.xmmKept) << "XMM6-XMM15 changed";
    EXPECT_TRUE(call.directionClear);
}

// The probe's own checks: nine arguments arrive in order (four in registers,
// five on the stack), and a routine that breaks the convention is seen.
extern "C" std::uint64_t weightedSum(std::uint64_t a, std::uint64_t b, std::uint64_t c,
                                     std::uint64_t d, std::uint64_t e, std::uint64_t f,
                                     std::uint64_t g, std::uint64_t h, std::uint64_t i) {
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h + 9 * i;
}

TEST(CallProbe64, PassesArgumentsAndSeesBrokenConventions) {
    const ProbedCall64 sum =
        probeCall64(reinterpret_cast<const void *>(weightedSum), {1, 10, 100, 1000, 1, 10, 100, 1000, 10000});
    EXPECT_EQ(sum.result, 103086u);  // 1 + 20 + 300 + 4000 + 5 + 60 + 700 + 8000 + 90000
    expectConventionKept(sum);
    const ProbedCall64 broken = probeCall64(reinterpret_cast<const void *>(soafftProbeClobber), {});
    EXPECT_TRUE(broken.stackKept);
    EXPECT_FALSE(broken.registersKept);
    EXPECT_FALSE(broken.xmmKept);
    EXPECT_FALSE(broken.directionClear);
}

// Loading changes no control state: the x87 control word (here 64-bit
// precision rounding toward zero) and a pending x87 flag stay, and so does
// the SSE control.
TEST(Startup, LoadingLeavesTheControlStateAlone) {
    ASSERT_EQ(GetModuleHandleA("soafft.dll"), nullptr) << "loaded before the test";
    const std::uint16_t control = 0x0F7F;
    const std::uint32_t sse = 0x7F80;  // toward zero, all masked
    const ScopedX87Control x87(control);
    __asm__ volatile("fld1\n\tfchs\n\tfsqrt\n\tfstp %%st(0)" ::: "memory");  // invalid: sqrt(-1)
    const std::uint16_t status = x87Status() & 0x3F;
    ASSERT_NE(status, 0) << "no exception flag raised before loading";
    const std::uint32_t savedSse = mxcsr();
    setMxcsr(sse);
    std::uint16_t controlAfter, statusAfter;
    std::uint32_t sseAfter;
    {
        LoadedDll dll;
        controlAfter = x87Control(), statusAfter = x87Status() & 0x3F, sseAfter = mxcsr();
        setMxcsr(savedSse);
        ASSERT_NE(dll.module(), nullptr);
    }
    EXPECT_EQ(controlAfter, control) << std::hex << controlAfter;
    EXPECT_EQ(statusAfter, status) << std::hex << statusAfter;
    EXPECT_EQ(sseAfter & ~0x3Fu, sse) << std::hex << sseAfter;
}

// The four functions that describe the library, called through the probe.
TEST(Convention64, DescriptionFunctionsKeepTheConvention) {
    LoadedDll dll;
    ASSERT_NE(dll.module(), nullptr);
    ProbedCall64 call = probeCall64(dll.byName("getCircuitSignature"), {});
    expectConventionKept(call);
    EXPECT_EQ(static_cast<std::uint32_t>(call.result), 3u);
    call = probeCall64(dll.byName("getEntryCount"), {});
    expectConventionKept(call);
    EXPECT_EQ(static_cast<std::uint32_t>(call.result), 8u);

    char signature[32];
    std::memset(signature, 0x5A, sizeof signature);
    call = probeCall64(dll.byName("getCreatorSignature"), {word(signature)});
    expectConventionKept(call);
    EXPECT_EQ(call.result, word(signature));
    EXPECT_EQ(std::memcmp(signature, "Mowelt 2000/08/09", 18), 0);
    EXPECT_EQ(signature[18], 0x5A);

    EntrySpec viaProbe[16], direct[16];
    std::memset(viaProbe, 0xEE, sizeof viaProbe);
    std::memset(direct, 0xEE, sizeof direct);
    call = probeCall64(dll.byName("getEntrySpecs"), {word(viaProbe)});
    expectConventionKept(call);
    dll.function<void (*)(EntrySpec *)>("getEntrySpecs")(direct);
    EXPECT_EQ(std::memcmp(viaProbe, direct, sizeof direct), 0);
    EXPECT_EQ(direct[2].flags, 0x108u);
}

// Every slot through the probe, the 32-bit arguments with junk in their
// upper halves: the named entries bit for bit against the models (n = 32
// has the final radix-2 pass, 64 not), the empty and out-of-range slots
// touching nothing; the convention kept, the control words as the caller
// left them, the x87 stack empty.
TEST(Convention64, RunEntryKeepsTheConventionAndMatchesTheModels) {
    LoadedDll dll;
    ASSERT_NE(dll.module(), nullptr);
    const void *run = dll.byName("runEntry");
    for (std::uint32_t entry : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 15u, 16u, 0xFFFFFFFFu}) {
        for (std::uint32_t n : {32u, 64u}) {
            SCOPED_TRACE(::testing::Message() << "entry " << entry << ", n " << n);
            EntryArrays arrays(entry, n);
            const EntryExpectation expected = entry < 8 ? arrays.expected(entry) : arrays.untouched();
            const std::vector<std::uintptr_t> words = arrays.arguments(entry, 2);
            const ScopedX87Control x87(kX87Precision53);
            const ProbedCall64 call = probeCall64(run, {words.begin(), words.end()});
            EXPECT_EQ(x87Control(), kX87Precision53);
            EXPECT_EQ(mxcsr() & ~0x3Fu, 0x1F80u);
            EXPECT_EQ(x87Tags(), 0xFFFF) << "x87 state left non-empty";
            expectConventionKept(call);
            arrays.expectResult(expected);
        }
    }
}

// Other rounding modes in force: the control words still come back
// unchanged (the results are those of that arithmetic, not the models').
TEST(Convention64, RunEntryLeavesOtherControlWordsAlone) {
    LoadedDll dll;
    ASSERT_NE(dll.module(), nullptr);
    const auto run = dll.function<RunEntryFn>("runEntry");
    for (std::uint32_t entry = 0; entry < 8; ++entry) {
        SCOPED_TRACE(entry);
        EntryArrays arrays(entry, 128);
        const std::uint16_t cw = 0x0F7F;        // toward zero, 64 bits
        const std::uint32_t controls = 0x7F80;  // toward zero, all masked
        const std::uint32_t saved = mxcsr();
        std::uint16_t cwAfter;
        std::uint32_t mxcsrAfter;
        {
            const ScopedX87Control x87(cw);
            setMxcsr(controls);
            arrays.run(run, entry, 1);
            cwAfter = x87Control();
            mxcsrAfter = mxcsr();
            setMxcsr(saved);
        }
        EXPECT_EQ(cwAfter, cw);
        EXPECT_EQ(mxcsrAfter & ~0x3Fu, controls);
    }
}

// Committed private bytes of this process.
std::size_t privateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&counters),
                         sizeof counters);
    return counters.PrivateUsage;
}

// Loaded, used and unloaded several times, as a host does: each load fills
// its store of radix-4 tables afresh (the model's, bit for bit), and
// unloading frees it.
TEST(Unload, EachLoadFillsItsStoreAndUnloadingFreesIt) {
    constexpr std::uint32_t n = 1u << 16;
    const model::SplitTable want = model::radix4Table(n);
    const auto wantRe = GuardedArray::bits(want.re), wantIm = GuardedArray::bits(want.im);
    const std::size_t before = privateBytes();
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE(load);
        {
            LoadedDll dll;
            ASSERT_NE(dll.module(), nullptr);
            const auto run = dll.function<RunEntryFn>("runEntry");
            for (std::uint32_t entry = 2; entry <= 7; ++entry) {
                GuardedArray twRe(3 * n / 4), twIm(3 * n / 4);
                alignas(16) float unused[4] = {};
                run(entry, n, unused, unused, unused, unused, twRe.data(), twIm.data(), 0);
                ASSERT_EQ(twRe.bits(), wantRe) << entry;
                ASSERT_EQ(twIm.bits(), wantIm) << entry;
            }
            ASSERT_NE(GetModuleHandleA("soafft.dll"), nullptr);
        }
        ASSERT_EQ(GetModuleHandleA("soafft.dll"), nullptr) << "still loaded";
        // The store alone takes 24 MiB of room.
        EXPECT_LT(privateBytes(), before + (4u << 20));
    }
}

}  // namespace
}  // namespace soafft::test
