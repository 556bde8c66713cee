#include "host/output/output_files.h"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <fstream>

#include "host/measure/run_settings.h"
#include "host/output/output.h"

namespace fftbench {
namespace {

void checkWritable(const std::string &option, const std::string &path) {
    if (path.empty()) return;
    std::ofstream probe(path, std::ios::app);
    if (!probe)
        throw UsageError(fmt::format("{} {}: cannot write there ({})", option, path, std::strerror(errno)));
}

template <typename Write>
void writeFile(const std::string &path, Write write) {
    if (path.empty()) return;
    std::ofstream out(path);
    if (out) write(out);
    if (!out) throw std::runtime_error(fmt::format("cannot write {}", path));
}

}  // namespace

OutputFiles::OutputFiles(const OutputPaths &paths) : paths_(paths) {
    if (!paths.plot.empty()) {
        try {
            checkPlotPath(paths.plot);
        } catch (const std::runtime_error &e) {
            throw UsageError(fmt::format("--plot {}", e.what()));
        }
    }
    checkWritable("--csv", paths.csv);
    checkWritable("--json", paths.json);
    checkWritable("--markdown", paths.markdown);
    checkWritable("--plot", paths.plot);
}

void OutputFiles::write(const RunReport &report) const {
    writeFile(paths_.csv, [&](std::ostream &o) { writeCsv(o, report); });
    writeFile(paths_.json, [&](std::ostream &o) { writeJson(o, report); });
    writeFile(paths_.markdown, [&](std::ostream &o) { writeMarkdown(o, report); });
    if (!paths_.plot.empty()) writePlot(paths_.plot, report);
}

}  // namespace fftbench
