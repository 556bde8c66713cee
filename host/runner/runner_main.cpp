// fftbench-runner: runs one request of fftbench's on a plug-in that fftbench
// cannot load itself (a 32-bit Windows DLL, under wine) and answers in frames
// on standard output (host/executor/frames.h). The measurement is fftbench's
// own (host/measure/entry_measure.cpp), compiled into this program.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "host/executor/frames.h"
#include "host/executor/plugin_description.h"
#include "host/executor/run_request.h"
#include "host/measure/entry_measure.h"
#include "host/measure/plugin_exports.h"
#include "host/runner/runner_platform.h"

using namespace fftbench;
using namespace fftbench::frames;
using namespace fftbench::runner;

namespace {

void send(const std::vector<unsigned char> &frame) { writeFrameBytes(frame.data(), frame.size()); }

Result measure(const PluginExports &e, std::uint32_t slot, std::int32_t n, const RunSettings &settings) {
    EntryMeasurement measurement(n, settings);
    const auto tick = [] { send(encode(Progress{})); };
    const EntryCall call = entryCall(e, slot, n);
    measurement.firstCalls(call, tick);
    Result r;
    r.figures = measurement.measure(call, tick);
    // The input as filled before the calls, so that fftbench can confirm it
    // checks against the same one; and what the last call left.
    for (std::size_t t = 0; t < measurement.callerCount(); ++t) {
        ArraySet input(static_cast<std::size_t>(n));
        fillSource(input, settings.seed, t);
        r.sourceFingerprints.push_back(fingerprint(input[kSrcRe], input.size()));
        r.sourceFingerprints.push_back(fingerprint(input[kSrcIm], input.size()));
        const ArraySet &a = measurement.arrays(t);
        r.destinations.emplace_back(a[kDstRe], a[kDstRe] + n);
        r.destinations.emplace_back(a[kDstIm], a[kDstIm] + n);
    }
    return r;
}

}  // namespace

int main(int argc, char **argv) {
    claimFrameOutput();
    try {
        const std::string request = argc > 1 ? argv[1] : "";
        if (request == "describe" && argc == 3) {
            const PluginExports exports = loadPlugin(argv[2]);
            installFaultTrap();
            send(encode(describePlugin(exports)));
            return 0;
        }
        if (request == "run" && argc >= 9 && argc <= 11) {
            const PluginExports exports = loadPlugin(argv[2]);
            const RunRequest r = parseRunArguments({argv + 2, argv + argc});
            installFaultTrap();
            send(encode(measure(exports, r.slot, r.n, r.settings)));
            return 0;
        }
        throw std::runtime_error(
            "usage: fftbench-runner describe PLUGIN | run PLUGIN SLOT N SEED MIN_TIME_S REPEAT THREADS "
            "[OFFSET [staggered|paged]]");
    } catch (const std::exception &e) {
        send(encode(Error{e.what()}));
        return 2;
    }
}
