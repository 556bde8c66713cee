/*
 * Turns a ChildOutcome into the status and detail of an EntryResult. A child that did not finish
 * maps directly to a status. For a finished one, the figures and plan details are copied first.
 * The tests then run in a fixed order: canaries, then source arrays, floating-point control, NaN,
 * then the error bound. Only a result that passes all of them gets its speeds. judge then adds
 * what the child printed.
 */
#include "host/run/verdict.h"

#include <cmath>
#include <fmt/format.h>

#include "host/measure/guarded_arrays.h"
#include "soafft/peer_extensions.h"

namespace fftbench {
namespace {

std::string describeFault(const frames::Fault &f) {
    // 1 is a write and 0 a read; any other value, such as the -1 the Windows runner sends for an
    // execution fault, reads as an access.
    const char *access = f.write == 1 ? "wrote" : f.write == 0 ? "read" : "accessed";
    if (f.pastEnd)
        return fmt::format("{} past the end of {} (byte {} behind it; guard page)", access,
                           arrayName(f.array), f.distance);
    return fmt::format("{} before the start of {} ({} bytes before it; guard page)", access,
                       arrayName(f.array), f.distance);
}

}  // namespace

namespace {

void judgeOutcome(const ChildOutcome &outcome, double maxError, double timeoutSeconds,
                  EntryResult &result) {
    switch (outcome.kind) {
    case ChildOutcome::TimedOut:
        result.status = Status::TimedOut;
        result.detail = fmt::format("no progress for {:.3g} s, killed",
                                    outcome.silence > 0 ? outcome.silence : timeoutSeconds);
        return;
    case ChildOutcome::Faulted:
        result.status = Status::OutOfBounds;
        result.detail = describeFault(outcome.fault);
        return;
    case ChildOutcome::Signaled:
        result.status = Status::Crashed;
        // A Crash frame's text, set as why, is preferred over a bare signal number.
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

    const frames::Checked &c = outcome.checked;
    const Measurement &m = c.figures;
    result.loops = m.loops;
    result.error = c.error;
    result.rmsError = c.rmsError;
    // Negative planSeconds means no plan was reported, so the plan fields are left as they were.
    if (c.planSeconds >= 0) {
        result.planSeconds = c.planSeconds;
        result.planFromWisdom = (c.planFlags & PEER_PLAN_FROM_WISDOM) != 0;
        result.planTimeLimited = (c.planFlags & PEER_PLAN_TIME_LIMITED) != 0;
    }
    // A spread is only told for more than one planning.
    if (c.planSpread.plannings > 1) {
        result.plannings = c.planSpread.plannings;
        result.planFastestNs = c.planSpread.fastestNs;
        result.planSlowestNs = c.planSpread.slowestNs;
    }
    if (!m.damaged.empty()) {
        result.status = Status::OutOfBounds;
        std::string where;
        // damaged is a comma-separated list. Names starting "behind " stay as they are, and the
        // others get "in front of": "A,behind B" becomes "in front of A, behind B". When no comma
        // is left, find gives npos, clamped to the size, and start then passes the end.
        for (std::size_t start = 0; start < m.damaged.size();) {
            const std::size_t comma = std::min(m.damaged.find(',', start), m.damaged.size());
            const std::string name = m.damaged.substr(start, comma - start);
            where += (where.empty() ? "" : ", ") +
                     (name.rfind("behind ", 0) == 0 ? name : "in front of " + name);
            start = comma + 1;
        }
        result.detail = fmt::format("wrote {} (canary)", where);
    } else if (m.sourceChanged) {
        result.status = Status::OutOfBounds;
        result.detail = "wrote into the source arrays";
    } else if (!m.fpControl.empty()) {
        result.status = Status::FpControlChanged;
        result.detail = m.fpControl;
    } else if (std::isnan(c.error)) {
        result.status = Status::Wrong;
        result.detail = "result holds NaN";
    } else if (c.error > maxError) {
        result.status = Status::Wrong;
        result.detail = fmt::format("error {:.2e} over the bound {:.0e}", c.error, maxError);
    } else {
        // Only here are the timings copied; every other status leaves them unset.
        result.status = Status::Ok;
        result.nsMin = m.nsMin;
        result.nsMedian = m.nsMedian;
        result.prepNs = m.prepNs;
    }
}

}  // namespace

void judge(const ChildOutcome &outcome, double maxError, double timeoutSeconds,
           EntryResult &result) {
    judgeOutcome(outcome, maxError, timeoutSeconds, result);
    const std::string printed = outcome.output.excerpt();
    if (!printed.empty()) result.detail += (result.detail.empty() ? "" : "; ") + printed;
}

}  // namespace fftbench
