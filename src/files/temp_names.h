#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace tarvil {

// Picks the temporary folder: `temp` (TEMP) unless missing or empty, else `fallback` (TMPDIR)
// unless missing or empty, else `lastResort`; the result always ends in `separator`.
[[nodiscard]] std::string ResolveTempDir(const std::optional<std::string>& temp,
                                         const std::optional<std::string>& fallback,
                                         std::string_view lastResort, char separator);

// Hands out names for the program's short-lived files: TempDir + "~TVL" + the instance number
// ("%.5d") + a serial number ("%.3d") + "." + extension. Serials rise for the life of the
// process; a name whose file exists is skipped.
class TempNames {
public:
    explicit TempNames(std::int32_t instanceNumber);

    // Sets TempDir from this process's environment (see README.md for the rules).
    void ResolveFromEnvironment();

    // A full path in TempDir whose file did not exist when it was tested. Throws OsError
    // (ErrorCondition::NameTaken) when ten thousand names in a row exist.
    [[nodiscard]] std::string MakeTempName(std::string_view extension);
    // Creates a fresh temporary file exclusively, open for reading and writing, and returns its
    // owner, which deletes it unless released; a name taken in the meantime (a file or a link
    // planted in a shared folder) is skipped, never written through. Throws OsError when the
    // file cannot be created.
    [[nodiscard]] platform::TemporaryFile CreateTempFile(std::string_view extension);

    std::string TempDir;
    std::int32_t TempSerial = 0;

private:
    std::int32_t instanceNumber_;
};

}  // namespace tarvil
