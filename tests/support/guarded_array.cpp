/*
 * Each array gets its own page-granular mapping: a canary-filled front, the floats, a short canary
 * tail, then an inaccessible guard page. A read or write past the tail faults, and stray writes in
 * front or in the tail show up in canaryIntact. The constructor picks where the floats start so
 * they sit at the requested float offset from a 64-byte boundary, and the destructor releases the
 * whole mapping. bits and setBits move raw 32-bit patterns with memcpy, so NaN payloads pass
 * through unchanged.
 */
#include "support/guarded_array.h"

#include <cstring>
#include <random>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace soafft::test {
namespace {

constexpr unsigned char kCanaryByte = 0xA5;
constexpr std::size_t kCanaryBytes = 256;

std::size_t pageSize() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

}  // namespace

GuardedArray::GuardedArray(std::size_t count, std::size_t offsetFloats, float fill)
    : GuardedArray(count, offsetFloats, BitPattern{bitsOf(fill)}) {}

GuardedArray::GuardedArray(std::size_t count, std::size_t offsetFloats, BitPattern fill)
    : count_(count) {
    const std::size_t page = pageSize();
    // Layout: [canary][padding to the chosen alignment][data] | guard page.
    // The data's end must meet the guard page, and its start must lie
    // `offsetFloats` floats after a 64-byte boundary; any slack goes in front.
    const std::size_t dataBytes = count * sizeof(float);
    // Offsets wrap every 16 floats, so offsetFloats 17 places the data as 1 does.
    const std::size_t offsetBytes = (offsetFloats * sizeof(float)) % 64;
    // Example: count 3 and offset 1 give dataBytes 12, offsetBytes 4 and tailGap 48. The mapping
    // is page-aligned and accessible is a page multiple, so the data starts at accessible − 60,
    // which is 4 mod 64.
    const std::size_t tailGap = (64 - (dataBytes + offsetBytes) % 64) % 64;
    // tailGap bytes between the data's end and the guard keep the start on the
    // requested offset; they belong to no array and are checked with the canary.
    const std::size_t usable = kCanaryBytes + dataBytes + tailGap;
    // Rounding up to whole pages lets the guard page be protected on its own; the rounding slack
    // lands in the front canary.
    const std::size_t accessible = (usable + page - 1) / page * page;
    mappingBytes_ = accessible + page;
#if defined(_WIN32)
    mapping_ = static_cast<unsigned char *>(
        VirtualAlloc(nullptr, mappingBytes_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!mapping_) throw std::runtime_error("VirtualAlloc failed");
    DWORD old;
    VirtualProtect(mapping_ + accessible, page, PAGE_NOACCESS, &old);
#else
    void *p = mmap(nullptr, mappingBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                   -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("mmap failed");
    mapping_ = static_cast<unsigned char *>(p);
    mprotect(mapping_ + accessible, page, PROT_NONE);
#endif
    // This also fills the data and the tail gap; the data is overwritten below, and the gap stays
    // canary.
    std::memset(mapping_, kCanaryByte, accessible);
    unsigned char *end = mapping_ + accessible - tailGap;
    data_ = reinterpret_cast<float *>(end - dataBytes);
    canary_ = mapping_;
    // The front canary runs from the mapping start to the data, so it is never shorter than
    // kCanaryBytes.
    canaryBytes_ = static_cast<std::size_t>(reinterpret_cast<unsigned char *>(data_) - mapping_);
    // The fill is copied as raw bits, never loaded as a float, so its exact pattern is stored.
    for (std::size_t i = 0; i < count; ++i) std::memcpy(data_ + i, &fill.bits, sizeof(float));
}

GuardedArray::~GuardedArray() {
#if defined(_WIN32)
    VirtualFree(mapping_, 0, MEM_RELEASE);
#else
    munmap(mapping_, mappingBytes_);
#endif
}

bool GuardedArray::canaryIntact() const {
    for (std::size_t i = 0; i < canaryBytes_; ++i)
        if (canary_[i] != kCanaryByte) return false;
    // The tail gap up to the guard page is checked too; it is empty when tailGap is 0.
    const unsigned char *tail = reinterpret_cast<const unsigned char *>(data_ + count_);
    const unsigned char *guard = mapping_ + (mappingBytes_ - pageSize());
    for (; tail < guard; ++tail)
        if (*tail != kCanaryByte) return false;
    return true;
}

std::vector<std::uint32_t> GuardedArray::bits() const {
    std::vector<std::uint32_t> out(count_);
    std::memcpy(out.data(), data_, count_ * sizeof(float));
    return out;
}

void GuardedArray::setBits(const std::vector<std::uint32_t> &patterns) {
    // A shorter vector writes only the leading floats, and the rest keep their contents.
    if (patterns.size() > count_) throw std::out_of_range("more bit patterns than floats");
    std::memcpy(data_, patterns.data(), patterns.size() * sizeof(float));
}

std::vector<std::uint32_t> GuardedArray::bits(const FloatVector &values) {
    std::vector<std::uint32_t> out(values.size());
    std::memcpy(out.data(), values.data(), values.size() * sizeof(float));
    return out;
}

std::uint32_t bitsOf(const float &f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

FloatVector randomFloats(std::size_t count, std::uint32_t seed) {
    // A fixed seed makes the same count and seed give the same floats on every run.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    FloatVector out(count);
    for (float &f : out) f = dist(rng);
    return out;
}

}  // namespace soafft::test
