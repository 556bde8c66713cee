/*
 * Draws the progress line from the callbacks of a RunObserver. entryStarts records the entry's
 * label, whether it plans, and its start time, and the first report from the child switches the
 * stage to timing. Each wait redraws the line, so the seconds count up. With a null stream,
 * observer returns an empty observer and draw and clear return at once. The destructor clears the
 * line, so later stderr output starts at column zero.
 */
#include "host/cli/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <fmt/format.h>

#include "host/results/figures.h"
#include "host/output/text_width.h"

namespace fftbench {
namespace {

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ProgressLine::ProgressLine(std::FILE *out, double planTimeLimitSeconds)
    : out_(out), planLimit_(planTimeLimitSeconds) {}

ProgressLine::~ProgressLine() { clear(); }

std::FILE *ProgressLine::terminalStderr() { return isatty(STDERR_FILENO) ? stderr : nullptr; }

RunObserver ProgressLine::observer() {
    if (!out_) return {};
    RunObserver o;
    // These lambdas capture this, so the ProgressLine must outlive every call runBenchmark makes
    // through them. The index is shown from one, so the first of five entries reads [1/5].
    o.entryStarts = [this](std::size_t index, std::size_t total, const EntryResult &r, bool plans) {
        entry_ = fmt::format("[{}/{}] N = {}  {} #{} {}", index + 1, total, sizeLabel(r.n), r.plugin,
                             r.slot, r.entry);
        planning_ = plans;
        timing_ = false;
        started_ = now();
        draw();
    };
    o.child.reported = [this] {
        // Only the first report changes the stage; later redraws come from waiting.
        if (timing_) return;
        timing_ = true;
        draw();
    };
    o.child.waiting = [this] { draw(); };
    return o;
}

void ProgressLine::draw() {
    if (!out_) return;
    winsize size{};
    const std::size_t columns =
        ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
    const auto seconds = static_cast<long>(now() - started_);
    // Timing outranks planning. A planning entry with a 30 s limit reads "FFTW planning, 12 s,
    // limit 30 s" after 12 seconds.
    const std::string stage =
        timing_      ? fmt::format("timing, {} s", seconds)
        : !planning_ ? fmt::format("first call, {} s", seconds)
        : planLimit_ > 0 ? fmt::format("FFTW planning, {} s, limit {:g} s", seconds, planLimit_)
                         : fmt::format("FFTW planning, {} s, no limit", seconds);
    // One cell short of the width, so that the terminal never wraps the line.
    const std::string text = cutToWidth(fmt::format("{}  ({})", entry_, stage), columns - 1);
    // \r returns to column zero and \033[K erases to the end of the line, so a shorter text leaves
    // nothing of the longer one behind.
    fmt::print(out_, "\r\033[K{}", text);
    std::fflush(out_);
}

void ProgressLine::clear() {
    if (!out_) return;
    fmt::print(out_, "\r\033[K");
    std::fflush(out_);
}

}  // namespace fftbench
