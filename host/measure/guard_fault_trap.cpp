#include "host/measure/guard_fault_trap.h"

#include <signal.h>
#include <ucontext.h>

namespace fftbench {
namespace {

GuardFaultReport reporter = nullptr;

void onFault(int signal, siginfo_t *info, void *context) {
    FaultPlace place;
    if (reporter && ArraySet::locateFault(info->si_addr, place)) {
        int write = -1;
#if defined(__x86_64__) && defined(REG_ERR)
        // Bit 1 of the page-fault error code: the access was a write.
        const auto *uc = static_cast<const ucontext_t *>(context);
        write = (uc->uc_mcontext.gregs[REG_ERR] & 2) ? 1 : 0;
#else
        (void)context;
#endif
        reporter(place, signal, write);
    }
    // Not in a guard page: die of the signal as usual.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigaction(signal, &plain, nullptr);
    raise(signal);
}

}  // namespace

void installGuardFaultTrap(GuardFaultReport report) {
    reporter = report;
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

}  // namespace fftbench
