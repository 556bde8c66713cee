/*
 * Sends each request to one of two executors: when a runner command is set, to fftbench-runner
 * through describeThroughRunner or measureThroughRunner; otherwise to a forked child of this
 * process. Both return the same ChildOutcome, so callers never learn which form ran.
 */
#include "host/executor/executor.h"

#include "host/executor/entry_in_child.h"
#include "host/executor/forked_child.h"
#include "host/executor/plugin_description.h"
#include "host/executor/runner_form.h"

namespace fftbench {

Executor::Executor(RunnerCommand runner, double startSeconds)
    : runner_(std::move(runner)), startSeconds_(startSeconds) {}

ChildOutcome Executor::describe(const std::string &path, double timeoutSeconds) const {
    if (!runner_.empty()) return describeThroughRunner(runner_, path, timeoutSeconds);
    // The child opens the plug-in, describes it and sends that Description as its final frame; the
    // one timeout bounds both the first frame and any later one.
    return runInChild([&](const ReportChannel &channel) { channel.finish(describePlugin(openPlugin(path))); },
                      timeoutSeconds, timeoutSeconds);
}

ChildOutcome Executor::measure(const std::string &path, std::uint32_t slot, std::int32_t n,
                               const RunSettings &settings, double firstTimeout, double timeout,
                               const ChildWatch &watch) const {
    // Only the runner's first timeout grows by startSeconds_, since only the runner must start
    // before it can answer at all.
    if (!runner_.empty())
        return measureThroughRunner(runner_, path, slot, n, settings, firstTimeout + startSeconds_, timeout, watch);
    return measureInChild(path, slot, n, settings, firstTimeout, timeout, watch);
}

}  // namespace fftbench
