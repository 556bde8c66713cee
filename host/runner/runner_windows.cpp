#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "host/executor/frames.h"
#include "host/measure/guarded_arrays.h"
#include "host/runner/runner_platform.h"

namespace fftbench::runner {
namespace {

HANDLE frameHandle = INVALID_HANDLE_VALUE;

const char *exceptionName(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "EXCEPTION_ACCESS_VIOLATION";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case EXCEPTION_PRIV_INSTRUCTION: return "EXCEPTION_PRIV_INSTRUCTION";
    case EXCEPTION_STACK_OVERFLOW: return "EXCEPTION_STACK_OVERFLOW";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "EXCEPTION_DATATYPE_MISALIGNMENT";
    case EXCEPTION_IN_PAGE_ERROR: return "EXCEPTION_IN_PAGE_ERROR";
    case EXCEPTION_BREAKPOINT: return "EXCEPTION_BREAKPOINT";
    default: return nullptr;
    }
}

bool fatal(DWORD code) {
    return exceptionName(code) != nullptr && code != EXCEPTION_BREAKPOINT;
}

// First in line for every exception: guard-page accesses and other fatal
// faults end the runner with a frame; anything else goes on as usual.
LONG CALLBACK onException(EXCEPTION_POINTERS *pointers) {
    const EXCEPTION_RECORD *record = pointers->ExceptionRecord;
    const DWORD code = record->ExceptionCode;
    if (!fatal(code)) return EXCEPTION_CONTINUE_SEARCH;
    FaultPlace place;
    if (code == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2 &&
        ArraySet::locateFault(reinterpret_cast<const void *>(record->ExceptionInformation[1]), place)) {
        // 0 read, 1 write, 8 execution.
        const ULONG_PTR kind = record->ExceptionInformation[0];
        frames::FaultFrame frame;
        frames::encodeInto(frames::faultAt(place, kind == 1 ? 1 : kind == 0 ? 0 : -1), frame);
        writeFrameBytes(frame.bytes, frame.size);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    char what[128];
    std::snprintf(what, sizeof what, "%s (0x%08lX) at 0x%p", exceptionName(code),
                  static_cast<unsigned long>(code), record->ExceptionAddress);
    frames::Crash crash;
    crash.code = code;
    crash.what = what;
    const std::vector<unsigned char> frame = frames::encode(crash);
    writeFrameBytes(frame.data(), frame.size());
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

PluginExports loadPlugin(const std::string &path) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module)
        throw std::runtime_error(path + ": not a loadable library (error " +
                                 std::to_string(GetLastError()) + ")");
    return bindExports(path, [&](const char *name) {
        return reinterpret_cast<void *>(GetProcAddress(module, name));
    });
}

void claimFrameOutput() {
    // No error boxes: a fault ends the runner with a frame, quietly.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // A handle of the runner's own: the C run-time's descriptor 1 owns the
    // standard one and closes it when it is pointed at standard error.
    const HANDLE process = GetCurrentProcess();
    DuplicateHandle(process, GetStdHandle(STD_OUTPUT_HANDLE), process, &frameHandle, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
    std::fflush(stdout);
    _dup2(_fileno(stderr), _fileno(stdout));
}

// Its own loop, not frames::writeAll: that writes to a POSIX descriptor, and
// the C run-time's _write, which could stand in, takes a lock that the
// faulting thread may hold when the exception handler sends its frame.
void writeFrameBytes(const void *bytes, std::size_t count) {
    const auto *p = static_cast<const unsigned char *>(bytes);
    while (count > 0) {
        DWORD written = 0;
        if (!WriteFile(frameHandle, p, static_cast<DWORD>(count), &written, nullptr) || written == 0)
            TerminateProcess(GetCurrentProcess(), 5);  // fftbench is gone
        p += written;
        count -= written;
    }
}

void installFaultTrap() { AddVectoredExceptionHandler(1, onException); }

}  // namespace fftbench::runner
