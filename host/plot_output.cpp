/*
 * Draws GFLOPS against N as an SVG or PNG by writing a gnuplot script and piping it to a gnuplot
 * process. Each entry series that has checked results becomes an inline datablock and one line of
 * the plot. The file extension picks the gnuplot terminal, and any other extension is rejected.
 */
#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <stdexcept>

#include "host/entry_series.h"
#include "host/output.h"

namespace fftbench {
namespace {

// A gnuplot string in double quotes.
std::string gnuplotString(const std::string &text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string terminalFor(const std::string &path) {
    const auto dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (ext == "svg") return "svg size 1100,760 dynamic enhanced font 'sans,11' background rgb 'white'";
    if (ext == "png") return "pngcairo size 1100,760 enhanced font 'sans,10'";
    throw std::runtime_error(fmt::format("plot file {}: use .svg or .png", path));
}

}  // namespace

// Run only for its exception, so a bad extension is reported before any benchmarking.
void checkPlotPath(const std::string &path) { terminalFor(path); }

void writePlot(const std::string &path, const RunReport &report) {
    // Doubled braces are fmt escapes, leaving 2^{%L} for gnuplot's enhanced text on the x tick
    // labels.
    std::string script = fmt::format(
        "set terminal {}\nset output {}\nset encoding utf8\n"
        "set title 'GFLOPS = 5 N log_2 N / median time (checked results only; {} thread{})'\n"
        "set logscale x 2\nset format x '2^{{%L}}'\nset xlabel 'N'\nset ylabel 'GFLOPS'\n"
        "set yrange [0:*]\nset grid\nset key below noenhanced\n",
        terminalFor(path), gnuplotString(path), report.threads, report.threads == 1 ? "" : "s");

    std::vector<std::string> plots;
    int block = 0;
    for (const EntrySeries &s : seriesOf(report)) {
        std::string data;
        for (const EntryResult *r : s.points)
            if (r->ok()) data += fmt::format("{} {:.6g}\n", r->n, r->gflops());
        // A series without checked points gets no block number, so $d0, $d1, … count drawn series
        // only.
        if (data.empty()) continue;  // nothing checked to draw
        script += fmt::format("$d{} << EOD\n{}EOD\n", block, data);
        plots.push_back(fmt::format("$d{} using 1:2 with linespoints title {}", block,
                                    gnuplotString(s.label)));
        ++block;
    }
    if (plots.empty()) {
        // With nothing to draw, a NaN plot over fixed ranges still gives axes and an output file
        // carrying the label.
        script += "set label 'no entry passed the check' at graph 0.3, graph 0.5\n"
                  "plot [16:65536] [0:1] NaN notitle\n";
    } else {
        script += "plot ";
        for (std::size_t i = 0; i < plots.size(); ++i) script += (i ? ", \\\n     " : "") + plots[i];
        script += "\n";
    }

    // The script goes to gnuplot's standard input; a nonzero pclose status means gnuplot failed or
    // could not run.
    FILE *gnuplot = popen("gnuplot", "w");
    if (!gnuplot) throw std::runtime_error("cannot start gnuplot");
    std::fwrite(script.data(), 1, script.size(), gnuplot);
    if (pclose(gnuplot) != 0) throw std::runtime_error(fmt::format("gnuplot failed on {}", path));
}

}  // namespace fftbench
