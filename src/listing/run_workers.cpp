/*
 * Runs a job on several threads and counts those unfinished under one lock, which also guards the
 * first exception. A starter waits on that count, joins, then asks for the exception. The
 * hand-over below sets its flags under its own lock and wakes the waiting job.
 */
#include "listing/run_workers.h"

#include "platform/console.h"

namespace tarvil {

RunWorkers::~RunWorkers() {
    Stop();
    Join();
}

void RunWorkers::Start(std::size_t count, std::function<void(std::size_t)> job) {
    job_ = std::move(job);
    threads_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        {
            const std::lock_guard<std::mutex> held(lock_);
            // Counted before the thread exists: a quick job could otherwise lower the unsigned
            // count below zero.
            ++running_;
        }
        try {
            threads_.emplace_back([this, i] {
                platform::BlockInterruptsInThisThread();
                std::exception_ptr failed;
                try {
                    job_(i);
                } catch (...) {
                    // An exception leaving a thread's function would end the process.
                    failed = std::current_exception();
                }
                const std::lock_guard<std::mutex> held(lock_);
                if (failed) {
                    if (!failure_) {
                        failure_ = failed;
                    }
                    Stop();
                }
                --running_;
                ended_.notify_all();
            });
        } catch (...) {
            const std::lock_guard<std::mutex> held(lock_);
            // No thread was made to lower the count, so WaitFor would never see zero.
            --running_;
            throw;
        }
    }
}

bool RunWorkers::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> held(lock_);
    return ended_.wait_for(held, timeout, [this] { return running_ == 0; });
}

void RunWorkers::Join() noexcept {
    for (std::thread& thread : threads_) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    // Leaves a second Join, such as the destructor's, nothing to do.
    threads_.clear();
}

void RunWorkers::RethrowFailure() const {
    const std::lock_guard<std::mutex> held(lock_);
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

bool RunWorkers::Failed() const noexcept {
    const std::lock_guard<std::mutex> held(lock_);
    return failure_ != nullptr;
}

void CarryHandOver::Give(std::size_t carried) {
    {
        const std::lock_guard<std::mutex> held(lock_);
        carried_ = carried;
        given_ = true;
    }
    handed_.notify_all();
}

void CarryHandOver::Abandon() {
    {
        const std::lock_guard<std::mutex> held(lock_);
        // A value already given still wins: Take returns given_.
        abandoned_ = true;
    }
    handed_.notify_all();
}

}  // namespace tarvil
