// Loading plug-ins: the errors for files that are no plug-in, or whose
// constructor crashes (in the child that loads it, not in fftbench), and the
// real table of libsoafft.so read back and converted from Shift-JIS.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "host/plugins/plugin_loader.h"
#include "host/plugins/shift_jis.h"
#include "host/output/text_width.h"

namespace fftbench {
namespace {

std::string loadError(const std::string &path) {
    try {
        Plugin::load(path);
    } catch (const PluginError &e) {
        return e.what();
    }
    return "loaded";
}

TEST(Loader, ReportsWhatIsWrongWithTheFile) {
    const std::string text = ::testing::TempDir() + "fftbench_not_a_library.so";
    std::ofstream(text) << "not an ELF file\n";
    const struct {
        std::string path, message;
    } cases[] = {
        {"/nonexistent/libnothing.so", "/nonexistent/libnothing.so: no such plug-in file"},
        {text, text + ": not a loadable library"},
        {NO_EXPORT_PLUGIN, std::string(NO_EXPORT_PLUGIN) + ": not a plug-in, it lacks the export runEntry"},
        {CRASH_ON_LOAD_PLUGIN, std::string(CRASH_ON_LOAD_PLUGIN) + ": SIGSEGV (segmentation fault) while loading"},
    };
    for (const auto &c : cases) EXPECT_EQ(loadError(c.path).rfind(c.message, 0), 0u) << loadError(c.path);
    std::remove(text.c_str());
}

TEST(Loader, ReadsTheRealTableInUtf8) {
    const auto plugin = Plugin::load(SOAFFT_PLUGIN);
    EXPECT_EQ(plugin->label(), "soafft");
    EXPECT_EQ(plugin->circuitSignature(), 3u);
    EXPECT_EQ(plugin->creatorSignature(), "Mowelt 2000/08/09");
    EXPECT_EQ(plugin->entryCount(), 8u);
    const struct {
        const char *name;
        std::uint32_t flags;
    } expected[8] = {
        {"周波数/基数2/バタフライ5/SOA/SSE", 0x108},
        {"周波数/基数2/バタフライ5/SOA/SSE/キャッシュ制御", 0x108},
        {"周波数/基数4/SOA/SSE", 0x108},
        {"周波数/基数4/SOA/SSE/キャッシュ制御", 0x108},
        {"周波数/基数4/SOA/3DN", 0x104},
        {"周波数/基数4/SOA/3DN/キャッシュ制御", 0x104},
        {"周波数/基数4/SOA/3DNE", 0x140},
        {"周波数/基数4/SOA/3DNE/キャッシュ制御", 0x140},
    };
    for (std::size_t slot = 0; slot < 16; ++slot) {
        const SlotInfo &s = plugin->slots()[slot];
        if (slot < 8) {
            EXPECT_EQ(s.name, expected[slot].name) << "slot " << slot;
            EXPECT_EQ(s.flags, expected[slot].flags) << "slot " << slot;
        } else {
            EXPECT_FALSE(s.named()) << "slot " << slot;
            EXPECT_EQ(s.flags, 0x001u) << "slot " << slot;
        }
    }
    // The names came as Shift-JIS: 32 bytes for slot 0, against 44 in UTF-8.
    EXPECT_EQ(plugin->slots()[0].nameShiftJis.size(), 32u);
    EXPECT_EQ(displayWidth(plugin->slots()[0].name), 32u);
}

TEST(ShiftJis, EscapesBytesThatDoNotConvert) {
    EXPECT_EQ(shiftJisToUtf8("\x8A\xEE\x90\x94" "4"), "基数4");
    EXPECT_EQ(shiftJisToUtf8("A\xFF" "B"), "A\\xFFB");
    EXPECT_EQ(shiftJisToUtf8("\x8A"), "\\x8A");  // a lead byte with nothing behind it
}

}  // namespace
}  // namespace fftbench

namespace fftbench {
namespace {

// Both FFTW peers in one process, each calling its own FFTW: the builds share
// the soname libfftw3f.so.3, so a peer that resolved to the other's library
// would report that library's version string (the SIMD it was built with).
TEST(Loader, EachFftwPeerNamesAndCallsItsOwnBuild) {
    const auto debian = Plugin::load(FFTW_PEER);
    EXPECT_EQ(debian->label(), "FFTW 3.3.10 Debian");
    EXPECT_NE(debian->build().find("Debian package"), std::string::npos) << debian->build();
#ifdef FFTW_NATIVE_PEER
    const auto native = Plugin::load(FFTW_NATIVE_PEER);
    EXPECT_EQ(native->label().rfind("FFTW 3.3.10 built here: ", 0), 0u) << native->label();
    EXPECT_NE(native->build().find("configure --enable-float"), std::string::npos) << native->build();
    const std::string debianLibrary = debian->build().substr(0, debian->build().find(';'));
    const std::string nativeLibrary = native->build().substr(0, native->build().find(';'));
    EXPECT_NE(debianLibrary, nativeLibrary);
    if (native->label().find("avx512") != std::string::npos) {
        EXPECT_NE(nativeLibrary.find("-avx512"), std::string::npos) << nativeLibrary;
    }
    EXPECT_EQ(debianLibrary.find("-avx512"), std::string::npos) << debianLibrary;
#else
    GTEST_SKIP() << "FFTW for this processor is not built (scripts/build-fftw.sh)";
#endif
}

}  // namespace
}  // namespace fftbench
