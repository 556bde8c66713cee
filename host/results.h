// What a run measured: one record per entry and size, and the plain copy
// times that the memory bound is drawn from.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace fftbench {

enum class Status { Ok, Wrong, OutOfBounds, Crashed, TimedOut, Failed };

// "ok", "wrong", "out-of-bounds", "crashed", "timed-out", "failed".
const char *statusName(Status status);

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// 5 N log2 N: the usual count of real operations of a complex FFT.
double flopsPerTransform(std::int32_t n);

struct EntryResult {
    std::string plugin;   // label of the plug-in
    std::uint32_t slot = 0;
    std::string entry;    // UTF-8 name
    std::int32_t n = 0;
    int threads = 1;
    Status status = Status::Failed;
    std::string detail;   // why it is not ok
    std::int32_t loops = 0;
    double nsMin = kNaN, nsMedian = kNaN;  // per transform; set only when ok
    double prepNs = kNaN;  // what a call does once whatever its loops (twiddle table); when ok
    double error = kNaN;                   // max|X - Xref| / max|Xref|
    double planSeconds = kNaN;             // reported by planning peers
    bool planFromWisdom = false, planTimeLimited = false;
    double ratio = kNaN;   // GFLOPS over the reference entry's at the same N
    int passes = 0;        // passes over the data, when the name tells the radix
    double boundNs = kNaN; // 1.3 x (passes + 1) x plain copy time
    bool emulated = false; // ran emulated: checked, but its times are dropped

    bool ok() const { return status == Status::Ok; }
    // From the median time, and the best from the minimum; NaN unless ok and
    // timed on the processor itself.
    double gflops() const { return ok() ? flopsPerTransform(n) / nsMedian : kNaN; }
    double bestGflops() const { return ok() ? flopsPerTransform(n) / nsMin : kNaN; }
};

struct CopyTime {
    std::int32_t n = 0;
    double nsMin = kNaN, nsMedian = kNaN;  // one copy of both arrays of N floats
};

struct PluginSummary {
    std::string label, path, creator;
    std::uint32_t circuit = 0, entryCount = 0;
    std::string emulation;  // Plugin::emulation()
};

struct RunReport {
    std::string command;
    std::vector<PluginSummary> plugins;
    std::vector<EntryResult> results;  // by size, then plug-in and slot
    std::vector<CopyTime> copies;
    std::string reference;             // entry name of the ratio's denominator
    double maxError = 0;
    double minTimeSeconds = 0, timeoutSeconds = 0, planTimeLimitSeconds = 0;
    int repeat = 0, threads = 1;
    std::uint32_t seed = 0;
    std::int32_t boundFrom = 0;
};

}  // namespace fftbench
