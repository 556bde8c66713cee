// The executor's first form: a forked child of fftbench that loads the
// plug-in itself, so that a crash, an illegal instruction or a hang of a
// plug-in's entry is reported instead of ending fftbench. The child reports
// through a pipe in frames (frames.h): progress (each restarts the
// timeout) and one final frame. What it writes on its standard output and
// error is kept apart (child_process.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/executor/outcome.h"

namespace fftbench {

// The child's end of its pipe: it sends Progress after each step and one
// Checked (or Description) at the end. A fault in a guard page sends the
// Fault frame instead, and a failure the Error frame.
class ReportChannel {
public:
    explicit ReportChannel(int fd) : fd_(fd) {}
    void progress() const;
    void finish(const frames::Checked &checked) const;
    void finish(const frames::Description &description) const;
    void fail(const std::string &why) const;
private:
    void send(const std::vector<unsigned char> &frame) const;
    int fd_;
};

// Runs `work` in a forked child (startChild) and collects its outcome
// (collect_outcome.h). A fault inside a guard page of an ArraySet ends the
// child with a Faulted outcome naming the array; an exception, with an
// Exited one that gives its message. A final frame that came stands,
// whatever became of the process after it.
ChildOutcome runInChild(const std::function<void(const ReportChannel &)> &work,
                        double firstTimeout, double timeout, const ChildWatch &watch = {});

}  // namespace fftbench
