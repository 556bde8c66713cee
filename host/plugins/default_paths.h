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

// The program `name` as the shell's PATH finds it; "" when it is not there.
std::string findOnPath(const std::string &name);

}  // namespace fftbench
