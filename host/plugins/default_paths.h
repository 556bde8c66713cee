// Where fftbench looks for what it loads when told nothing: beside its own
// binary in the build tree (build/<preset>/host/fftbench).
#pragma once

#include <string>

namespace fftbench {

std::string defaultPluginPath();  // build/<preset>/plugin/libsoafft.so
std::string defaultPeerPath();    // build/<preset>/peers/fftw/libfftwpeer.so
// build/<preset>/peers/fftw/libfftwpeer-native.so: FFTW built for this
// processor, when it was built.
std::string defaultNativePeerPath();
std::string defaultWisdomPath();  // build/<preset>/fftw-wisdom.dat

// fftbench-runner.exe: $FFTBENCH_RUNNER, else beside fftbench, else in the
// mingw32 build beside this one (build/mingw32/host/runner/); "" if none is.
std::string defaultRunnerPath();
// Its 64-bit build, fftbench-runner64.exe: $FFTBENCH_RUNNER64, else beside
// fftbench, else in the mingw64 build (build/mingw64/host/runner/).
std::string defaultRunner64Path();

// wine64, which runs the 64-bit runner: $FFTBENCH_WINE64, else wine64 on
// PATH, else where Debian keeps it off PATH (/usr/lib/wine/wine64); "" if
// none of them is there.
std::string findWine64();

// The program `name` as the shell's PATH finds it; "" when it is not there.
std::string findOnPath(const std::string &name);

}  // namespace fftbench
