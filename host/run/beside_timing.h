// Work that is checked, not timed (the cells of a plug-in that runs
// emulated), done on the CPUs other than the timing one, a few at once,
// while the timed cells run on the timing CPU one after another: an
// emulated cell's times are dropped anyway, so where it runs changes none
// of the run's figures, only how long the run takes.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "host/results/results.h"

namespace fftbench {

class BesideTiming {
public:
    // Up to `workers` threads, each kept (with every child it starts) on the
    // CPUs this process may use other than `timingCpu`. None when
    // `timingCpu` is negative (the run is not pinned, so nothing is kept off
    // anything) or when no other CPU may be used.
    BesideTiming(int timingCpu, int workers);
    ~BesideTiming();  // waits for the work running; work not yet started is dropped
    BesideTiming(const BesideTiming &) = delete;
    BesideTiming &operator=(const BesideTiming &) = delete;

    bool active() const { return !threads_.empty(); }

    // Work started in submission order, only when active(); its result (or
    // its exception) from the future. The count of finished work, for the
    // progress.
    std::future<EntryResult> submit(std::function<EntryResult()> work);
    std::size_t finished() const;

private:
    void work();

    std::vector<std::thread> threads_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::packaged_task<EntryResult()>> queue_;
    std::size_t finished_ = 0;
    bool stopping_ = false;
};

// The CPUs this process may run on, but `cpu`.
std::vector<int> cpusBesides(int cpu);

}  // namespace fftbench
