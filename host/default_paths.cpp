/*
 * Default paths are taken relative to the build directory, which is the grandparent of the running
 * binary as /proc/self/exe gives it.
 */
#include "host/default_paths.h"

#include <filesystem>

namespace fftbench {
namespace {

std::filesystem::path buildDir() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, every default becomes relative to the current directory.
    if (error) return ".";
    return self.parent_path().parent_path();
}

}  // namespace

std::string defaultPluginPath() { return (buildDir() / "plugin" / "libsoafft.so").string(); }

std::string defaultPeerPath() {
    return (buildDir() / "peers" / "fftw" / "libfftwpeer.so").string();
}

std::string defaultWisdomPath() { return (buildDir() / "fftw-wisdom.dat").string(); }

}  // namespace fftbench
