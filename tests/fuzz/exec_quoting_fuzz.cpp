// The desktop entry's Exec line: any program path, quoted and written into the entry, comes back
// unchanged when the entry is read by the desktop entry rules (the string escapes first, then the
// Exec quoting), followed by the one field code for the chosen files.
//
// Input: the program's path (a path holds no NUL byte, so inputs with one are skipped).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/posix/desktop_entry.h"

namespace {

// The escapes of a string value: \s \n \t \r and \\.
std::optional<std::string> UnescapeValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        if (++i == value.size()) {
            return std::nullopt;
        }
        switch (value[i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// The Exec quoting: arguments apart at blanks; inside double quotes " ` $ and \ must take a
// backslash; a literal % is %%, while %f or %F stands for the chosen files. An argument that is
// a field code comes back as itself; a malformed line gives nothing.
std::optional<std::vector<std::string>> SplitExec(std::string_view exec) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (i < exec.size()) {
        if (exec[i] == ' ') {
            ++i;
            continue;
        }
        std::string argument;
        if (exec[i] == '"') {
            for (++i;; ++i) {
                if (i == exec.size()) {
                    return std::nullopt;  // no closing quote
                }
                const char c = exec[i];
                if (c == '"') {
                    ++i;
                    break;
                }
                if (c == '\\') {
                    if (++i == exec.size()) {
                        return std::nullopt;
                    }
                    const char e = exec[i];
                    if (e != '"' && e != '`' && e != '$' && e != '\\') {
                        return std::nullopt;
                    }
                    argument += e;
                } else if (c == '`' || c == '$') {
                    return std::nullopt;  // reserved: must be escaped
                } else if (c == '%') {
                    if (++i == exec.size() || exec[i] != '%') {
                        return std::nullopt;  // a field code inside a quoted argument
                    }
                    argument += '%';
                } else {
                    argument += c;
                }
            }
            if (i < exec.size() && exec[i] != ' ') {
                return std::nullopt;
            }
        } else {
            while (i < exec.size() && exec[i] != ' ') {
                argument += exec[i++];
            }
            if (argument != "%f" && argument != "%F") {
                return std::nullopt;  // only the field code stands unquoted here
            }
        }
        arguments.push_back(argument);
    }
    return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path(reinterpret_cast<const char*>(data), size);
    if (path.find('\0') != std::string::npos) {
        return 0;
    }
    // The quoting alone.
    const auto alone = SplitExec(tarvil::platform::QuoteExecArgument(path));
    FUZZ_REQUIRE(alone && alone->size() == 1 && alone->front() == path);

    // The whole entry: the Exec line is one line of it, and reads back to the path and the
    // field code.
    tarvil::platform::ShortcutFields fields;
    fields.targetPath = path;
    fields.workingDirectory = "/opt/tarvil";
    fields.description = "ShortCut to Tarvil.exe";
    const std::string entry = tarvil::platform::DesktopEntryText(fields, "tarvil");
    std::optional<std::string> exec;
    std::size_t start = 0;
    while (start < entry.size()) {
        std::size_t end = entry.find('\n', start);
        FUZZ_REQUIRE(end != std::string::npos);  // every line ends
        const std::string_view line(entry.data() + start, end - start);
        if (line.substr(0, 5) == "Exec=") {
            FUZZ_REQUIRE(!exec);  // only one Exec line
            exec = UnescapeValue(line.substr(5));
            FUZZ_REQUIRE(exec);
        }
        start = end + 1;
    }
    FUZZ_REQUIRE(exec);
    const auto arguments = SplitExec(*exec);
    FUZZ_REQUIRE(arguments && arguments->size() == 2);
    FUZZ_REQUIRE((*arguments)[0] == path);
    FUZZ_REQUIRE((*arguments)[1] == "%f");
    return 0;
}
