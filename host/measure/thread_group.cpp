/*
 * Starts one thread per index and waits for all of them, using the Win32 thread API on Windows and
 * std::thread elsewhere. Each thread runs the same body with its own index.
 */
#include "host/measure/thread_group.h"

#include <stdexcept>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <thread>
#endif

namespace fftbench {

#ifdef _WIN32
namespace {

// What CreateThread hands a thread: the shared body and that thread's index. The tasks vector is
// sized before any thread starts, so these addresses stay fixed while the threads read them.
struct ThreadTask {
    const std::function<void(std::size_t)> *body;
    std::size_t index;
};

DWORD WINAPI threadMain(LPVOID argument) {
    const auto *task = static_cast<const ThreadTask *>(argument);
    (*task->body)(task->index);
    return 0;
}

}  // namespace

void runOnThreads(std::size_t count, const std::function<void(std::size_t)> &body) {
    std::vector<ThreadTask> tasks(count);
    std::vector<HANDLE> handles;
    for (std::size_t t = 0; t < count; ++t) {
        tasks[t] = {&body, t};
        HANDLE h = CreateThread(nullptr, 0, threadMain, &tasks[t], 0, nullptr);
        if (!h) {
            // If a thread cannot start, the threads already running are waited for and closed
            // before the throw, since they still read tasks and body.
            WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), TRUE, INFINITE);
            for (HANDLE started : handles) CloseHandle(started);
            throw std::runtime_error("cannot start a thread");
        }
        handles.push_back(h);
    }
    WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), TRUE, INFINITE);
    for (HANDLE h : handles) CloseHandle(h);
}
#else
void runOnThreads(std::size_t count, const std::function<void(std::size_t)> &body) {
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < count; ++t) threads.emplace_back(body, t);
    for (std::thread &t : threads) t.join();
}
#endif

}  // namespace fftbench
