// Where fftbench looks for what it loads when told nothing: beside its own
// binary in the build tree (build/<preset>/host/fftbench).
#pragma once

#include <string>

namespace fftbench {

std::string defaultPluginPath();  // build/<preset>/plugin/libsoafft.so
std::string defaultPeerPath();    // build/<preset>/peers/fftw/libfftwpeer.so
std::string defaultWisdomPath();  // build/<preset>/fftw-wisdom.dat

}  // namespace fftbench
