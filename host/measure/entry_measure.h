// Timing one entry at one size, the same wherever the entry is called from:
// in fftbench's child process or in fftbench-runner, which loads a plug-in
// fftbench cannot load itself. Arrays per calling thread between guard pages,
// filled from the seed; untimed first calls (in which a peer plans); the
// per-call preparation timed with loops = 0; calibration; timed calls; and
// the checks of the guards and of the source arrays afterwards. Around every
// call, on the thread that makes it, the floating-point control state is
// compared with what it was before and put back (fp_control.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/measure/fp_control.h"
#include "host/measure/guarded_arrays.h"
#include "host/measure/run_settings.h"

namespace fftbench {

// One runEntry call of the entry being measured on a set of arrays.
using EntryCall = std::function<void(ArraySet &arrays, std::int32_t loops)>;

struct Measurement {
    std::int32_t loops = 0;
    double nsMin = 0, nsMedian = 0;  // per transform, preparation taken out
    double prepNs = 0;               // what one call does whatever its loops
    std::uint32_t sourceChanged = 0; // bit per caller whose source was written
    std::string damaged;             // "dstIm,twRe": arrays with a written canary
    std::string fpControl;           // the first call's change of MXCSR or x87 control word
};

// The source arrays of caller `t`, as every host of an entry fills them.
void fillSource(ArraySet &arrays, std::uint32_t seed, std::size_t t);

// FNV-1a over the bytes of `count` floats: lets two processes confirm that
// they filled the same input.
std::uint64_t fingerprint(const float *values, std::size_t count);

class EntryMeasurement {
public:
    // Arrays for settings.threads callers, sources filled, destinations NaN.
    EntryMeasurement(std::int32_t n, const RunSettings &settings);

    // The untimed first call of every caller; `tick` after each.
    void firstCalls(const EntryCall &call, const std::function<void()> &tick);

    // Preparation, calibration, timed calls (`tick` after each), then the
    // checks on what the last timed call left.
    Measurement measure(const EntryCall &call, const std::function<void()> &tick);

    std::size_t callerCount() const { return callers_.size(); }
    const ArraySet &arrays(std::size_t t) const { return *callers_[t].arrays; }

private:
    struct Caller {
        std::unique_ptr<ArraySet> arrays;
        std::vector<float> sourceRe, sourceIm;  // what the source must still hold
    };
    double single(const EntryCall &call, std::int32_t loops);
    double together(const EntryCall &call, std::int32_t loops);
    // After a call that began in state `before`: notes a change, restores.
    void checkFpControl(const FpControl &before);

    std::int32_t n_;
    RunSettings settings_;
    std::vector<Caller> callers_;
    // The first change only; taken by one thread (no std::mutex in the
    // Windows tool chain's thread model).
    std::atomic<bool> fpNoted_{false};
    std::string fpControl_;
};

}  // namespace fftbench
