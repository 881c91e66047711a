#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "test_support.h"

namespace tarvil::test {

namespace {

// The system's temporary folder as it was when the first scratch folder was made: tests point
// TEMP at scratch folders of their own.
const std::string& ScratchRoot() {
    static const std::string root = [] {
        char buffer[MAX_PATH + 1] = {};
        const DWORD length = GetTempPathA(sizeof buffer, buffer);
        if (length == 0 || length > MAX_PATH) {
            throw std::runtime_error("GetTempPathA failed");
        }
        return std::string(buffer, length);  // ends in a backslash
    }();
    return root;
}

}  // namespace

ScratchFolder::ScratchFolder() {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string path = ScratchRoot() + "tarvil-test-" +
                                 std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(++serial);
        if (CreateDirectoryA(path.c_str(), nullptr)) {
            path_ = path;
            return;
        }
    }
    throw std::runtime_error("cannot make a scratch folder in " + ScratchRoot());
}

bool CanBecomeNobody() {
    return false;
}

void RunAsOrdinaryUser(const std::function<void()>& body) {
    // Under Wine the whole test program runs as an ordinary user already.
    body();
}

void GiveToNobody(const std::filesystem::path&) {}

}  // namespace tarvil::test
