// The peer's FFTW wisdom file and planning time limit, both named in the
// environment by the host before it loads the peer (the plug-in interface
// has no configuration call).
#pragma once

#include <string>

namespace fftwpeer {

// Merges the wisdom file, if one is named and exists, into FFTW's wisdom.
// Read again before every planning, since other processes (fftbench runs
// each entry in a child process of its own, and plans several sizes at once)
// may have added to it.
void importWisdom();

// Adds `wisdom` (FFTW's text form) to the file, if one is named, over
// whatever the file held for the same problems. Under a lock, the file is
// read in again first, so that wisdom another process stored since this one
// read it is kept; then written to a temporary file renamed over the old one,
// so a reader never sees half a file. Replaces FFTW's wisdom in memory.
void storeWisdom(const std::string &wisdom);

// FFTW_PATIENT plannings per plan not in the file (PEER_ENV_PLANNINGS), at least 1.
int planningCount();

// Planning time limit in seconds, or 0 for none.
double planningTimeLimit();

}  // namespace fftwpeer
