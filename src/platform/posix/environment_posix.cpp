/*
 * Answers what the process asks about its surroundings, through POSIX calls, /proc and environment
 * variables. The per-user folders come from XdgFolder, which reads its variables through
 * EnvironmentValue. A failing system call throws, while an unset variable gives nullopt or a
 * fallback.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/environment.h"
#include "platform/os_error.h"

namespace tarvil::platform {

char PathSeparator() noexcept {
    return '/';
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    // argc may be 0, and argv + 1 would then lie past argv + argc.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

std::optional<std::string> EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    // Copied, since a later change to the environment may overwrite what getenv points to.
    return std::string(value);
}

std::string CurrentDirectory() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE only means the buffer is too short, so it doubles: 4096, 8192 and so on.
        if (errno != ERANGE) {
            ThrowLastError("read", "the current directory");
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::int32_t InstanceNumber() noexcept {
    // No two running processes share this number, which keeps the names from
    // FileReplacement::NewFileStem apart.
    return static_cast<std::int32_t>(::getpid());
}

std::string ProgramFilePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            ThrowLastError("read", "/proc/self/exe");
        }
        // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
        // counts as cut and is read again at twice the size.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        }
        buffer.resize(buffer.size() * 2);
    }
}

namespace {

// An XDG base folder: the variable when it holds an absolute path, else $HOME + `underHome`;
// nullopt without either.
std::optional<std::string> XdgFolder(const char* variable, const char* underHome) {
    if (auto value = EnvironmentValue(variable);
        value && !value->empty() && value->front() == '/') {
        return *value;
    }
    auto home = EnvironmentValue("HOME");
    if (!home || home->empty()) {
        return std::nullopt;
    }
    return *home + underHome;
}

}  // namespace

std::string SettingsFolder() {
    auto config = XdgFolder("XDG_CONFIG_HOME", "/.config");
    // HOME=/home/u alone gives "/home/u/.config/tarvil/"; with neither variable the folder is
    // relative to the current directory.
    return (config ? *config : std::string(".")) + "/tarvil/";
}

std::optional<std::string> SendToFolder() {
    auto data = XdgFolder("XDG_DATA_HOME", "/.local/share");
    if (!data) {
        return std::nullopt;
    }
    return *data + "/applications";
}

TempFolderFallback TempFolderFallbacks() {
    return {EnvironmentValue("TMPDIR"), "/tmp"};
}

}  // namespace tarvil::platform
