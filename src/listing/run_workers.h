#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvil {

// The threads of a run split into ranges, one a job, started together. The interrupts are kept
// from them, so that they reach the thread that started the run. Every exit joins them: the
// owner's going asks them to stop first and waits. A job that throws has its exception kept and
// asks the others to stop; RethrowFailure gives the first one thrown to the starting thread.
class RunWorkers {
public:
    RunWorkers() = default;
    RunWorkers(const RunWorkers&) = delete;
    RunWorkers& operator=(const RunWorkers&) = delete;
    ~RunWorkers();

    // Starts `count` threads, thread i running job(i). Throws std::system_error when a thread
    // cannot be made (those started are stopped and joined by the destructor).
    void Start(std::size_t count, std::function<void(std::size_t)> job);
    // Whether the jobs are asked to stop: by Stop, or because one failed. Jobs ask it between
    // blocks.
    [[nodiscard]] bool Stopping() const noexcept {
        return stopping_.load(std::memory_order_relaxed);
    }
    void Stop() noexcept { stopping_.store(true, std::memory_order_relaxed); }
    // Waits until every job has ended or `timeout` has passed; true once all have.
    bool WaitFor(std::chrono::milliseconds timeout);
    // Waits for every thread to end.
    void Join() noexcept;
    // Rethrows the first exception a job ended with, if one did; after Join.
    void RethrowFailure() const;
    [[nodiscard]] bool Failed() const noexcept;

private:
    std::vector<std::thread> threads_;
    std::function<void(std::size_t)> job_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex lock_;
    std::condition_variable ended_;
    std::size_t running_ = 0;
    std::exception_ptr failure_;
};

// How a range of a run hands the bytes it carries into the next (RowFormatter::CarriedOut) to
// the next range's job, where that cannot find them by looking back: the next job waits.
class CarryHandOver {
public:
    // Hands `carried` on.
    void Give(std::size_t carried);
    // Tells the one waiting that nothing will come (the run stops).
    void Abandon();
    // Waits for the bytes given; false when abandoned, or once `stopping()` says so (it is asked
    // every few milliseconds).
    template <class StopTest>
    bool Take(std::size_t& carried, StopTest&& stopping) {
        std::unique_lock<std::mutex> held(lock_);
        while (!given_ && !abandoned_) {
            if (stopping()) {
                return false;
            }
            handed_.wait_for(held, std::chrono::milliseconds(5));
        }
        carried = carried_;
        return given_;
    }

private:
    std::mutex lock_;
    std::condition_variable handed_;
    bool given_ = false;
    bool abandoned_ = false;
    std::size_t carried_ = 0;
};

}  // namespace tarvil
