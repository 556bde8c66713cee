#include "host/run/verdict.h"

#include <cmath>
#include <fmt/format.h>

#include "host/measure/guarded_arrays.h"
#include "soafft/peer_extensions.h"

namespace fftbench {
namespace {

std::string describeFault(const ChildReport &r) {
    const char *access = r.faultWrite == 1 ? "wrote" : r.faultWrite == 0 ? "read" : "accessed";
    if (r.faultPastEnd)
        return fmt::format("{} past the end of {} (byte {} behind it; guard page)", access,
                           arrayName(r.faultArray), r.faultDistance);
    return fmt::format("{} before the start of {} ({} bytes before it; guard page)", access,
                       arrayName(r.faultArray), r.faultDistance);
}

}  // namespace

void judge(const ChildOutcome &outcome, double maxError, double timeoutSeconds,
           EntryResult &result) {
    const ChildReport &r = outcome.report;
    switch (outcome.kind) {
    case ChildOutcome::TimedOut:
        result.status = Status::TimedOut;
        result.detail = fmt::format("no progress for {:.3g} s, killed",
                                    outcome.silence > 0 ? outcome.silence : timeoutSeconds);
        return;
    case ChildOutcome::Faulted:
        result.status = Status::OutOfBounds;
        result.detail = describeFault(r);
        return;
    case ChildOutcome::Signaled:
        result.status = Status::Crashed;
        result.detail = outcome.why.empty() ? describeSignal(outcome.signal) : outcome.why;
        return;
    case ChildOutcome::Exited:
        result.status = Status::Failed;
        result.detail = !outcome.why.empty()
                            ? outcome.why
                            : fmt::format("child process exited with status {} before reporting",
                                          outcome.exitCode);
        return;
    case ChildOutcome::Finished:
        break;
    }

    result.loops = r.loops;
    result.error = r.error;
    result.rmsError = r.rmsError;
    if (r.planSeconds >= 0) {
        result.planSeconds = r.planSeconds;
        result.planFromWisdom = (r.planFlags & PEER_PLAN_FROM_WISDOM) != 0;
        result.planTimeLimited = (r.planFlags & PEER_PLAN_TIME_LIMITED) != 0;
    }
    if (r.damaged[0]) {
        result.status = Status::OutOfBounds;
        std::string where;
        for (std::size_t start = 0; start < sizeof r.damaged && r.damaged[start];) {
            const std::string all(r.damaged);
            const std::size_t comma = std::min(all.find(',', start), all.size());
            const std::string name = all.substr(start, comma - start);
            where += (where.empty() ? "" : ", ") +
                     (name.rfind("behind ", 0) == 0 ? name : "in front of " + name);
            start = comma + 1;
            if (comma == all.size()) break;
        }
        result.detail = fmt::format("wrote {} (canary)", where);
    } else if (r.sourceChanged) {
        result.status = Status::OutOfBounds;
        result.detail = "wrote into the source arrays";
    } else if (std::isnan(r.error)) {
        result.status = Status::Wrong;
        result.detail = "result holds NaN";
    } else if (r.error > maxError) {
        result.status = Status::Wrong;
        result.detail = fmt::format("error {:.2e} over the bound {:.0e}", r.error, maxError);
    } else {
        result.status = Status::Ok;
        result.nsMin = r.nsMin;
        result.nsMedian = r.nsMedian;
        result.prepNs = r.prepNs;
    }
}

}  // namespace fftbench
