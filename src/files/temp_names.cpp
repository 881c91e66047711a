#include "files/temp_names.h"

#include <cerrno>
#include <cstdio>

#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/os_error.h"

namespace tarvil {

namespace {

bool HasText(const std::optional<std::string>& value) {
    return value && !value->empty();
}

// Bounds the search for a free name, so a folder flooded with planted names ends in an error
// rather than a loop through every serial number.
constexpr int kMaxCreateAttempts = 10000;

}  // namespace

std::string ResolveTempDir(const std::optional<std::string>& temp,
                           const std::optional<std::string>& fallback, std::string_view lastResort,
                           char separator) {
    std::string dir = HasText(temp)       ? *temp
                      : HasText(fallback) ? *fallback
                                          : std::string(lastResort);
    if (dir.empty() || dir.back() != separator) {
        dir.push_back(separator);
    }
    return dir;
}

TempNames::TempNames(std::int32_t instanceNumber)
    : instanceNumber_(instanceNumber < 0 ? -instanceNumber : instanceNumber) {}

void TempNames::ResolveFromEnvironment() {
    platform::TempFolderFallback fallback = platform::TempFolderFallbacks();
    TempDir = ResolveTempDir(platform::EnvironmentValue("TEMP"), fallback.variable,
                             fallback.lastResort, platform::PathSeparator());
}

std::string TempNames::MakeTempName(std::string_view extension) {
    for (;;) {
        ++TempSerial;
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.5d%.3d", static_cast<int>(instanceNumber_),
                      static_cast<int>(TempSerial));
        std::string candidate = TempDir + "~TVL" + digits + "." + std::string(extension);
        if (!platform::PathExists(candidate)) {
            return candidate;
        }
    }
}

platform::TemporaryFile TempNames::CreateTempFile(std::string_view extension) {
    for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt) {
        std::string name = MakeTempName(extension);
        platform::File file;
        if (platform::File::CreateNew(name, file)) {
            return platform::TemporaryFile(std::move(file));
        }
    }
    throw platform::OsError(EEXIST, "create a temporary file in", TempDir);
}

}  // namespace tarvil
