// The peer's FFTW wisdom file and planning time limit, both named in the
// environment by the host before it loads the peer (the plug-in interface
// has no configuration call).
#pragma once

namespace fftwpeer {

// Merges the wisdom file, if one is named and exists, into FFTW's wisdom.
// Read again before every planning, since other processes (fftbench runs
// each entry in a child process of its own, and plans several sizes at once)
// may have added to it.
void importWisdom();

// Adds all of FFTW's wisdom to the file, if one is named. Under a lock, the
// file is read in again first, so that wisdom another process stored since
// this one read it is kept; then written to a temporary file renamed over the
// old one, so a reader never sees half a file.
void exportWisdom();

// Planning time limit in seconds, or 0 for none.
double planningTimeLimit();

}  // namespace fftwpeer
