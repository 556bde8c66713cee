#include "peers/fftw/wisdom_file.h"

#include <fcntl.h>
#include <fftw3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "soafft/peer_extensions.h"

namespace fftwpeer {
namespace {

// Wisdom names the codelets of one FFTW build, so each build keeps its own
// file: the one built here inserts FFTWPEER_WISDOM_SUFFIX before the
// extension ("fftw-wisdom.dat" -> "fftw-wisdom-native.dat").
std::string wisdomPath() {
    const char *given = std::getenv(PEER_ENV_WISDOM);
    std::string path = given ? given : "";
#ifdef FFTWPEER_WISDOM_SUFFIX
    if (!path.empty()) {
        const std::size_t slash = path.rfind('/'), dot = path.rfind('.');
        const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        path.insert(hasExtension ? dot : path.size(), FFTWPEER_WISDOM_SUFFIX);
    }
#endif
    return path;
}

// Holds an exclusive lock on `path`.lock for its life; without a lock file
// (a read-only directory) it holds nothing, and the rename still keeps every
// reader from seeing half a file.
class FileLock {
public:
    explicit FileLock(const std::string &path)
        : fd_(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ >= 0) flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        if (fd_ >= 0) close(fd_);  // closing releases the lock
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int fd_;
};

}  // namespace

void importWisdom() {
    const std::string path = wisdomPath();
    if (path.empty() || access(path.c_str(), R_OK) != 0) return;
    // A damaged file only costs a new planning, so a failed import is ignored.
    fftwf_import_wisdom_from_filename(path.c_str());
}

void storeWisdom(const std::string &wisdom) {
    const std::string path = wisdomPath();
    if (path.empty()) return;
    FileLock lock(path);
    fftwf_forget_wisdom();
    importWisdom();
    fftwf_import_wisdom_from_string(wisdom.c_str());
    const std::string temporary = path + ".tmp." + std::to_string(getpid());
    if (fftwf_export_wisdom_to_filename(temporary.c_str()))
        std::rename(temporary.c_str(), path.c_str());
    else
        std::remove(temporary.c_str());
}

int planningCount() {
    const char *text = std::getenv(PEER_ENV_PLANNINGS);
    const long count = text && *text ? std::strtol(text, nullptr, 10) : 1;
    return count > 1 ? static_cast<int>(std::min(count, 16L)) : 1;
}

double planningTimeLimit() {
    const char *text = std::getenv(PEER_ENV_TIMELIMIT);
    if (!text || !*text) return 0.0;
    const double seconds = std::strtod(text, nullptr);
    return seconds > 0 ? seconds : 0.0;
}

}  // namespace fftwpeer
