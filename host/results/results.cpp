#include "host/results/results.h"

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

double flopsPerTransform(std::int32_t n) {
    return 5.0 * n * std::log2(static_cast<double>(n));
}

}  // namespace fftbench
