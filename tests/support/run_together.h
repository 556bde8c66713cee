// Starts `count` threads that call work(0) ... work(count - 1), lets them go
// all at once and waits for every one of them. On Windows these are Win32
// threads: the win32 thread model of mingw-w64's GCC 12 has no std::thread.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <thread>
#endif

namespace soafft::test {

inline void runTogether(int count, const std::function<void(int)> &work) {
    std::atomic<bool> go{false};
    struct Start {
        const std::function<void(int)> *work;
        std::atomic<bool> *go;
        int index;
        void operator()() const {
            while (!go->load()) {
            }
            (*work)(index);
        }
    };
    std::vector<Start> starts;
    for (int i = 0; i < count; ++i) starts.push_back({&work, &go, i});
#if defined(_WIN32)
    std::vector<HANDLE> threads;
    for (Start &start : starts)
        threads.push_back(CreateThread(
            nullptr, 0,
            [](void *s) -> DWORD {
                (*static_cast<const Start *>(s))();
                return 0;
            },
            &start, 0, nullptr));
    go = true;
    for (HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
#else
    std::vector<std::thread> threads;
    for (const Start &start : starts) threads.emplace_back(start);
    go = true;
    for (std::thread &thread : threads) thread.join();
#endif
}

}  // namespace soafft::test
