#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace tarvil {

namespace platform {
class File;
class InterruptibleThread;
}  // namespace platform

// Writes tarvil-dump's output on a thread of its own, so that the formatter goes on while the
// output takes its time (a pipe's reader, a disk). The output comes in blocks of about a
// megabyte: handed over whole (the row list's own buffer, which is then not copied) or collected
// from what Write() is given. A few blocks at most wait for the thread, which then holds the
// caller back; written blocks are handed back for reuse. Interrupts end the thread's waits as
// they end the run's (InterruptibleThread).
class DumpWriter {
public:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
    static constexpr std::size_t kBlocks = 4;  // the one being filled among them

    explicit DumpWriter(platform::File& output);
    DumpWriter(const DumpWriter&) = delete;
    DumpWriter& operator=(const DumpWriter&) = delete;
    // Without Finish(): what has not been written is given up, and a write that waits (for a
    // reader that does not read) is cancelled.
    ~DumpWriter();

    // Adds `bytes` to the output. Throws what the thread's writing threw (OsError), once.
    void Write(std::string_view bytes);
    // Adds the first `size` bytes of `buffer` to the output, after what was given before, and
    // returns a buffer of at least `capacity` bytes for the caller to go on with. Throws as
    // Write().
    [[nodiscard]] std::unique_ptr<char[]> Hand(std::unique_ptr<char[]> buffer, std::size_t size,
                                               std::size_t capacity);
    // Writes everything given, and returns once it is written. Throws as Write().
    void Finish();

private:
    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
        std::size_t capacity = 0;
    };

    // Queues `block` for the thread, once there is room; returns a spare block of at least
    // `capacity` bytes, empty.
    Block Queue(Block block, std::size_t capacity);
    template <class Done>
    void WaitUntil(std::unique_lock<std::mutex>& lock, Done&& done);
    void Rethrow();
    void WriteBlocks() noexcept;

    platform::File& output_;
    Block filling_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> waiting_;
    std::vector<Block> spare_;
    std::size_t inHand_ = 0;  // blocks waiting or being written
    bool finishing_ = false;
    bool givenUp_ = false;
    std::exception_ptr failure_;
    platform::InterruptibleThread* thread_ = nullptr;  // the writing thread's, while it writes
    std::thread writer_;
};

}  // namespace tarvil
