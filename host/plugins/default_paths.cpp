/*
 * Builds default locations for plug-ins, FFTW peers, wisdom and the Windows runners relative to
 * the running binary's folder, and looks up executables through environment variables and PATH.
 * Functions return an empty string when nothing usable is found.
 */
#include "host/plugins/default_paths.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace fftbench {
namespace {

// The folder fftbench's binary is in.
std::filesystem::path selfDir() {
    std::error_code error;
    // If the link cannot be read, paths are built from the current directory instead.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return ".";
    return self.parent_path();
}

// E.g. a binary at build/rel/host/fftbench gives build/rel.
std::filesystem::path buildDir() { return selfDir().parent_path(); }

}  // namespace

std::string defaultPluginPath() { return (buildDir() / "plugin" / "libsoafft.so").string(); }

std::string defaultPeerPath() {
    return (buildDir() / "peers" / "fftw" / "libfftwpeer.so").string();
}

std::string defaultNativePeerPath() {
    return (buildDir() / "peers" / "fftw" / "libfftwpeer-native.so").string();
}

std::string defaultWisdomPath() { return (buildDir() / "fftw-wisdom.dat").string(); }

namespace {

// $variable, else `file` beside fftbench, else in build/<preset>/host/runner/.
std::string runnerPath(const char *variable, const char *preset, const char *file) {
    // A set, non-empty variable is returned without checking that the file exists.
    if (const char *chosen = std::getenv(variable); chosen && *chosen) return chosen;
    const std::filesystem::path candidates[] = {
        selfDir() / file,
        buildDir().parent_path() / preset / "host" / "runner" / file,
    };
    for (const auto &c : candidates)
        if (std::filesystem::is_regular_file(c)) return c.string();
    return {};
}

}  // namespace

std::string defaultRunnerPath() {
    return runnerPath("FFTBENCH_RUNNER", "mingw32", "fftbench-runner.exe");
}

std::string defaultRunner64Path() {
    return runnerPath("FFTBENCH_RUNNER64", "mingw64", "fftbench-runner64.exe");
}

std::string findWine64() {
    // A set variable that is not executable gives "" without falling back to PATH.
    if (const char *chosen = std::getenv("FFTBENCH_WINE64"); chosen && *chosen)
        return access(chosen, X_OK) == 0 ? chosen : "";
    if (std::string found = findOnPath("wine64"); !found.empty()) return found;
    return access("/usr/lib/wine/wine64", X_OK) == 0 ? "/usr/lib/wine/wine64" : "";
}

std::string findOnPath(const std::string &name) {
    const char *path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry stands for the current directory, as in the shell.
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace fftbench
