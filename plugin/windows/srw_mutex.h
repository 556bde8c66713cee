// A mutex for the 64-bit DLL's table store (plugin/radix4_table_cache.h):
// the win32 thread model of mingw-w64's GCC 12 has no std::mutex, so this is
// a Windows slim reader/writer lock, taken exclusively. It has what
// std::lock_guard needs.
#pragma once

namespace soafft::windows {

class SrwMutex {
public:
    SrwMutex() = default;
    SrwMutex(const SrwMutex &) = delete;
    SrwMutex &operator=(const SrwMutex &) = delete;

    void lock();
    void unlock();

private:
    // An SRWLOCK is one pointer, all zero when unlocked (SRWLOCK_INIT); kept
    // as such so that this header needs no <windows.h>.
    void *lock_ = nullptr;
};

}  // namespace soafft::windows
