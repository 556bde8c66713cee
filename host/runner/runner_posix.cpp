#include <dlfcn.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "host/guarded_arrays.h"
#include "host/runner/runner_platform.h"
#include "host/runner_protocol.h"

namespace fftbench::runner {
namespace {

int frameFd = 1;

template <typename F>
F exported(void *handle, const std::string &path, const char *name) {
    void *address = dlsym(handle, name);
    if (!address) throw std::runtime_error(path + ": not a plug-in, it lacks the export " + name);
    return reinterpret_cast<F>(address);
}

void onFault(int signal, siginfo_t *info, void *context) {
    FaultPlace place;
    if (ArraySet::locateFault(info->si_addr, place)) {
        Fault fault;
        fault.array = place.array;
        fault.pastEnd = place.pastEnd ? 1 : 0;
        fault.distance = place.distance;
#if defined(__x86_64__) && defined(REG_ERR)
        // Bit 1 of the page-fault error code: the access was a write.
        const auto *uc = static_cast<const ucontext_t *>(context);
        fault.write = (uc->uc_mcontext.gregs[REG_ERR] & 2) ? 1 : 0;
#else
        (void)context;
#endif
        unsigned char frame[kFaultFrameBytes];
        writeFrameBytes(frame, encodeFault(fault, frame));
        _exit(3);
    }
    // Anywhere else: fftbench names the signal that ends the runner.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigaction(signal, &plain, nullptr);
    raise(signal);
}

}  // namespace

PluginExports loadPlugin(const std::string &path) {
    const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
    void *handle = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(path + ": not a loadable library (" + dlerror() + ")");
    PluginExports e;
    e.circuit = exported<decltype(e.circuit)>(handle, path, "getCircuitSignature");
    e.creator = exported<decltype(e.creator)>(handle, path, "getCreatorSignature");
    e.entryCount = exported<decltype(e.entryCount)>(handle, path, "getEntryCount");
    e.entrySpecs = exported<decltype(e.entrySpecs)>(handle, path, "getEntrySpecs");
    e.run = exported<decltype(e.run)>(handle, path, "runEntry");
    return e;
}

void claimFrameOutput() {
    frameFd = dup(1);
    dup2(2, 1);
}

void writeFrameBytes(const void *bytes, std::size_t count) {
    const auto *p = static_cast<const unsigned char *>(bytes);
    while (count > 0) {
        const ssize_t written = write(frameFd, p, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) _exit(5);  // fftbench is gone
        p += written;
        count -= static_cast<std::size_t>(written);
    }
}

void installFaultTrap() {
    static char alternateStack[1 << 16];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
}

}  // namespace fftbench::runner
