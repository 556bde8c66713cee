// What a run measured: one record per entry and size, and the plain copy
// times that the memory bound is drawn from.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host/measure/run_settings.h"

namespace fftbench {

enum class Status { Ok, Wrong, OutOfBounds, Crashed, TimedOut, Failed, NotRun, FpControlChanged };

// "ok", "wrong", "out-of-bounds", "crashed", "timed-out", "failed", "not-run"
// (the arrays break the entry's alignment contract at the chosen offset),
// "fp-control-changed" (a call returned with MXCSR or the x87 control word
// changed).
const char *statusName(Status status);

// Every name statusName gives, in the order of the enumeration.
std::vector<std::string> statusNames();

// The sizes fftbench runs: powers of two from 16 to 2^24 (six arrays of
// 2^24 floats are 384 MiB per thread).
inline constexpr std::int32_t kSmallestSize = 16, kLargestSize = std::int32_t{1} << 24;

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
    std::string detail;   // why it is not ok; what it printed, if anything
    std::int32_t loops = 0;
    double nsMin = kNaN, nsMedian = kNaN;  // per transform; set only when ok
    std::vector<double> roundNs;           // with --rounds: each round's median, in order
    double prepNs = kNaN;  // what a call does once whatever its loops (twiddle table); when ok
    double error = kNaN;                   // max|X - Xref| / max|Xref|
    double rmsError = kNaN;                // ||X - Xref||_2 / ||Xref||_2
    double planSeconds = kNaN;             // reported by planning peers
    bool planFromWisdom = false, planTimeLimited = false;
    // Several plannings from empty wisdom: how many, and the time of one
    // transform of the fastest plan (the one kept) and of the slowest.
    std::uint32_t plannings = 0;
    double planFastestNs = kNaN, planSlowestNs = kNaN;
    double ratio = kNaN;   // GFLOPS over the reference entry's at the same N
    bool ratioVsLimited = false;  // that reference's plan was cut short by the planning limit
    int passes = 0;        // passes over the data, when the name tells the radix
    double boundNs = kNaN; // 1.3 x (passes + 1) x plain copy time
    bool emulated = false; // ran emulated: checked, but its times are dropped

    bool ok() const { return status == Status::Ok; }
    // A figure that stands on a plan cut short by the planning limit: the
    // plan's own speed, or a ratio to it. Marked in every output, left out
    // of every summary.
    bool weakened() const { return planTimeLimited || ratioVsLimited; }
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
    std::string build;      // what a peer says it was built from; empty otherwise
};

// The ratios' denominator at one size: the fastest checked plan of the
// reference entry among all plug-ins (each FFTW build's FFTW_PATIENT),
// complete plans before any cut short by the planning limit.
struct SizeReference {
    std::int32_t n = 0;
    std::string plugin, entry;
    bool timeLimited = false;
};

// The machine a run was on.
struct MachineInfo {
    std::string cpu;       // model name
    std::string isa;       // the instruction sets among those that matter here, "sse2 avx avx2 fma avx512f ..."
    std::string isaCap;    // SOAFFT_ISA in force, "" when unset
    int cpus = 0;
};

struct RunReport {
    std::string command;
    RunSettings settings;              // what the run was asked for
    MachineInfo machine;
    std::vector<SizeReference> references;
    std::vector<PluginSummary> plugins;
    std::vector<EntryResult> results;  // by size, then plug-in and slot
    std::vector<CopyTime> copies;
};

}  // namespace fftbench
