/*
 * Draws the report's checked results with gnuplot. writePlot groups the series by plug-in and
 * gives each drawn series a title, a point shape and a family colour, and stores its points as
 * inline data blocks. It builds a multiplot script of one to three stacked panels: GFLOPS always,
 * then the ratio and the rms error when any line has them. Points on time-limited plans are
 * gathered into their own blocks and circled in black. The script is piped to gnuplot, whose exit
 * status, together with whether the whole script got through, decides whether it throws.
 */
#include <pthread.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <stdexcept>

#include "host/results/entry_series.h"
#include "host/output/output.h"
#include "host/output/plot_labels.h"

namespace fftbench {
namespace {

// A gnuplot string in double quotes.
std::string gnuplotString(const std::string &text) {
    // Backslashes and double quotes are escaped: a"b\c becomes "a\"b\\c".
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The extension after the last dot is compared as written, so ".SVG" is refused.
std::string terminalFor(const std::string &path) {
    const auto dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (ext == "svg") return "svg size 1200,1300 dynamic enhanced font 'sans,11' background rgb 'white'";
    if (ext == "png") return "pngcairo size 1200,1300 enhanced font 'sans,10'";
    throw std::runtime_error(fmt::format("plot file {}: use .svg or .png", path));
}

// What went wrong with a gnuplot that ended with `status` (pclose) after
// it was or was not sent the whole script; "" for nothing.
std::string gnuplotFailure(int status, bool sent) {
    // -1 means pclose itself failed. A signal or a nonzero exit is a failure, and so is a clean
    // exit that did not receive the whole script.
    if (status == -1) return std::strerror(errno);
    if (WIFSIGNALED(status)) return fmt::format("signal {}", WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fmt::format("exit status {}", WEXITSTATUS(status));
    return sent ? "" : "it did not take the whole script";
}

}  // namespace

// The path check is the terminal choice itself, so the extensions accepted and the ones drawn
// cannot differ.
void checkPlotPath(const std::string &path) { terminalFor(path); }

void writePlot(const std::string &path, const RunReport &report) {
    struct Line {
        std::string title, colour, gflops, ratio, error;
        int pointType = 7;
    };
    // Filled shapes first, then open ones: entry k of every plug-in has the
    // same shape, so the same entry of two builds of a library lines up.
    static const int pointTypes[] = {7, 5, 9, 13, 11, 15, 6, 4, 8, 12, 10, 14, 1, 2, 3};

    // Plug-ins are numbered in order of first appearance, and that number picks the colour family.
    const std::vector<EntrySeries> all = seriesOf(report);
    std::vector<std::string> plugins;
    for (const EntrySeries &s : all)
        if (std::find(plugins.begin(), plugins.end(), s.points.front()->plugin) == plugins.end())
            plugins.push_back(s.points.front()->plugin);
    std::vector<Line> lines;
    // The ratio range starts at 1 so that the dashed line at 1 always lies inside it.
    double lowestRatio = 1, highestRatio = 1;  // the reference's own line is at 1
    // Points that stand on a plan cut short by the planning limit, circled.
    std::string limitedSpeeds, limitedRatios;
    for (std::size_t family = 0; family < plugins.size(); ++family) {
        std::vector<const EntrySeries *> own;
        std::vector<std::string> names;
        for (const EntrySeries &s : all)
            if (s.points.front()->plugin == plugins[family]) {
                own.push_back(&s);
                names.push_back(s.points.front()->entry);
            }
        const std::size_t firstOfFamily = lines.size();
        for (std::size_t k = 0; k < own.size(); ++k) {
            const EntryResult &first = *own[k]->points.front();
            Line line;
            // The siblings are every entry of the same plug-in, this one included.
            line.title = fmt::format("{} #{} {}", first.plugin, first.slot, shortAsciiName(first.entry, names));
            // The shape follows the position k within the plug-in, cycling after 15.
            line.pointType = pointTypes[k % std::size(pointTypes)];
            for (const EntryResult *r : own[k]->points) {
                // A point without GFLOPS is skipped whole, so its ratio and error are left out
                // too.
                if (std::isnan(r->gflops())) continue;  // failed, or timed emulated
                line.gflops += fmt::format("{} {:.6g}\n", r->n, r->gflops());
                if (r->planTimeLimited) limitedSpeeds += fmt::format("{} {:.6g}\n", r->n, r->gflops());
                // Only a positive error is drawn, as the error panel's y axis is logarithmic.
                if (r->rmsError > 0) line.error += fmt::format("{} {:.6g}\n", r->n, r->rmsError);
                if (std::isnan(r->ratio)) continue;
                line.ratio += fmt::format("{} {:.6g}\n", r->n, r->ratio);
                // A ratio for which weakened() holds is also circled in the ratio panel.
                if (r->weakened()) limitedRatios += fmt::format("{} {:.6g}\n", r->n, r->ratio);
                lowestRatio = std::min(lowestRatio, r->ratio);
                highestRatio = std::max(highestRatio, r->ratio);
            }
            // A series with no drawable point gets no line, so the family's colour shades spread
            // only over the drawn lines.
            if (!line.gflops.empty()) lines.push_back(line);  // nothing checked to draw otherwise
        }
        // The family's shades spread over the entries that are drawn.
        for (std::size_t i = firstOfFamily; i < lines.size(); ++i)
            lines[i].colour = familyColour(family, i - firstOfFamily, lines.size() - firstOfFamily);
    }
    const bool ratioPanel = std::any_of(lines.begin(), lines.end(), [](const Line &l) { return !l.ratio.empty(); });
    const bool errorPanel = std::any_of(lines.begin(), lines.end(), [](const Line &l) { return !l.error.empty(); });
    // Panels from the top: GFLOPS, the ratio, the error; each present one
    // takes its share of the height.
    const int panels = 1 + ratioPanel + errorPanel;
    const double top = 0.94, bottom = 0.07, gap = 0.06;
    // With three panels, height = (0.94 - 0.07 - 0.12) / 3 = 0.25, and the panels start at 0.94,
    // 0.63 and 0.32, the last ending at 0.07.
    const double height = (top - bottom - gap * (panels - 1)) / panels;
    auto panelTop = [&](int i) { return top - i * (height + gap); };
    const auto sizes = sizesOf(report);
    // The x range extends each side by a factor of 1.4; with no sizes it is 16 to 65536.
    const double low = sizes.empty() ? 16 : sizes.front() / 1.4, high = sizes.empty() ? 65536 : sizes.back() * 1.4;
    // '{{%L}}' yields literal braces through fmt; the first panel's bottom margin is panelTop(0) -
    // height.
    std::string script = fmt::format(
        "set terminal {}\nset output {}\nset encoding utf8\n"
        "set multiplot title 'fftbench: checked results only, {} thread{}, {} arrays' font ',13'\n"
        "set lmargin at screen 0.08\nset rmargin at screen 0.68\n"
        "set tmargin at screen 0.94\nset bmargin at screen {}\n"
        "set logscale x 2\nset format x '2^{{%L}}'\nset xrange [{}:{}]\nset grid\n"
        "set ylabel 'GFLOPS = 5 N log_2 N / median time'\nset yrange [0:*]\n"
        "set key outside right top vertical noenhanced font ',10' spacing 1.15 title 'plug-in #slot entry'\n",
        terminalFor(path), gnuplotString(path), report.settings.threads, report.settings.threads == 1 ? "" : "s",
        layoutName(report.settings.layout), panelTop(0) - height, low, high);
    // N is named only under the lowest panel.
    if (panels == 1) script += "set xlabel 'N'\n";
    if (!limitedSpeeds.empty()) script += fmt::format("$tl << EOD\n{}EOD\n", limitedSpeeds);
    if (!limitedRatios.empty()) script += fmt::format("$tlr << EOD\n{}EOD\n", limitedRatios);
    const std::string limitedKey = "'FFTW plan cut short by the planning limit (time-limited)'";

    // Block i belongs to line i, so $g, $r and $e of one index share a colour and shape.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        script += fmt::format("$g{} << EOD\n{}EOD\n", i, lines[i].gflops);
        if (!lines[i].ratio.empty()) script += fmt::format("$r{} << EOD\n{}EOD\n", i, lines[i].ratio);
    }
    auto plotAll = [&](const char *data, bool titled) {
        std::string command = "plot ";
        bool firstPlot = true;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The ratio panel skips lines without ratios but keeps their index, so each block
            // keeps its line's colour.
            if (data[0] == 'r' && lines[i].ratio.empty()) continue;
            command += fmt::format("{}${}{} using 1:2 with linespoints lw 1.5 pt {} ps 0.9 lc rgb '{}' {}",
                                   firstPlot ? "" : ", \\\n     ", data, i, lines[i].pointType,
                                   lines[i].colour,
                                   titled ? "title " + gnuplotString(lines[i].title) : std::string("notitle"));
            firstPlot = false;
        }
        return command;
    };
    // With nothing drawn, plotting NaN still yields an empty panel carrying the label.
    if (lines.empty()) {
        script += "set label 'no entry passed the check' at graph 0.3, graph 0.5\n"
                  "plot [16:65536] [0:1] NaN notitle\n";
    } else {
        script += plotAll("g", true);
        if (!limitedSpeeds.empty())
            script += ", \\\n     $tl using 1:2 with points pt 6 ps 2.6 lw 2 lc rgb 'black' title " + limitedKey;
        script += "\n";
    }
    int panel = 1;
    if (ratioPanel) {
        // The y range is padded by a factor of 1.3 beyond the lowest and highest ratios.
        script += fmt::format(
            "set tmargin at screen {}\nset bmargin at screen {}\nunset key\n{}"
            "set logscale y 10\nset yrange [{}:{}]\nset format y '%g'\n"
            "set ytics (0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100)\n"
            "set ylabel {} noenhanced\n",
            panelTop(panel), panelTop(panel) - height, panel + 1 == panels ? "set xlabel 'N'\n" : "",
            lowestRatio / 1.3, highestRatio * 1.3,
            gnuplotString(fmt::format("speed / strongest {} of the run (log scale)", report.settings.reference)));
        // The dashed gray line at 1 marks the reference's own speed.
        script += plotAll("r", false) + ", \\\n     1 with lines dt 2 lw 1.5 lc rgb 'gray30' notitle";
        if (!limitedRatios.empty())
            script += ", \\\n     $tlr using 1:2 with points pt 6 ps 2.6 lw 2 lc rgb 'black' notitle";
        script += "\n";
        ++panel;
    }
    if (errorPanel) {
        // Error blocks are defined only when the error panel is drawn.
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].error.empty()) script += fmt::format("$e{} << EOD\n{}EOD\n", i, lines[i].error);
        script += fmt::format(
            "set tmargin at screen {}\nset bmargin at screen {}\nunset key\nset xlabel 'N'\n"
            "set logscale y 10\nset autoscale y\nset format y '10^{{%L}}'\nset ytics auto\n"
            "set ylabel 'relative rms error vs FFTW double (log scale)' noenhanced\n",
            panelTop(panel), panelTop(panel) - height);
        std::string command = "plot ";
        bool firstPlot = true;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].error.empty()) continue;
            command += fmt::format("{}$e{} using 1:2 with linespoints lw 1.5 pt {} ps 0.9 lc rgb '{}' notitle",
                                   firstPlot ? "" : ", \\\n     ", i, lines[i].pointType, lines[i].colour);
            firstPlot = false;
        }
        script += command + "\n";
    }
    script += "unset multiplot\n";

    // The script goes to gnuplot's standard input.
    FILE *gnuplot = popen("gnuplot", "w");
    if (!gnuplot) throw std::runtime_error("cannot start gnuplot");
    // A gnuplot that ends early (not installed, a bad script) must not end
    // fftbench by SIGPIPE; gnuplot, started already, keeps its own mask.
    sigset_t pipe, before;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // While SIGPIPE is blocked in this thread, a write to a gnuplot that has exited fails instead
    // of killing the process.
    pthread_sigmask(SIG_BLOCK, &pipe, &before);
    const bool sent = std::fwrite(script.data(), 1, script.size(), gnuplot) == script.size() &&
                      std::fflush(gnuplot) == 0;
    const int status = pclose(gnuplot);
    const timespec now{0, 0};
    // A zero timeout drains each pending SIGPIPE, so none is delivered when the old mask is
    // restored.
    while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // The failure text is built only after the signal mask is restored.
    const std::string failure = gnuplotFailure(status, sent);
    if (!failure.empty()) throw std::runtime_error("gnuplot failed (" + failure + ")");
}

}  // namespace fftbench
