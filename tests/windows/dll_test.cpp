// soafft.dll as a host sees it: loaded with LoadLibrary, its functions found
// by name and by ordinal and called with the standard Windows convention at
// every stack alignment, its start-up's x87 state, its version resource, and
// every entry bit for bit against the scalar models.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "models/radix2_network.h"
#include "models/radix4_network.h"
#include "models/twiddles.h"
#include "soafft/soafft.h"
#include "support/guarded_array.h"
#include "support/x87_state.h"
#include "windows/call_probe.h"

namespace soafft::test {
namespace {

const char *const kNames[5] = {"getCircuitSignature", "getCreatorSignature", "getEntryCount",
                               "getEntrySpecs", "runEntry"};
constexpr std::uint32_t kArgumentCounts[5] = {0, 1, 0, 1, 9};

// The DLL beside the test program, loaded for the lifetime of the object:
// each instance that finds it unloaded loads it afresh, start-up included.
class LoadedDll {
public:
    LoadedDll() : module_(LoadLibraryA("soafft.dll")) {}
    ~LoadedDll() {
        if (module_) FreeLibrary(module_);
    }
    LoadedDll(const LoadedDll &) = delete;
    LoadedDll &operator=(const LoadedDll &) = delete;

    HMODULE module() const { return module_; }
    const void *byName(const char *name) const {
        return reinterpret_cast<const void *>(GetProcAddress(module_, name));
    }
    const void *byOrdinal(WORD ordinal) const {
        return reinterpret_cast<const void *>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal)));
    }
    template <class Fn>
    Fn function(const char *name) const {
        // Through the generic function pointer type: FARPROC only stands for
        // "some function" and is never called as such.
        return reinterpret_cast<Fn>(
            reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

std::uint32_t u32(const void *p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

TEST(Exports, FiveNamesWithOrdinalsOneToFive) {
    LoadedDll dll;
    ASSERT_NE(dll.module(), nullptr) << "LoadLibrary failed: " << GetLastError();
    for (WORD i = 0; i < 5; ++i) {
        SCOPED_TRACE(kNames[i]);
        ASSERT_NE(dll.byName(kNames[i]), nullptr);
        EXPECT_EQ(dll.byName(kNames[i]), dll.byOrdinal(i + 1));
        // No decorated stdcall names beside the plain ones.
        const std::string decorated = std::string(kNames[i]) + "@" + std::to_string(4 * kArgumentCounts[i]);
        EXPECT_EQ(dll.byName(decorated.c_str()), nullptr);
        EXPECT_EQ(dll.byName(("_" + decorated).c_str()), nullptr);
    }
    EXPECT_EQ(dll.byOrdinal(6), nullptr);

    // The export directory itself: exactly five functions and five names.
    const auto *base = reinterpret_cast<const unsigned char *>(dll.module());
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS32 *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto *exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + entry.VirtualAddress);
    EXPECT_STREQ(reinterpret_cast<const char *>(base + exports->Name), "soafft.dll");
    EXPECT_EQ(exports->Base, 1u);
    ASSERT_EQ(exports->NumberOfFunctions, 5u);
    ASSERT_EQ(exports->NumberOfNames, 5u);
    const auto *names = reinterpret_cast<const DWORD *>(base + exports->AddressOfNames);
    const auto *ordinals = reinterpret_cast<const WORD *>(base + exports->AddressOfNameOrdinals);
    for (DWORD i = 0; i < 5; ++i) {
        EXPECT_STREQ(reinterpret_cast<const char *>(base + names[i]), kNames[i]);
        EXPECT_EQ(ordinals[i] + exports->Base, i + 1);
    }
}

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

// Expected arrays of one runEntry call, from the models.
struct EntryExpectation {
    FloatVector dstRe, dstIm, twRe, twIm;
};

model::Radix4FirstPass firstPassOf(std::uint32_t entry) {
    return entry <= 3   ? model::Radix4FirstPass::Double
           : entry <= 5 ? model::Radix4FirstPass::Float
                        : model::Radix4FirstPass::FloatR3MinusR2;
}

// Six guarded arrays of n floats for one call of `entry`: random source,
// destination pre-filled, twiddle upper half filled as a host does for the
// radix-2 entries. dst is 16-byte aligned for the SSE entries, one float
// off for the others.
struct EntryArrays {
    EntryArrays(std::uint32_t entry, std::uint32_t size)
        : n(size), srcRe(n), srcIm(n), dstRe(n, entry <= 3 ? 0 : 1, 9.0f),
          dstIm(n, entry <= 3 ? 0 : 1, 9.0f), twRe(n, 0, -3.0f), twIm(n, 0, -3.0f) {
        const auto re = randomFloats(n, 7 * n + entry), im = randomFloats(n, 11 * n + entry);
        for (std::uint32_t i = 0; i < n; ++i) srcRe[i] = re[i], srcIm[i] = im[i];
        model::fillRadix2Upper(n, twRe.data(), twIm.data());
    }
    std::vector<std::uint32_t> arguments(std::uint32_t entry, std::int32_t loops) const {
        return {entry, n, u32(srcRe.data()), u32(srcIm.data()), u32(dstRe.data()),
                u32(dstIm.data()), u32(twRe.data()), u32(twIm.data()),
                static_cast<std::uint32_t>(loops)};
    }
    EntryExpectation expected(std::uint32_t entry) const {
        const FloatVector re(srcRe.data(), srcRe.data() + n), im(srcIm.data(), srcIm.data() + n);
        EntryExpectation e{model::bitReversed(re), model::bitReversed(im),
                           FloatVector(twRe.data(), twRe.data() + n),
                           FloatVector(twIm.data(), twIm.data() + n)};
        if (entry <= 1) {
            const model::SplitTable lower = model::radix2Lower(n, twRe.data(), twIm.data());
            std::copy(lower.re.begin(), lower.re.end(), e.twRe.begin());
            std::copy(lower.im.begin(), lower.im.end(), e.twIm.begin());
            model::radix2Network(e.dstRe, e.dstIm, lower.re.data(), lower.im.data());
        } else {
            const model::SplitTable table = model::radix4Table(n);
            std::copy(table.re.begin(), table.re.end(), e.twRe.begin());
            std::copy(table.im.begin(), table.im.end(), e.twIm.begin());
            const model::SplitVector x = model::radix4EntryModel(firstPassOf(entry), re, im);
            e.dstRe = x.re, e.dstIm = x.im;
        }
        return e;
    }
    void expectResult(const EntryExpectation &e) const {
        EXPECT_EQ(dstRe.bits(), GuardedArray::bits(e.dstRe));
        EXPECT_EQ(dstIm.bits(), GuardedArray::bits(e.dstIm));
        EXPECT_EQ(twRe.bits(), GuardedArray::bits(e.twRe));
        EXPECT_EQ(twIm.bits(), GuardedArray::bits(e.twIm));
        for (const auto *a : {&srcRe, &srcIm, &dstRe, &dstIm, &twRe, &twIm})
            EXPECT_TRUE(a->canaryIntact());
    }
    std::uint32_t n;
    GuardedArray srcRe, srcIm, dstRe, dstIm, twRe, twIm;
};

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
    call = probeCall(dll.byName("getCreatorSignature"), {u32(signature)}, alignment);
    expectConventionKept(call, 1, alignment);
    EXPECT_EQ(call.result, u32(signature));
    EXPECT_EQ(std::memcmp(signature, "Mowelt 2000/08/09", 18), 0);
    EXPECT_EQ(signature[18], 0x5A);

    EntrySpec viaProbe[16], direct[16];
    std::memset(viaProbe, 0xEE, sizeof viaProbe);
    std::memset(direct, 0xEE, sizeof direct);
    call = probeCall(dll.byName("getEntrySpecs"), {u32(viaProbe)}, alignment);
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
            const EntryExpectation expected =
                entry < 8 ? arrays.expected(entry)
                          : EntryExpectation{FloatVector(n, 9.0f), FloatVector(n, 9.0f),
                                             FloatVector(arrays.twRe.data(), arrays.twRe.data() + n),
                                             FloatVector(arrays.twIm.data(), arrays.twIm.data() + n)};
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

// Every entry at the sizes a host uses, called directly, against the models.
TEST(Entries, EveryEntryMatchesTheModelsBitForBit) {
    LoadedDll dll;
    ASSERT_NE(dll.module(), nullptr);
    using RunEntry = void(__stdcall *)(std::uint32_t, std::int32_t, const float *, const float *,
                                       float *, float *, float *, float *, std::int32_t);
    const auto run = dll.function<RunEntry>("runEntry");
    setX87Control(kX87Precision53);
    for (std::uint32_t entry = 0; entry < 8; ++entry) {
        for (std::uint32_t n = 16; n <= 16384; n *= 2) {
            SCOPED_TRACE(::testing::Message() << "entry " << entry << ", n " << n);
            EntryArrays arrays(entry, n);
            const EntryExpectation expected = arrays.expected(entry);
            run(entry, static_cast<std::int32_t>(n), arrays.srcRe.data(), arrays.srcIm.data(),
                arrays.dstRe.data(), arrays.dstIm.data(), arrays.twRe.data(), arrays.twIm.data(), 3);
            arrays.expectResult(expected);
        }
    }
}

// The version resource: file and product version 1.0.2.0 in the fixed part
// and in the strings, and a Japanese (0x0411, code page 932) string table.
TEST(VersionResource, VersionOneZeroTwoZeroInJapanese) {
    LoadedDll dll;
    ASSERT_NE(dll.module(), nullptr);
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(dll.module(), path, MAX_PATH), 0u);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00020000u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00020000u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

    WORD *translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void **>(&translation), &length));
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0411);
    EXPECT_EQ(translation[1], 932);

    const std::map<std::wstring, std::wstring> strings = {
        {L"FileVersion", L"1.0.2.0"},
        {L"ProductVersion", L"1.0.2.0"},
        {L"FileDescription", L"\u9AD8\u901F\u30D5\u30FC\u30EA\u30A8\u5909\u63DB\u30D7\u30E9\u30B0\u30A4\u30F3"},
    };
    for (const auto &[key, value] : strings) {
        wchar_t *text = nullptr;
        const std::wstring query = L"\\StringFileInfo\\041103A4\\" + key;
        ASSERT_TRUE(VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void **>(&text), &length));
        EXPECT_TRUE(value == text);
    }
}

}  // namespace
}  // namespace soafft::test
