#include <windows.h>

#include "platform/output_file.h"

namespace tarvil::platform {

// A device (NUL, CON, and NUL.txt or C:\any\NUL as well) is written as it is; anything else is
// replaced whole, its links not followed.
OutputFile::OutputFile(const std::string& path, const std::optional<FileIdentity>& input) {
    if (IsSpecialFile(path)) {
        stream_ = File::CreateOrTruncate(path);
        way_ = Way::Stream;
        return;
    }
    if (input && IdentityOf(path) == input) {
        throw OutputIsInput(path);
    }
    replacement_.emplace(path);
    way_ = Way::Replaced;
}

}  // namespace tarvil::platform
