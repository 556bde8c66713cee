// fftbench-runner's frames and what fftbench makes of them: the encoding of
// each frame, a damaged or foreign stream refused, a plug-in described and
// measured through the runner as fftbench describes and measures it itself,
// and a Windows image told apart from other files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

#include "host/run/bench.h"
#include "host/plugins/pe_image.h"
#include "host/run/runner_client.h"
#include "host/measure/runner_protocol.h"

namespace fftbench {
namespace {

using runner::FrameType;

// Splits a whole frame into its type and payload.
runner::Frame split(const std::vector<unsigned char> &bytes) {
    unsigned char header[runner::kHeaderBytes];
    std::memcpy(header, bytes.data(), sizeof header);
    runner::Frame frame;
    std::uint32_t length = 0;
    runner::decodeHeader(header, frame.type, length);
    EXPECT_EQ(length + runner::kHeaderBytes, bytes.size());
    frame.payload.assign(bytes.begin() + runner::kHeaderBytes, bytes.end());
    return frame;
}

TEST(RunnerProtocol, HeaderIsMagicVersionTypeAndLengthLittleEndian) {
    const auto bytes = runner::encodeError("no");
    const unsigned char expected[] = {'F', 'B', 'R', 'N', runner::kVersion, 0, 6, 0, 6, 0, 0, 0, 2, 0, 0, 0, 'n', 'o'};
    ASSERT_EQ(bytes.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
    EXPECT_EQ(runner::decodeError(split(bytes).payload), "no");
}

// Figures with a value in every field, and the check that they came back.
Measurement sampleFigures() {
    Measurement m;
    m.loops = 12345;
    m.nsMin = 1.5;
    m.nsMedian = 2.25;
    m.prepNs = 1e-300;
    m.sourceChanged = 5;
    m.damaged = "dstIm,twRe";
    m.fpControl = "MXCSR 0x1f80 -> 0x9f80 (flush to zero)";
    return m;
}

void expectSampleFigures(const Measurement &m) {
    EXPECT_EQ(m.loops, 12345);
    EXPECT_EQ(m.nsMin, 1.5);
    EXPECT_EQ(m.nsMedian, 2.25);
    EXPECT_EQ(m.prepNs, 1e-300);
    EXPECT_EQ(m.sourceChanged, 5u);
    EXPECT_EQ(m.damaged, "dstIm,twRe");
    EXPECT_EQ(m.fpControl, "MXCSR 0x1f80 -> 0x9f80 (flush to zero)");
}

TEST(RunnerProtocol, ResultKeepsEveryBitOfItsFigures) {
    runner::Result r;
    r.figures = sampleFigures();
    r.sourceFingerprints = {0xFEDCBA9876543210ull, 1};
    std::uint32_t nanBits = 0x7FC00123u, negativeZeroBits = 0x80000000u;
    float nan, negativeZero;
    std::memcpy(&nan, &nanBits, 4);
    std::memcpy(&negativeZero, &negativeZeroBits, 4);
    r.destinations = {{1.0f, nan}, {negativeZero, -3.5f}};
    const runner::Frame frame = split(runner::encode(r));
    ASSERT_EQ(frame.type, FrameType::Result);
    const runner::Result back = runner::decodeResult(frame.payload);
    expectSampleFigures(back.figures);
    EXPECT_EQ(back.sourceFingerprints, r.sourceFingerprints);
    ASSERT_EQ(back.destinations.size(), 2u);
    std::uint32_t bits[4];
    std::memcpy(&bits[0], &back.destinations[0][1], 4);
    std::memcpy(&bits[1], &back.destinations[1][0], 4);
    EXPECT_EQ(bits[0], nanBits);
    EXPECT_EQ(bits[1], negativeZeroBits);
}

// A forked child's final report: a NaN error must stay NaN (the verdict
// "result holds NaN" rests on it), and "no plan reported" stays -1.
TEST(RunnerProtocol, CheckedKeepsItsFiguresErrorAndPlan) {
    struct Case {
        double error, planSeconds;
        std::uint32_t planFlags;
        runner::PlanSpread spread;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case c : {Case{3.5e-7, -1, 0, {}}, Case{nan, 0.25, 3, {}}, Case{0, 1e-9, 1, {3, 1250.5, 1830.25}}}) {
        runner::Checked checked;
        checked.figures = sampleFigures();
        checked.error = c.error;
        checked.planSeconds = c.planSeconds;
        checked.planFlags = c.planFlags;
        checked.planSpread = c.spread;
        const runner::Frame frame = split(runner::encode(checked));
        ASSERT_EQ(frame.type, FrameType::Checked);
        const runner::Checked back = runner::decodeChecked(frame.payload);
        expectSampleFigures(back.figures);
        std::uint64_t sent, got;
        std::memcpy(&sent, &c.error, 8);
        std::memcpy(&got, &back.error, 8);
        EXPECT_EQ(got, sent);
        EXPECT_EQ(back.planSeconds, c.planSeconds);
        EXPECT_EQ(back.planFlags, c.planFlags);
        EXPECT_EQ(back.planSpread.plannings, c.spread.plannings);
        EXPECT_EQ(back.planSpread.fastestNs, c.spread.fastestNs);
        EXPECT_EQ(back.planSpread.slowestNs, c.spread.slowestNs);
        auto longer = frame.payload;
        longer.push_back(0);
        EXPECT_THROW(runner::decodeChecked(longer), runner::ProtocolError);
    }
}

TEST(RunnerProtocol, FaultFrameBuiltWithoutAllocationDecodes) {
    unsigned char bytes[runner::kFaultFrameBytes];
    runner::Fault f;
    f.array = 3;
    f.pastEnd = 0;
    f.write = 1;
    f.distance = -8;
    const std::size_t length = runner::encodeFault(f, bytes);
    const runner::Frame frame = split({bytes, bytes + length});
    ASSERT_EQ(frame.type, FrameType::Fault);
    const runner::Fault back = runner::decodeFault(frame.payload);
    EXPECT_EQ(back.array, 3);
    EXPECT_EQ(back.pastEnd, 0);
    EXPECT_EQ(back.write, 1);
    EXPECT_EQ(back.distance, -8);
}

TEST(RunnerProtocol, ForeignOrDamagedStreamsAreRefused) {
    std::vector<unsigned char> bytes = runner::encodeProgress();
    unsigned char header[runner::kHeaderBytes];
    FrameType type;
    std::uint32_t length;
    auto decode = [&](const std::vector<unsigned char> &b) {
        std::memcpy(header, b.data(), sizeof header);
        runner::decodeHeader(header, type, length);
    };
    EXPECT_NO_THROW(decode(bytes));
    auto wrongMagic = bytes, wrongVersion = bytes, wrongType = bytes;
    wrongMagic[0] = 'X';
    wrongVersion[4] = runner::kVersion + 1;
    wrongType[6] = 99;
    EXPECT_THROW(decode(wrongMagic), runner::ProtocolError);
    EXPECT_THROW(decode(wrongVersion), runner::ProtocolError);
    EXPECT_THROW(decode(wrongType), runner::ProtocolError);

    auto payload = split(runner::encode(runner::Crash{11, "SIGSEGV"})).payload;
    EXPECT_EQ(runner::decodeCrash(payload).what, "SIGSEGV");
    payload.pop_back();
    EXPECT_THROW(runner::decodeCrash(payload), runner::ProtocolError);
    payload.push_back('V');
    payload.push_back('!');
    EXPECT_THROW(runner::decodeCrash(payload), runner::ProtocolError);
}

TEST(Runner, DescribesAPluginAsFftbenchDoes) {
    const auto direct = Plugin::load(SOAFFT_PLUGIN);
    const auto remote = Plugin::loadThroughRunner(SOAFFT_PLUGIN, {FFTBENCH_RUNNER});
    EXPECT_EQ(remote->runner(), std::vector<std::string>{FFTBENCH_RUNNER});
    EXPECT_EQ(remote->circuitSignature(), direct->circuitSignature());
    EXPECT_EQ(remote->creatorSignature(), direct->creatorSignature());
    EXPECT_EQ(remote->entryCount(), direct->entryCount());
    for (std::size_t slot = 0; slot < direct->slots().size(); ++slot) {
        EXPECT_EQ(remote->slots()[slot].nameShiftJis, direct->slots()[slot].nameShiftJis) << slot;
        EXPECT_EQ(remote->slots()[slot].flags, direct->slots()[slot].flags) << slot;
    }
}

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

TEST(Runner, ARunnerThatCannotStartLeavesThePluginUnavailable) {
    EXPECT_THROW(Plugin::loadThroughRunner(SOAFFT_PLUGIN, {"/nonexistent/fftbench-runner"}),
                 PluginUnavailable);
}

TEST(Runner, SoafftEntriesThroughTheRunnerAreCheckedAndTimed) {
    const auto plugin = Plugin::loadThroughRunner(SOAFFT_PLUGIN, {FFTBENCH_RUNNER});
    RunSettings settings;
    settings.minTimeSeconds = 0.0005;
    settings.repeat = 2;
    settings.timeoutSeconds = 10;
    for (const int threads : {1, 2}) {
        settings.threads = threads;
        for (const std::uint32_t slot : {0u, 2u}) {
            int reports = 0;
            ChildWatch watch;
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
    std::vector<unsigned char> bytes(0x80 + 26, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = 0x80;
    std::memcpy(&bytes[0x80], "PE\0\0", 4);
    bytes[0x84] = static_cast<unsigned char>(machine);
    bytes[0x85] = static_cast<unsigned char>(machine >> 8);
    bytes[0x98] = static_cast<unsigned char>(magic);
    bytes[0x99] = static_cast<unsigned char>(magic >> 8);
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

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
    struct Case {
        std::uint16_t machine, magic;
        const char *runnerVariable, *why;
    };
    const Case cases[] = {{0x14C, 0x10B, "FFTBENCH_RUNNER", "a 32-bit Windows plug-in, but wine is not installed"},
                          {0x8664, 0x20B, "FFTBENCH_RUNNER64", "a 64-bit Windows plug-in, but wine64 is not installed"}};
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", ::testing::TempDir().c_str(), 1);  // no wine there
    setenv("FFTBENCH_WINE64", (::testing::TempDir() + "no-wine64").c_str(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.runnerVariable);
        const std::string dll = imageFile("plugin.dll", c.machine, c.magic);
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
