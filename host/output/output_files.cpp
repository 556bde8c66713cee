/*
 * Checks the output paths before a run and writes the files after it. The constructor validates
 * the plot's extension and probes each path with checkWritable, turning any problem into a
 * UsageError. write renders each format into memory and hands the bytes to writeWholeFile,
 * collecting one line per failed file instead of stopping. The plot is drawn by gnuplot into a
 * TemporaryFile whose bytes are then copied to the real path.
 */
#include "host/output/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <sstream>

#include "host/measure/run_settings.h"
#include "host/output/output.h"

namespace fftbench {
namespace {

// Opens `path` for writing as the final write will, without changing it: an
// existing file is opened without truncation, a new one created and removed
// again. Non-blocking, so that a FIFO without a reader fails instead of
// hanging.
void checkWritable(const std::string &option, const std::string &path) {
    // An empty path means the file was not asked for.
    if (path.empty()) return;
    struct stat st;
    const bool existed = stat(path.c_str(), &st) == 0;
    // An existing file gets O_APPEND and no O_TRUNC, so its content survives; a new one gets
    // O_CREAT|O_EXCL, so open fails with EEXIST if the file appears between stat and open, and the
    // probe never removes a file it did not create.
    const int flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (existed ? O_APPEND : O_CREAT | O_EXCL);
    const int fd = open(path.c_str(), flags, 0666);
    if (fd < 0)
        throw UsageError(fmt::format("{} {}: cannot write there ({})", option, path, std::strerror(errno)));
    close(fd);
    // Only a file this probe created is removed.
    if (!existed) unlink(path.c_str());
}

// A file of its own in the temporary folder, removed when this ends.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string &extension) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        // When no temp directory can be found, /tmp is used. The six X's come just before the
        // extension, and mkstemps is given the suffix length so that only they are replaced:
        // ".svg" is a suffix of 4.
        std::string name = (error ? std::filesystem::path("/tmp") : folder) / ("fftbench-XXXXXX" + extension);
        const int fd = mkstemps(name.data(), static_cast<int>(extension.size()));
        if (fd < 0) throw std::runtime_error(fmt::format("cannot make a temporary file ({})", std::strerror(errno)));
        // Only the name is kept; gnuplot opens the file by its path.
        close(fd);
        path_ = name;
    }
    // Copying is deleted so that no two objects remove the same file.
    ~TemporaryFile() { unlink(path_.c_str()); }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

// The plot, drawn by gnuplot into a temporary file: gnuplot does not report
// a write that fails, so the bytes reach `path` through writeWholeFile.
std::string plotBytes(const std::string &path, const RunReport &report) {
    // The extension is taken from the last dot so that gnuplot picks its terminal from the same
    // extension as the real path; with no dot the suffix is "" and writePlot throws.
    const auto dot = path.rfind('.');
    const TemporaryFile drawn(dot == std::string::npos ? "" : path.substr(dot));
    writePlot(drawn.path(), report);
    std::ifstream in(drawn.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that cannot be read, or is empty, counts as a failed plot.
    if (!in || bytes.str().empty()) throw std::runtime_error("gnuplot drew nothing");
    return bytes.str();
}

}  // namespace

std::string writeWholeFile(const std::string &path, const std::string &bytes) {
    // O_TRUNC replaces an existing file's content; 0666 is then narrowed by the umask.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return std::strerror(errno);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried; a write of 0 bytes is reported as EIO, so the loop
        // cannot spin.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            close(fd);
            return std::strerror(error);
        }
        done += static_cast<std::size_t>(written);
    }
    // A failing close also counts as not written.
    if (close(fd) != 0) return std::strerror(errno);
    return "";
}

// The extension is checked before any path is probed, and its error is prefixed with "--plot".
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

std::vector<std::string> OutputFiles::write(const RunReport &report) const {
    std::vector<std::string> failures;
    // A render that throws is caught, so the remaining files are still written.
    auto file = [&](const char *option, const std::string &path, const std::function<std::string()> &render) {
        if (path.empty()) return;
        std::string why;
        try {
            why = writeWholeFile(path, render());
        } catch (const std::exception &e) {
            why = e.what();
        }
        if (!why.empty()) failures.push_back(fmt::format("{} {}: not written ({})", option, path, why));
    };
    // Turns a stream writer into a renderer that returns its text; it holds report by reference,
    // which is valid because each renderer runs inside this call.
    auto text = [&](void (*writer)(std::ostream &, const RunReport &)) {
        return [&report, writer] {
            std::ostringstream out;
            writer(out, report);
            return out.str();
        };
    };
    file("--csv", paths_.csv, text(writeCsv));
    file("--json", paths_.json, text(writeJson));
    file("--markdown", paths_.markdown, text(writeMarkdown));
    file("--plot", paths_.plot, [&] { return plotBytes(paths_.plot, report); });
    return failures;
}

}  // namespace fftbench
