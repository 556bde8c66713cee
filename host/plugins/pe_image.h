// Telling a Windows DLL from a library fftbench can load itself, by the
// file's MZ and PE headers.
#pragma once

#include <cstdint>
#include <string>

namespace fftbench {

enum class ImageKind {
    NotPe,     // no MZ/PE headers: left to dlopen
    Pe32X86,   // a 32-bit x86 Windows image: run through fftbench-runner.exe
    Pe64X86_64,  // an x86-64 Windows image: run through fftbench-runner64.exe
    PeOther,   // a Windows image for another machine (machine() tells which)
};

struct PeInfo {
    ImageKind kind = ImageKind::NotPe;
    std::uint16_t machine = 0;  // IMAGE_FILE_HEADER.Machine
};

PeInfo inspectImage(const std::string &path);

}  // namespace fftbench
