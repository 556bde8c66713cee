// Frames through a POSIX descriptor: what a forked child and the POSIX
// build of fftbench-runner write, and what fftbench reads of both.
#pragma once

#include <cstddef>

#include "host/executor/frames.h"

namespace fftbench::frames {

// Writes all `count` bytes to `fd`, retrying after signals and short writes;
// false once a write fails (the reader is gone). Safe in a signal handler.
bool writeAll(int fd, const void *bytes, std::size_t count);

// Writes the Fault frame of an access at `place` (faultAt) to `fd`, without
// allocating: what a guard-fault handler sends before it ends the process.
void writeFault(int fd, const FaultPlace &place, int write);

// Reads one frame from `fd`; false at the end of the stream. Throws
// ProtocolError on a damaged frame or one cut short.
bool readFrame(int fd, Frame &frame);

}  // namespace fftbench::frames
