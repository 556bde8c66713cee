/*
 * Keeps one status line on a terminal and redraws it in place. The observer's callbacks set the
 * entry text and its stage, draw() rewrites the line, and clear() erases it, which also happens on
 * destruction. With a null stream every method does nothing, and observer() returns an empty
 * RunObserver.
 */
#include "host/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "host/figures.h"
#include "host/text_width.h"

namespace fftbench {

ProgressLine::ProgressLine(std::FILE *out, double planTimeLimitSeconds)
    : out_(out), planLimit_(planTimeLimitSeconds) {}

ProgressLine::~ProgressLine() { clear(); }

// Null when stderr is not a terminal, which turns the line off.
std::FILE *ProgressLine::terminalStderr() { return isatty(STDERR_FILENO) ? stderr : nullptr; }

RunObserver ProgressLine::observer() {
    if (!out_) return {};
    RunObserver o;
    // The index is zero-based, so the first of 12 entries shows as [1/12], and a size of 262144
    // shows as 2^18.
    o.entryStarts = [this](std::size_t index, std::size_t total, const EntryResult &r, bool plans) {
        entry_ = fmt::format("[{}/{}] N = {}  {} #{} {}", index + 1, total, sizeLabel(r.n), r.plugin,
                             r.slot, r.entry);
        stage_ = !plans          ? "first call"
                 : planLimit_ > 0 ? fmt::format("FFTW planning, limit {:g} s", planLimit_)
                                  : std::string("FFTW planning, no limit");
        draw();
    };
    o.reported = [this] {
        // Later reports for the same entry leave the line as it is.
        if (stage_ == "timing") return;
        stage_ = "timing";
        draw();
    };
    return o;
}

void ProgressLine::draw() {
    if (!out_) return;
    winsize size{};
    const std::size_t columns =
        ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
    // One cell short of the width, so that the terminal never wraps the line.
    const std::string text = cutToWidth(fmt::format("{}  ({})", entry_, stage_), columns - 1);
    // \r returns to the start of the line and \033[K erases to its end, so a shorter text leaves
    // no remnant of the one before.
    fmt::print(out_, "\r\033[K{}", text);
    std::fflush(out_);
}

void ProgressLine::clear() {
    if (!out_) return;
    fmt::print(out_, "\r\033[K");
    std::fflush(out_);
}

}  // namespace fftbench
