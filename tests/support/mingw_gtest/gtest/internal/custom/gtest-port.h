// GoogleTest's port customisation for mingw-w64 with the win32 thread model,
// found before GoogleTest's own (empty) one on the include path of the
// Windows build.
//
// That thread model has no std::mutex or std::condition_variable, with which
// GoogleTest builds its Notification; the rest of its Windows threading is
// Win32's. Notification only starts GoogleTest's own helper threads, which
// the suites do not use, so an atomic flag is enough.
#ifndef SOAFFT_MINGW_GTEST_PORT_H
#define SOAFFT_MINGW_GTEST_PORT_H

#include <atomic>

#if defined(_WIN32) && !defined(_GLIBCXX_HAS_GTHREADS)
#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification &) = delete;
    Notification &operator=(const Notification &) = delete;

    void Notify() { notified_.store(true); }
    void WaitForNotification() {
        while (!notified_.load()) {
        }
    }

private:
    std::atomic<bool> notified_{false};
};

}  // namespace testing::internal
#endif

#endif  // SOAFFT_MINGW_GTEST_PORT_H
