#include "host/run/beside_timing.h"

#include <sched.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace fftbench {

std::vector<int> cpusBesides(int cpu) {
    std::vector<int> cpus;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (c != cpu && CPU_ISSET(c, &set)) cpus.push_back(c);
    return cpus;
}

BesideTiming::BesideTiming(int timingCpu, int workers) {
    if (timingCpu < 0) return;
    const std::vector<int> others = cpusBesides(timingCpu);
    const int count = std::min(workers, static_cast<int>(others.size()));
    if (count < 1) return;
    // A thread starts with its creator's CPUs (Linux keeps them per thread),
    // and a child with its thread's: so the workers are made while this
    // thread is kept off the timing CPU, which it is given back after.
    cpu_set_t mine, set;
    if (sched_getaffinity(0, sizeof mine, &mine) != 0) return;
    CPU_ZERO(&set);
    for (const int c : others) CPU_SET(c, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) return;
    // A thread that cannot be made (a process limit) leaves fewer workers,
    // or none: then the cells run in turn.
    try {
        for (int i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error &) {
    }
    sched_setaffinity(0, sizeof mine, &mine);
}

BesideTiming::~BesideTiming() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread &t : threads_) t.join();
}

std::future<EntryResult> BesideTiming::submit(std::function<EntryResult()> work) {
    if (!active()) throw std::logic_error("work submitted beside timing without workers");
    // Counted before its result can be taken, failed or not.
    std::packaged_task<EntryResult()> task([this, work = std::move(work)] {
        struct Count {
            BesideTiming *self;
            ~Count() {
                std::lock_guard<std::mutex> lock(self->mutex_);
                ++self->finished_;
            }
        } count{this};
        return work();
    });
    std::future<EntryResult> result = task.get_future();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(task));
    }
    ready_.notify_one();
    return result;
}

std::size_t BesideTiming::finished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_;
}

void BesideTiming::work() {
    for (;;) {
        std::packaged_task<EntryResult()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

}  // namespace fftbench
