#include "files/temp_names.h"

#include <cstdio>

#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/os_error.h"

namespace tarvil {

namespace {

bool HasText(const std::optional<std::string>& value) {
    return value && !value->empty();
}

// Bound the search for a free name, so that a folder flooded with planted names, or a folder
// that answers for every name (a device's, on Windows), ends in an error rather than a loop
// through every serial number: the names tested for one name handed out, and the names handed
// out that are taken before they can be created.
constexpr int kMaxNameTests = 10000;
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
    for (int attempt = 0; attempt < kMaxNameTests; ++attempt) {
        ++TempSerial;
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.5d%.3d", static_cast<int>(instanceNumber_),
                      static_cast<int>(TempSerial));
        std::string candidate = TempDir + "~TVL" + digits + "." + std::string(extension);
        if (!platform::PathExists(candidate)) {
            return candidate;
        }
    }
    throw platform::OsError(platform::ErrorCondition::NameTaken, "find a free temporary name in",
                            TempDir);
}

platform::TemporaryFile TempNames::CreateTempFile(std::string_view extension) {
    for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt) {
        if (std::optional<platform::File> file =
                platform::File::CreateNew(MakeTempName(extension))) {
            return platform::TemporaryFile(std::move(*file));
        }
    }
    throw platform::OsError(platform::ErrorCondition::NameTaken, "create a temporary file in",
                            TempDir);
}

}  // namespace tarvil
