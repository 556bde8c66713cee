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
    const EntryCall call = [&](ArraySet &a, std::int32_t loops) {
        e.run(slot, n, a[kSrcRe], a[kSrcIm], a[kDstRe], a[kDstIm], a[kTwRe], a[kTwIm], loops);
    };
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

long long number(const char *text, const char *what) {
    char *end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (!*text || *end) throw std::runtime_error(std::string("bad ") + what + " '" + text + "'");
    return value;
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
            const auto slot = static_cast<std::uint32_t>(number(argv[3], "slot"));
            const auto n = static_cast<std::int32_t>(number(argv[4], "size"));
            RunSettings settings;
            settings.seed = static_cast<std::uint32_t>(number(argv[5], "seed"));
            settings.minTimeSeconds = std::strtod(argv[6], nullptr);
            settings.repeat = static_cast<int>(number(argv[7], "repeat count"));
            settings.threads = static_cast<int>(number(argv[8], "thread count"));
            settings.offsetBytes = argc >= 10 ? static_cast<std::int32_t>(number(argv[9], "offset")) : 0;
            if (argc == 11 && !parseLayout(argv[10], settings.layout))
                throw std::runtime_error(std::string("bad layout '") + argv[10] + "'");
            if (n < 16 || (n & (n - 1)) != 0 || slot > 15 || settings.threads < 1 || settings.threads > 64 ||
                settings.offsetBytes < 0 || settings.offsetBytes > 62 || settings.offsetBytes % 2 != 0)
                throw std::runtime_error("request out of range");
            installFaultTrap();
            send(encode(measure(exports, slot, n, settings)));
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
