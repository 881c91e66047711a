/*
 * Moves output from the calling side to a single writing thread in blocks, which go out in the
 * order they were queued and come back through spare_ to be filled again. filling_ belongs to the
 * calling side and is used without the lock; the state both sides touch is guarded by mutex_, with
 * changed_ waking either one. A failed write is kept in failure_ and surfaces in the caller's next
 * Queue() or Finish(). Finish() comes last, since it lets the thread end.
 */
#include "tools/dump_writer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "platform/console.h"
#include "platform/file_io.h"

namespace tarvil {

DumpWriter::DumpWriter(platform::File& output) : output_(output) {
    writer_ = std::thread([this] { WriteBlocks(); });
}

DumpWriter::~DumpWriter() {
    std::unique_lock lock(mutex_);
    givenUp_ = true;
    inHand_ -= waiting_.size();
    waiting_.clear();
    changed_.notify_all();
    // A write that waits for a reader is cancelled, again now and then: one that was just being
    // begun may have missed it.
    while (thread_ != nullptr) {
        thread_->CancelWaits();
        changed_.wait_for(lock, std::chrono::milliseconds(50));
    }
    // A thread that has not begun yet leaves thread_ null and still needs the mutex to see
    // givenUp_, so joining with it held would deadlock.
    lock.unlock();
    writer_.join();
}

template <class Done>
void DumpWriter::WaitUntil(std::unique_lock<std::mutex>& lock, Done&& done) {
    // An interrupt ends the thread's write through a signal; one that came while the thread was
    // about to begin a write is missed there, so the write is cancelled again from here, until
    // the thread has given up.
    while (!done()) {
        if (changed_.wait_for(lock, std::chrono::milliseconds(50)) == std::cv_status::timeout &&
            platform::InterruptRequested() && thread_ != nullptr) {
            thread_->CancelWaits();
        }
    }
}

void DumpWriter::Write(std::string_view bytes) {
    if (bytes.empty()) {
        return;  // nothing to add (and no block to add it to yet)
    }
    // A block is never split: with 600 KiB collected, another 500 KiB does not fit in 1 MiB, so
    // the 600 go out first and the 500 start the next block.
    if (filling_.capacity - filling_.size < bytes.size() && filling_.size > 0) {
        filling_ = Queue(std::move(filling_), kBlockSize);
    }
    // Reached with an empty block only: the first one, or one too small for a piece larger than
    // kBlockSize, which gets a block of its exact size.
    if (filling_.capacity - filling_.size < bytes.size()) {
        const std::size_t capacity = std::max(kBlockSize, bytes.size());
        filling_ = {std::make_unique_for_overwrite<char[]>(capacity), 0, capacity};
    }
    std::memcpy(filling_.data.get() + filling_.size, bytes.data(), bytes.size());
    filling_.size += bytes.size();
    if (filling_.size >= kBlockSize) {
        filling_ = Queue(std::move(filling_), kBlockSize);
    }
}

std::unique_ptr<char[]> DumpWriter::Hand(std::unique_ptr<char[]> buffer, std::size_t size,
                                         std::size_t capacity) {
    // Bytes collected earlier must be queued before the buffer, or the output would change order.
    if (filling_.size > 0) {
        filling_ = Queue(std::move(filling_), kBlockSize);
    }
    return Queue({std::move(buffer), size, capacity}, capacity).data;
}

void DumpWriter::Finish() {
    if (filling_.size > 0) {
        filling_ = Queue(std::move(filling_), kBlockSize);
    }
    std::unique_lock lock(mutex_);
    finishing_ = true;
    changed_.notify_all();
    WaitUntil(lock, [this] { return inHand_ == 0 || failure_ != nullptr; });
    Rethrow();
}

DumpWriter::Block DumpWriter::Queue(Block block, std::size_t capacity) {
    std::unique_lock lock(mutex_);
    // The caller's own block counts as one of the four, so a third may join two in hand, but a
    // fourth waits.
    WaitUntil(lock, [this] { return inHand_ + 1 < kBlocks || failure_ != nullptr; });
    Rethrow();
    waiting_.push_back(std::move(block));
    ++inHand_;
    changed_.notify_all();
    for (auto it = spare_.begin(); it != spare_.end(); ++it) {
        if (it->capacity >= capacity) {
            Block reused = std::move(*it);
            spare_.erase(it);
            reused.size = 0;
            return reused;
        }
    }
    // Allocating needs no shared state, so the thread is not held up by it.
    lock.unlock();
    return {std::make_unique_for_overwrite<char[]>(capacity), 0, capacity};
}

void DumpWriter::Rethrow() {
    if (failure_ != nullptr) {
        std::rethrow_exception(std::exchange(failure_, nullptr));
    }
}

void DumpWriter::WriteBlocks() noexcept {
    platform::InterruptibleThread self;
    std::unique_lock lock(mutex_);
    thread_ = &self;
    for (;;) {
        changed_.wait(lock, [this] { return !waiting_.empty() || finishing_ || givenUp_; });
        if (givenUp_ || waiting_.empty()) {
            break;
        }
        Block block = std::move(waiting_.front());
        waiting_.pop_front();
        // Unlocked while writing, so that callers can queue more meanwhile.
        lock.unlock();
        std::exception_ptr failed;
        try {
            output_.WriteAll(block.data.get(), block.size);
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        // Counted down only after the write, so zero tells Finish() that everything is out.
        // failure_ is set under this same lock, so no waiter sees the count without it.
        --inHand_;
        spare_.push_back(std::move(block));
        changed_.notify_all();
        if (failed != nullptr) {
            failure_ = failed;
            break;
        }
    }
    inHand_ -= waiting_.size();
    waiting_.clear();
    // Cleared under the mutex before `self` goes out of scope, so nobody can cancel through a
    // dangling pointer.
    thread_ = nullptr;
    changed_.notify_all();
}

}  // namespace tarvil
