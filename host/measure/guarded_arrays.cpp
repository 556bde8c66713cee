#include "host/measure/guarded_arrays.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

namespace fftbench {
namespace {

constexpr unsigned char kCanaryByte = 0xA5;
constexpr std::size_t kMinCanaryBytes = 256;

// Guard pages of all live sets, for the fault handler: a fixed table that is
// filled before an entry runs and only read while it runs.
struct GuardRecord {
    std::atomic<const unsigned char *> begin{nullptr};
    const unsigned char *end = nullptr;
    int before = -1;                      // array ending at this guard page
    int after = -1;                       // array whose canary starts behind it
    const unsigned char *beforeEnd = nullptr;
    const unsigned char *afterStart = nullptr;
};
constexpr std::size_t kMaxGuards = 64 * (kArrayCount + 1);
GuardRecord guards[kMaxGuards];

void addGuard(const unsigned char *begin, std::size_t bytes, int before, const unsigned char *beforeEnd,
              int after, const unsigned char *afterStart) {
    for (GuardRecord &g : guards) {
        if (g.begin.load() != nullptr) continue;
        g.end = begin + bytes;
        g.before = before;
        g.beforeEnd = beforeEnd;
        g.after = after;
        g.afterStart = afterStart;
        g.begin.store(begin);
        return;
    }
    throw std::runtime_error("too many guarded array sets");
}

void removeGuards(const unsigned char *begin, const unsigned char *end) {
    for (GuardRecord &g : guards) {
        const unsigned char *b = g.begin.load();
        if (b && b >= begin && b < end) g.begin.store(nullptr);
    }
}

// The platform's pages: size, a read-write mapping, and guards in it.
#ifdef _WIN32
std::size_t pageBytes() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}
void *mapPages(std::size_t bytes) {
    return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}
void protectPage(void *page, std::size_t bytes) {
    DWORD old = 0;
    VirtualProtect(page, bytes, PAGE_NOACCESS, &old);
}
void unmapPages(void *p, std::size_t) { VirtualFree(p, 0, MEM_RELEASE); }
#else
std::size_t pageBytes() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
void *mapPages(std::size_t bytes) {
    void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}
void protectPage(void *page, std::size_t bytes) { mprotect(page, bytes, PROT_NONE); }
void unmapPages(void *p, std::size_t bytes) { munmap(p, bytes); }
#endif

}  // namespace

const char *arrayName(int index) {
    static const char *const names[kArrayCount] = {"srcRe", "srcIm", "dstRe",
                                                   "dstIm", "twRe",  "twIm"};
    return index >= 0 && index < kArrayCount ? names[index] : "?";
}

ArraySet::ArraySet(std::size_t n, std::size_t offset, ArrayLayout layout) : n_(n) {
    if (offset >= 64 || offset % 2 != 0) throw std::invalid_argument("array offset must be even and below 64");
    page_ = pageBytes();
    // An array `offset` bytes past a 64-byte boundary ends 64 - offset bytes
    // before the next one; staggered, array k ends k * kStaggerBytes earlier
    // still. The bytes up to its guard page are canary.
    // 4N is a multiple of 64 (N >= 16 is a power of two), and so is the
    // stagger, so every array starts `offset` bytes past a 64-byte boundary.
    static_assert(kStaggerBytes % 64 == 0 && (kArrayCount - 1) * kStaggerBytes < 4096);
    std::size_t longestTail = 0;
    for (int a = 0; a < kArrayCount; ++a) {
        tailBytes_[a] = (offset ? 64 - offset : 0) +
                        (layout == ArrayLayout::Staggered ? static_cast<std::size_t>(a) * kStaggerBytes : 0);
        longestTail = std::max(longestTail, tailBytes_[a]);
    }
    // Layout: guard | canary, array 0, canary | guard | canary, array 1, canary | ... | guard.
    const std::size_t dataBytes = n * sizeof(float);
    areaBytes_ = (dataBytes + kMinCanaryBytes + longestTail + page_ - 1) / page_ * page_;
    mappingBytes_ = kArrayCount * (page_ + areaBytes_) + page_;
    void *p = mapPages(mappingBytes_);
    if (!p) throw std::runtime_error("cannot map the arrays");
    mapping_ = static_cast<unsigned char *>(p);
    unsigned char *cursor = mapping_;
    int previous = -1;
    const unsigned char *previousEnd = nullptr;
    for (int a = 0; a < kArrayCount; ++a) {
        protectPage(cursor, page_);
        unsigned char *area = cursor + page_;
        std::memset(area, kCanaryByte, areaBytes_);
        data_[a] = reinterpret_cast<float *>(area + areaBytes_ - tailBytes_[a] - dataBytes);
        std::memset(data_[a], 0, dataBytes);
        addGuard(cursor, page_, previous, previousEnd, a, reinterpret_cast<unsigned char *>(data_[a]));
        previous = a;
        previousEnd = area + areaBytes_ - tailBytes_[a];
        cursor = area + areaBytes_;
    }
    protectPage(cursor, page_);
    addGuard(cursor, page_, previous, previousEnd, -1, nullptr);
}

ArraySet::~ArraySet() {
    removeGuards(mapping_, mapping_ + mappingBytes_);
    unmapPages(mapping_, mappingBytes_);
}

std::vector<std::string> ArraySet::damagedCanaries() const {
    std::vector<std::string> damaged;
    auto intact = [](const unsigned char *bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            if (bytes[i] != kCanaryByte) return false;
        return true;
    };
    for (int a = 0; a < kArrayCount; ++a) {
        const auto *start = reinterpret_cast<const unsigned char *>(data_[a]);
        const std::size_t canaryBytes = areaBytes_ - tailBytes_[a] - n_ * sizeof(float);
        if (!intact(start - canaryBytes, canaryBytes)) damaged.emplace_back(arrayName(a));
        if (!intact(start + n_ * sizeof(float), tailBytes_[a]))
            damaged.push_back(std::string("behind ") + arrayName(a));
    }
    return damaged;
}

bool ArraySet::locateFault(const void *address, FaultPlace &place) {
    const auto *a = static_cast<const unsigned char *>(address);
    for (const GuardRecord &g : guards) {
        const unsigned char *b = g.begin.load();
        if (!b || a < b || a >= g.end) continue;
        // Attribute the access to the nearer neighbour of the guard page.
        const std::int64_t pastEnd = g.before >= 0 ? a - g.beforeEnd : INT64_MAX;
        const std::int64_t canaryOffset = g.after >= 0 ? g.end - a : INT64_MAX;
        if (pastEnd <= canaryOffset) {
            place = {g.before, true, pastEnd};
        } else {
            place = {g.after, false, g.afterStart - a};
        }
        return true;
    }
    return false;
}

}  // namespace fftbench
