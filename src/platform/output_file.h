#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/file_io.h"

namespace tarvil::platform {

// An output named by the user that is the very file the output is made from; refused before
// anything is written to it or emptied. Path() is the output's name as given.
class OutputIsInput : public std::runtime_error {
public:
    explicit OutputIsInput(const std::string& path);
    [[nodiscard]] const std::string& Path() const noexcept { return path_; }

private:
    std::string path_;
};

// A program's output file, named by the user, written the way the user means it: whole or not at
// all where that can be done, else as the shell's ">" writes it.
//
// POSIX, with the name's symbolic links followed:
// - A name of one of this process's own descriptors (/dev/stdout, /dev/stderr, /dev/fd/N,
//   /proc/self/fd/N, also reached through a link) is written to that descriptor, as the shell
//   writes "> /dev/stdout": what it has open (a pipe, a file opened for appending, at its
//   position) is written on, never replaced or emptied.
// - Anything that is no regular file (a device, a FIFO, a terminal) is opened for writing as it
//   is, with no temporary file; a FIFO's open waits for a reader, which an interrupt ends.
// - A regular file that the user may not write is refused, as ">" refuses it.
// - A regular file with more than one name (a hard link), one named through another process's
//   /proc/PID/fd/N, and one that cannot be replaced where it lies (its folder may not be
//   written, or it is a sticky folder such as /tmp and neither the file nor the folder is the
//   user's) is written in place: emptied, then written, as ">" does, so every name of it sees the
//   new content; a failed run leaves it partly written. A missing file in a folder that may not
//   be written is refused with the system's reason, as ">" refuses it.
// - Every other regular file, and a name that does not exist yet, is replaced whole: the output
//   goes to a file beside it that Commit() renames over it (FileReplacement), so a failed or
//   interrupted run leaves it as it was.
// Windows: a device (NUL, CON, ...) is opened for writing as it is; anything else is replaced
// whole (links are not followed).
//
// When `input` is given, an output that is that file (the same device and inode, through any
// name) is refused with OutputIsInput before anything is written or emptied. Throws OsError
// (ErrorCondition::IsAFolder for a folder, ErrorCondition::Interrupted when an interrupt ends a
// wait for a FIFO's reader) or OutputIsInput.
class OutputFile {
public:
    enum class Way { Replaced, InPlace, Stream };

    OutputFile(const std::string& path, const std::optional<FileIdentity>& input);

    [[nodiscard]] File& Stream() noexcept {
        return replacement_ ? replacement_->Output() : stream_;
    }
    [[nodiscard]] Way HowWritten() const noexcept { return way_; }
    // Puts a replacement in place; a file written in place or a stream is closed (its failed
    // close reported). Throws OsError.
    void Commit();

private:
    Way way_ = Way::Replaced;
    File stream_;
    std::optional<FileReplacement> replacement_;
};

}  // namespace tarvil::platform
