// soafft.dll as a host sees it, 32-bit or 64-bit: loaded with LoadLibrary,
// its functions found by name and by ordinal, every entry bit for bit against
// the scalar models, and its version resource. How a call keeps the calling
// convention is each build's own (dll_call_x86_test.cpp, dll_call_x64_test.cpp).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "soafft/soafft.h"
#include "support/x87_state.h"
#include "windows/entry_arrays.h"
#include "windows/loaded_dll.h"

namespace soafft::test {
namespace {

constexpr std::uint32_t kArgumentCounts[5] = {0, 1, 0, 1, 9};

TEST(Exports, FiveNamesWithOrdinalsOneToFive) {
    LoadedDll dll;
    ASSERT_NE(dll.module(), nullptr) << "LoadLibrary failed: " << GetLastError();
    for (WORD i = 0; i < 5; ++i) {
        SCOPED_TRACE(kExportNames[i]);
        ASSERT_NE(dll.byName(kExportNames[i]), nullptr);
        EXPECT_EQ(dll.byName(kExportNames[i]), dll.byOrdinal(i + 1));
        // No decorated stdcall names beside the plain ones.
        const std::string decorated = std::string(kExportNames[i]) + "@" + std::to_string(4 * kArgumentCounts[i]);
        EXPECT_EQ(dll.byName(decorated.c_str()), nullptr);
        EXPECT_EQ(dll.byName(("_" + decorated).c_str()), nullptr);
    }
    EXPECT_EQ(dll.byOrdinal(6), nullptr);

    // The export directory itself: exactly five functions and five names.
    const auto *base = reinterpret_cast<const unsigned char *>(dll.module());
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto *exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + entry.VirtualAddress);
    EXPECT_STREQ(reinterpret_cast<const char *>(base + exports->Name), "soafft.dll");
    EXPECT_EQ(exports->Base, 1u);
    ASSERT_EQ(exports->NumberOfFunctions, 5u);
    ASSERT_EQ(exports->NumberOfNames, 5u);
    const auto *names = reinterpret_cast<const DWORD *>(base + exports->AddressOfNames);
    const auto *ordinals = reinterpret_cast<const WORD *>(base + exports->AddressOfNameOrdinals);
    for (DWORD i = 0; i < 5; ++i) {
        EXPECT_STREQ(reinterpret_cast<const char *>(base + names[i]), kExportNames[i]);
        EXPECT_EQ(ordinals[i] + exports->Base, i + 1);
    }
}

// Every entry at the sizes a host uses, called directly, against the models.
// The 32-bit DLL computes at the 53-bit precision that its load sets. The
// 64-bit DLL's C library takes its sine and cosine from the x87 unit at the
// caller's precision: 53 bits by default on Windows, 64 in programs that
// mingw-w64's start-up begins (such as these tests); both give the models'
// results.
TEST(Entries, EveryEntryMatchesTheModelsBitForBit) {
    LoadedDll dll;
    ASSERT_NE(dll.module(), nullptr);
    const auto run = dll.function<RunEntryFn>("runEntry");
#if defined(__x86_64__)
    const std::uint16_t controls[] = {kX87Precision53, kX87Precision64};
#else
    const std::uint16_t controls[] = {kX87Precision53};
#endif
    for (const std::uint16_t control : controls) {
        const ScopedX87Control x87(control);
        for (std::uint32_t entry = 0; entry < 8; ++entry) {
            for (std::uint32_t n = 16; n <= 16384; n *= 2) {
                SCOPED_TRACE(::testing::Message() << "entry " << entry << ", n " << n
                                                  << ", x87 control " << std::hex << control);
                EntryArrays arrays(entry, n);
                const EntryExpectation expected = arrays.expected(entry);
                arrays.run(run, entry, 3);
                arrays.expectResult(expected);
            }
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
