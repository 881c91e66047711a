/*
 * Composes a desktop entry that starts the program and writes it to disk. WriteShortcutFile picks
 * the icon, has DesktopEntryText build the whole text and replaces the file with it. The command
 * line passes through two layers: QuoteExecArgument quotes the target path for the Exec key, then
 * EscapeValue escapes the finished line like the other string values.
 */
#include "platform/file_io.h"
#include "platform/posix/desktop_entry.h"

namespace tarvil::platform {

namespace {

// The escapes of a desktop entry's string values.
std::string EscapeValue(std::string_view value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

const char* ShortcutFileName() noexcept {
    return "Tarvil.desktop";
}

std::string QuoteExecArgument(std::string_view argument) {
    // Inside double quotes, " ` $ and \ take a backslash; a literal % is written %%.
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
        if (c == '%') {
            quoted += '%';
        }
    }
    quoted += '"';
    return quoted;
}

std::string DesktopEntryIcon(const std::string& programPath) {
    // Looked for relative to the program's folder, as in an installed tree; without the file
    // there, a generic icon name is used.
    const std::string icon =
        FolderOf(programPath) + "/../share/icons/hicolor/scalable/apps/tarvil.svg";
    return FileExists(icon) ? "tarvil" : "application-x-executable";
}

std::string DesktopEntryText(const ShortcutFields& fields, std::string_view icon) {
    std::string exec = QuoteExecArgument(fields.targetPath);
    if (!fields.arguments.empty()) {
        exec += ' ' + fields.arguments;
    }
    // Added after the quoting, which would turn it into a literal %%f; the desktop puts the chosen
    // file here.
    exec += " %f";
    // EscapeValue must come after the quoting: a $ in the target path first becomes \$, and then
    // \\$ in the file.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tarvil\n"
           "Comment=" +
           EscapeValue(fields.description) +
           "\n"
           "Exec=" +
           EscapeValue(exec) +
           "\n"
           "Icon=" +
           EscapeValue(icon) +
           "\n"
           "Path=" +
           EscapeValue(fields.workingDirectory) +
           "\n"
           "MimeType=application/octet-stream;\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

void WriteShortcutFile(const std::string& path, const ShortcutFields& fields) {
    CreateFolders(FolderOf(path));
    ReplaceFileContents(path, DesktopEntryText(fields, DesktopEntryIcon(fields.targetPath)));
}

}  // namespace tarvil::platform
