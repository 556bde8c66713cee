// Whether the 32-bit x86 programs that fftbench starts (wine's loader, and so
// fftbench-runner.exe) run emulated. The kernel hands a program to a
// binfmt_misc interpreter before its own ELF loader sees it, so an enabled
// entry that matches an i386 ELF header sends every such program to that
// interpreter (qemu-i386 or a wrapper of it), whether or not the kernel could
// run it itself. Its times then say nothing of the code's speed.
#pragma once

#include <string>

namespace fftbench {

// "binfmt_misc entry NAME: INTERPRETER" for the first enabled entry of
// `binfmtDir` that matches an i386 ELF executable or shared object; empty
// when none does, binfmt_misc is off, or the folder cannot be read.
std::string i386Emulation(const std::string &binfmtDir = "/proc/sys/fs/binfmt_misc");

}  // namespace fftbench
