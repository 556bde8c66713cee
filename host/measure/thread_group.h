// Threads for the timed calls, on POSIX and on Windows alike: the 32-bit
// Windows tool chain's C++ library has no std::thread.
#pragma once

#include <cstddef>
#include <functional>

namespace fftbench {

// Runs body(0) ... body(count - 1), each on a thread of its own, and returns
// when all have returned.
void runOnThreads(std::size_t count, const std::function<void(std::size_t)> &body);

}  // namespace fftbench
