#include "host/results/results.h"

#include <algorithm>

namespace fftbench {

const char *statusName(Status status) {
    switch (status) {
    case Status::Ok: return "ok";
    case Status::Wrong: return "wrong";
    case Status::OutOfBounds: return "out-of-bounds";
    case Status::Crashed: return "crashed";
    case Status::TimedOut: return "timed-out";
    case Status::Failed: return "failed";
    case Status::NotRun: return "not-run";
    case Status::FpControlChanged: return "fp-control-changed";
    }
    return "failed";
}

std::vector<std::string> statusNames() {
    // Every value the enumeration may gain, without a list to keep beside
    // it: statusName names each case and calls any other value "failed".
    std::vector<std::string> names;
    for (int value = 0; value < 64; ++value) {
        const std::string name = statusName(static_cast<Status>(value));
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

double flopsPerTransform(std::int32_t n) {
    return 5.0 * n * std::log2(static_cast<double>(n));
}

}  // namespace fftbench
