// The executor's runner form: a plug-in described and measured through
// fftbench-runner as fftbench describes and measures it itself, and a
// Windows image told apart from other files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "host/plugins/pe_image.h"
#include "host/run/bench.h"
#include "host/tests/test_run_settings.h"

namespace fftbench {
namespace {

// Loads soafft once in-process and once through the runner, then requires the same signatures,
// entry count and slot names and flags. The loop counts the direct plug-in's slots and indexes the
// remote one's by the same numbers.
TEST(Runner, DescribesAPluginAsFftbenchDoes) {
    const auto direct = Plugin::load(SOAFFT_PLUGIN);
    const auto remote = Plugin::loadThroughRunner(SOAFFT_PLUGIN, {FFTBENCH_RUNNER});
    // The executor keeps the runner command it was given: a one-element command line here.
    EXPECT_EQ(remote->executor().runner(), std::vector<std::string>{FFTBENCH_RUNNER});
    EXPECT_EQ(remote->circuitSignature(), direct->circuitSignature());
    EXPECT_EQ(remote->creatorSignature(), direct->creatorSignature());
    EXPECT_EQ(remote->entryCount(), direct->entryCount());
    for (std::size_t slot = 0; slot < direct->slots().size(); ++slot) {
        EXPECT_EQ(remote->slots()[slot].nameShiftJis, direct->slots()[slot].nameShiftJis) << slot;
        EXPECT_EQ(remote->slots()[slot].flags, direct->slots()[slot].flags) << slot;
    }
}

// A library without the runEntry export must be refused with a PluginError that names the missing
// export. A PluginUnavailable counts as a failure because the runner did start and answer.
TEST(Runner, ALibraryWithoutTheExportsIsNoPlugin) {
    try {
        Plugin::loadThroughRunner(NO_EXPORT_PLUGIN, {FFTBENCH_RUNNER});
        FAIL() << "loaded";
    } catch (const PluginUnavailable &e) {
        FAIL() << "the runner answered, so the plug-in is not merely unavailable: " << e.what();
    } catch (const PluginError &e) {
        EXPECT_NE(std::string(e.what()).find("lacks the export runEntry"), std::string::npos) << e.what();
    }
}

// A runner path that cannot be launched must leave the plug-in PluginUnavailable, not report it as
// broken.
TEST(Runner, ARunnerThatCannotStartLeavesThePluginUnavailable) {
    EXPECT_THROW(Plugin::loadThroughRunner(SOAFFT_PLUGIN, {"/nonexistent/fftbench-runner"}),
                 PluginUnavailable);
}

// Runs slots 0 and 2 (a radix-2 and a radix-4 entry) at 1024 points with one and then two threads.
// Each run must be Ok, with error below 1e-5, positive timings and more than two progress reports.
TEST(Runner, SoafftEntriesThroughTheRunnerAreCheckedAndTimed) {
    const auto plugin = Plugin::loadThroughRunner(SOAFFT_PLUGIN, {FFTBENCH_RUNNER});
    RunSettings settings = quickSettings(10);
    for (const int threads : {1, 2}) {
        settings.threads = threads;
        for (const std::uint32_t slot : {0u, 2u}) {
            int reports = 0;
            ChildWatch watch;
            // Counts the watch's callbacks during one runOne call.
            watch.reported = [&] { ++reports; };
            const EntryResult r = runOne(*plugin, slot, 1024, settings, watch);
            EXPECT_EQ(r.status, Status::Ok) << r.entry << ": " << r.detail;
            EXPECT_LT(r.error, 1e-5) << r.entry;
            EXPECT_GT(r.nsMedian, 0.0) << r.entry;
            EXPECT_GT(r.prepNs, 0.0) << r.entry;
            EXPECT_GT(reports, 2) << r.entry;
        }
    }
}

// A file beginning with the given DOS and PE headers.
std::string imageFile(const char *name, std::uint16_t machine, std::uint16_t magic) {
    // The buffer holds 0x80 bytes of DOS area plus 26 bytes from the PE signature, which reaches
    // the optional-header magic at 0x98 and 0x99.
    std::vector<unsigned char> bytes(0x80 + 26, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // Offset 0x3C gives the PE header's file offset. Only its low byte is set, giving 0x80.
    bytes[0x3C] = 0x80;
    std::memcpy(&bytes[0x80], "PE\0\0", 4);
    // Writes the machine field little-endian right after the 4-byte signature. For example, 0x8664
    // is stored as 0x64 and then 0x86.
    bytes[0x84] = static_cast<unsigned char>(machine);
    bytes[0x85] = static_cast<unsigned char>(machine >> 8);
    // 0x98 = 0x80 + 4 + 20: the magic follows the signature and the 20-byte file header.
    bytes[0x98] = static_cast<unsigned char>(magic);
    bytes[0x99] = static_cast<unsigned char>(magic >> 8);
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Only the pairs 0x14C/0x10B and 0x8664/0x20B are recognised kinds. ARM64, or an x86-64 machine
// with a PE32 magic, counts as PeOther.
TEST(PeImage, X86AndX86_64DllsAreToldApart) {
    const std::string x86 = imageFile("x86.dll", 0x14C, 0x10B);
    const std::string x64 = imageFile("x64.dll", 0x8664, 0x20B);
    const std::string arm64 = imageFile("arm64.dll", 0xAA64, 0x20B);
    const std::string mixed = imageFile("mixed.dll", 0x8664, 0x10B);  // PE32 header for x86-64
    EXPECT_EQ(inspectImage(x86).kind, ImageKind::Pe32X86);
    EXPECT_EQ(inspectImage(x64).kind, ImageKind::Pe64X86_64);
    EXPECT_EQ(inspectImage(x64).machine, 0x8664);
    EXPECT_EQ(inspectImage(arm64).kind, ImageKind::PeOther);
    EXPECT_EQ(inspectImage(mixed).kind, ImageKind::PeOther);
    EXPECT_EQ(inspectImage(SOAFFT_PLUGIN).kind, ImageKind::NotPe);
    // PeOther images must be refused outright with a message about the supported DLL kinds, not
    // left merely unavailable.
    for (const std::string &other : {arm64, mixed}) {
        try {
            Plugin::load(other);
            ADD_FAILURE() << "loaded " << other;
        } catch (const PluginUnavailable &e) {
            ADD_FAILURE() << "not refused outright: " << e.what();
        } catch (const PluginError &e) {
            EXPECT_NE(std::string(e.what()).find("only x86 and x86-64 DLLs"), std::string::npos)
                << e.what();
        }
    }
    for (const std::string &file : {x86, x64, arm64, mixed}) std::remove(file.c_str());
}

// Each kind of DLL needs its own runner and wine; without the wine, the
// plug-in is skipped with one line that says which is missing.
TEST(PeImage, AWindowsPluginWithoutItsWineIsSkippedWithItsReason) {
    // Each case pairs a header, the variable naming its runner and the reason text the skip must
    // contain.
    struct Case {
        std::uint16_t machine, magic;
        const char *runnerVariable, *why;
    };
    const Case cases[] = {{0x14C, 0x10B, "FFTBENCH_RUNNER", "a 32-bit Windows plug-in, but wine is not installed"},
                          {0x8664, 0x20B, "FFTBENCH_RUNNER64", "a 64-bit Windows plug-in, but wine64 is not installed"}};
    // If PATH was unset, it is later restored as an empty string rather than unset.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // With PATH pointing at the temp directory and FFTBENCH_WINE64 at a missing file, neither wine
    // nor wine64 can be found.
    setenv("PATH", ::testing::TempDir().c_str(), 1);  // no wine there
    setenv("FFTBENCH_WINE64", (::testing::TempDir() + "no-wine64").c_str(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.runnerVariable);
        const std::string dll = imageFile("plugin.dll", c.machine, c.magic);
        // The real runner is given, so the missing wine is the only reason left. The variable is
        // unset afterwards so the next case sees only its own.
        setenv(c.runnerVariable, FFTBENCH_RUNNER, 1);
        try {
            Plugin::load(dll);
            ADD_FAILURE() << "loaded";
        } catch (const PluginUnavailable &e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
        unsetenv(c.runnerVariable);
        std::remove(dll.c_str());
    }
    setenv("PATH", savedPath.c_str(), 1);
    unsetenv("FFTBENCH_WINE64");
}

}  // namespace
}  // namespace fftbench
