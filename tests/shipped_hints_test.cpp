// The built library issues the hints that its cache-control schedules name.
// A compiler may drop a hint without changing a single result (GCC's
// interprocedural analysis deletes calls to functions whose only effect is a
// prefetch), so the recording tests (radix4_prefetch_test.cpp), which see
// the source's hints, cannot tell; only the shipped code can. Each
// cache-control entry of libsoafft.so runs once in a child process that this
// test traces, with a breakpoint on each of the library's prefetch
// instructions, and the address each one prefetches is noted. They must be
// the addresses that the entry's copy and network record with the recording
// policy on the same arrays (the child is a fork: its arrays lie at the same
// addresses), each as often, except that a hint may be missing where it
// repeats one of the few just before it: two passes kept in registers name
// the same lines one after the other, and the compiler may merge the second
// prefetch of an address into the first.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dispatch/cpu_features.h"
#include "plugin/twiddles.h"
#include "radix4_hint_recording.h"
#include "support/guarded_array.h"

namespace soafft::test {

namespace {

using RunEntryFn = void (*)(std::uint32_t, std::int32_t, const float *, const float *, float *,
                            float *, float *, float *, std::int32_t);

// The recording copies and networks that the library's backend for an
// instruction set runs: the x86-64 ones, or in the 32-bit stand-in the
// schedules for eight registers.
struct Build {
    Isa isa;
    const Radix4Networks *networks;
    const recording::RecordingCopies *copies;
};
#if defined(SOAFFT_X86_32_STAND_IN)
#define SOAFFT_BUILD_OF(isa) Build{Isa::isa, &recording::eight::isa, &recording::copies::isa},
#else
#define SOAFFT_BUILD_OF(isa) Build{Isa::isa, &recording::isa, &recording::copies::isa},
#endif
const Build kBuilds[] = {SOAFFT_FOR_EACH_ISA(SOAFFT_BUILD_OF)};
#undef SOAFFT_BUILD_OF

// The arrays of one call, on 64-byte boundaries.
struct Arrays {
    explicit Arrays(std::uint32_t size)
        : n(size), srcRe(size), srcIm(size), dstRe(size), dstIm(size), twRe(size), twIm(size) {
        for (std::uint32_t k = 0; k < size; ++k) {
            srcRe.data()[k] = static_cast<float>(k % 7);
            srcIm.data()[k] = static_cast<float>(k % 5);
        }
    }
    std::uint32_t n;
    GuardedArray srcRe, srcIm, dstRe, dstIm, twRe, twIm;
};

// The hints the entry's copy and network record on `a`, in order (a
// radix-2 entry's copy also reorders its twiddle table once per call).
std::vector<std::uintptr_t> recordedHints(const Build &build, std::uint32_t entry, Arrays &a) {
    const BitReverseCopies &copies = build.copies->copies;
    const BitReverseCopyFn copy = entry == 1   ? copies.sseCacheCtl
                                  : entry == 3 ? copies.sseCacheCtl
                                  : entry == 5 ? copies.cacheCtl3DN
                                               : copies.cacheCtl3DNE;
    recorded.clear();
    if (entry == 1) reorderRadix2Twiddles(a.n, a.twRe.data(), a.twIm.data(), copy);
    copy(a.n, a.srcRe.data(), a.srcIm.data(), a.dstRe.data(), a.dstIm.data());
    const Radix4Networks &nets = *build.networks;
    const NetworkFn network = entry == 3   ? nets.sseCacheCtl
                              : entry == 5 ? nets.pairs3DNCacheCtl
                              : entry == 7 ? nets.pairs3DNECacheCtl
                                           : nullptr;
    if (network != nullptr) network(a.n, a.dstRe.data(), a.dstIm.data(), a.twRe.data(), a.twIm.data());
    return recorded;
}

// The addresses (relative to the library's load address) of the library's
// prefetch instructions, from its disassembly.
std::vector<std::uintptr_t> prefetchSites() {
    std::vector<std::uintptr_t> sites;
    const std::string command =
        std::string(SOAFFT_OBJDUMP) + " -d --no-show-raw-insn '" + SOAFFT_PLUGIN_PATH + "'";
    FILE *listing = popen(command.c_str(), "r");
    if (listing == nullptr) return sites;
    char line[4096];
    while (std::fgets(line, sizeof line, listing) != nullptr) {
        // "   1a2b3:\tprefetcht0 0x20(%rdi)"
        const char *tab = std::strchr(line, '\t');
        if (tab == nullptr || std::strncmp(tab + 1, "prefetch", 8) != 0) continue;
        sites.push_back(std::strtoull(line, nullptr, 16));
    }
    pclose(listing);
    return sites;
}

// Where process `pid` mapped the library (the start of its mapping at file
// offset 0); 0 if it did not.
std::uintptr_t loadAddress(pid_t pid) {
    char real[PATH_MAX];
    if (realpath(SOAFFT_PLUGIN_PATH, real) == nullptr) return 0;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, path;
        fields >> range >> perms >> offset >> device >> inode >> path;
        if (path == real && std::stoull(offset, nullptr, 16) == 0)
            return std::stoull(range.substr(0, range.find('-')), nullptr, 16);
    }
    return 0;
}

// The first byte of the instruction at `address` in process `pid` set to
// `byte`; its previous value returned.
unsigned char pokeByte(pid_t pid, std::uintptr_t address, unsigned char byte) {
    const long word = ptrace(PTRACE_PEEKTEXT, pid, address, nullptr);
    unsigned char bytes[sizeof word];
    std::memcpy(bytes, &word, sizeof word);
    const unsigned char previous = bytes[0];
    bytes[0] = byte;
    long patched;
    std::memcpy(&patched, bytes, sizeof patched);
    ptrace(PTRACE_POKETEXT, pid, address, patched);
    return previous;
}

// The address that the prefetch at `code` (its bytes) reads with registers
// `regs`: legacy and REX prefixes, 0F 18 or 0F 0D, then a ModRM memory
// operand (SIB, displacement, RIP-relative).
std::uintptr_t prefetchAddress(const unsigned char *code, const user_regs_struct &regs,
                               std::uintptr_t rip) {
    const unsigned long long gpr[16] = {regs.rax, regs.rcx, regs.rdx, regs.rbx, regs.rsp, regs.rbp,
                                        regs.rsi, regs.rdi, regs.r8,  regs.r9,  regs.r10, regs.r11,
                                        regs.r12, regs.r13, regs.r14, regs.r15};
    std::size_t i = 0;
    while (std::memchr("\x26\x2e\x36\x3e\x64\x65\x66\x67\xf2\xf3", code[i], 10) != nullptr) ++i;
    const unsigned rex = (code[i] & 0xf0) == 0x40 ? code[i++] : 0;
    i += 2;  // 0F 18 or 0F 0D
    const unsigned modrm = code[i++], mod = modrm >> 6, rm = modrm & 7;
    std::uintptr_t address = 0;
    bool ripRelative = false;
    if (rm == 4) {
        const unsigned sib = code[i++], index = ((sib >> 3) & 7) | (rex & 2 ? 8 : 0);
        if (index != 4) address += gpr[index] << (sib >> 6);
        if ((sib & 7) == 5 && mod == 0) {
            std::int32_t d;
            std::memcpy(&d, code + i, 4);
            i += 4;
            address += d;
        } else {
            address += gpr[(sib & 7) | (rex & 1 ? 8 : 0)];
        }
    } else if (rm == 5 && mod == 0) {
        ripRelative = true;
    } else {
        address += gpr[rm | (rex & 1 ? 8 : 0)];
    }
    if (mod == 1) {
        address += static_cast<signed char>(code[i++]);
    } else if (mod == 2 || ripRelative) {
        std::int32_t d;
        std::memcpy(&d, code + i, 4);
        i += 4;
        address += d;
    }
    return ripRelative ? address + rip + i : address;
}

// Runs `entry` once on `a` in a traced child with SOAFFT_ISA set to `isa`,
// with a breakpoint on each of the library's prefetch instructions: the
// addresses prefetched, in order; a failure is recorded where the call
// could not be followed to its end.
std::vector<std::uintptr_t> executedHints(const std::vector<std::uintptr_t> &sites, const char *isa,
                        std::uint32_t entry, Arrays &a) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(3);
        setenv("SOAFFT_ISA", isa, 1);
        void *library = dlopen(SOAFFT_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        const auto run =
            library ? reinterpret_cast<RunEntryFn>(dlsym(library, "runEntry")) : nullptr;
        if (run == nullptr) _exit(4);
        raise(SIGSTOP);  // the breakpoints go in here
        run(entry, static_cast<std::int32_t>(a.n), a.srcRe.data(), a.srcIm.data(), a.dstRe.data(),
            a.dstIm.data(), a.twRe.data(), a.twIm.data(), 1);
        raise(SIGSTOP);  // and the count ends here
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status) ||
        WSTOPSIG(status) != SIGSTOP) {
        ADD_FAILURE() << "child did not stop before the call (status " << status << ")";
        return {};
    }
    const std::uintptr_t base = loadAddress(pid);
    EXPECT_NE(base, 0u) << "no mapping of " << SOAFFT_PLUGIN_PATH;
    std::vector<std::pair<std::uintptr_t, unsigned char>> original;  // sorted by address
    for (std::uintptr_t site : sites) original.emplace_back(base + site, pokeByte(pid, base + site, 0xcc));
    std::vector<std::uintptr_t> hints;
    for (;;) {
        if (ptrace(PTRACE_CONT, pid, nullptr, nullptr) != 0 || waitpid(pid, &status, 0) != pid ||
            !WIFSTOPPED(status) || WSTOPSIG(status) != SIGTRAP)
            break;
        // At a breakpoint: the prefetch runs with its own first byte, then
        // the breakpoint goes back.
        user_regs_struct regs{};
        ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
        const std::uintptr_t at = regs.rip - 1;
        const auto site = std::lower_bound(original.begin(), original.end(),
                                           std::make_pair(at, static_cast<unsigned char>(0)));
        if (site == original.end() || site->first != at) break;
        pokeByte(pid, at, site->second);
        unsigned char code[16];
        for (int half = 0; half < 2; ++half) {
            const long word = ptrace(PTRACE_PEEKTEXT, pid, at + 8 * half, nullptr);
            std::memcpy(code + 8 * half, &word, 8);
        }
        hints.push_back(prefetchAddress(code, regs, at));
        regs.rip = at;
        ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
        if (ptrace(PTRACE_SINGLESTEP, pid, nullptr, nullptr) != 0 || waitpid(pid, &status, 0) != pid ||
            !WIFSTOPPED(status) || WSTOPSIG(status) != SIGTRAP)
            break;
        pokeByte(pid, at, 0xcc);
    }
    const bool atEnd = WIFSTOPPED(status) && WSTOPSIG(status) == SIGSTOP;
    if (WIFSTOPPED(status)) kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    if (!atEnd) {
        ADD_FAILURE() << "the traced call did not run to its end (status " << status << ")";
    }
    return hints;
}

// `executed` against `want` (both in the order issued): the same addresses,
// each as often, but for hints that repeat one of the kRepeatWindow hints
// before them in `want`. Returns what is wrong, empty where nothing is.
constexpr std::size_t kRepeatWindow = 64;
std::string compareHints(const std::vector<std::uintptr_t> &want,
                         const std::vector<std::uintptr_t> &executed) {
    std::vector<std::uintptr_t> required;  // the hints that repeat none just before them
    for (std::size_t k = 0; k < want.size(); ++k) {
        const auto from = want.begin() + static_cast<std::ptrdiff_t>(k >= kRepeatWindow ? k - kRepeatWindow : 0);
        const bool repeat = std::find(from, want.begin() + static_cast<std::ptrdiff_t>(k), want[k]) !=
                            want.begin() + static_cast<std::ptrdiff_t>(k);
        if (!repeat) required.push_back(want[k]);
    }
    std::vector<std::uintptr_t> got = executed, all = want;
    std::sort(got.begin(), got.end());
    std::sort(all.begin(), all.end());
    std::sort(required.begin(), required.end());
    std::vector<std::uintptr_t> stray, missing;
    std::set_difference(got.begin(), got.end(), all.begin(), all.end(), std::back_inserter(stray));
    std::set_difference(required.begin(), required.end(), got.begin(), got.end(),
                        std::back_inserter(missing));
    std::ostringstream wrong;
    if (!stray.empty()) wrong << stray.size() << " hints the schedule does not name; ";
    if (!missing.empty()) wrong << missing.size() << " of its " << want.size() << " hints missing";
    return wrong.str();
}

// Every cache-control entry on every instruction set the processor has, at
// sizes that take each kind of copy and network path: the smallest (16),
// the whole network in 32-byte registers (32), the copy into the 64-point
// leaf's registers (64, 128),
// every pass in registers (256), the trips of copy and first passes (1024,
// 2048, the latter with a final radix-2 pass), blocked copies and blocks
// finished depth first (8192).
TEST(ShippedHints, EachCacheControlEntryPrefetchesWhatItsScheduleRecords) {
    const std::vector<std::uintptr_t> sites = prefetchSites();
    ASSERT_FALSE(sites.empty()) << "no prefetch instruction in " << SOAFFT_PLUGIN_PATH;
    for (const Build &build : kBuilds) {
        if (!processorRuns(build.isa)) continue;
        for (std::uint32_t n : {16u, 32u, 64u, 128u, 256u, 1024u, 2048u, 8192u}) {
            for (std::uint32_t entry : {1u, 3u, 5u, 7u}) {
                SCOPED_TRACE(testing::Message()
                             << isaName(build.isa) << " entry " << entry << " n " << n);
                Arrays a(n);
                const std::vector<std::uintptr_t> want = recordedHints(build, entry, a);
                ASSERT_FALSE(want.empty());
                EXPECT_EQ(compareHints(want, executedHints(sites, isaName(build.isa), entry, a)), "");
            }
        }
    }
}

}  // namespace
}  // namespace soafft::test
