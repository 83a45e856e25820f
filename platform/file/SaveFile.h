#pragma once
// Saving and reading whole files. This is the one place of the program that calls the operating
// system's file API directly; the window and rk38-cli save through SaveFile alike.

#include "platform/base/Expected.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace rk38 {

// Saves ABytes (the whole file, built in memory beforehand) to APath and keeps what that path is:
// - a path that does not exist, or a regular file, is written to a temporary file beside it, flushed to
//   the disk and renamed over it; a replaced file keeps its mode, and its owner and group where the
//   process may set them; the folder is flushed too. On a failure the old file stays as it was;
// - a symbolic link is resolved once, when the save starts; the file it points to is saved as above (the
//   temporary file goes beside that file) and the link stays a link;
// - a device, FIFO or socket (and a link to one of the process's descriptors, like /dev/stdout) is
//   written directly, in place, and never replaced; a FIFO without a reader is refused at once;
// - a regular file that the user may write but whose folder refuses new files (no write permission) is
//   overwritten in place; only a fault during that last write can then hurt it, and its message says so;
// - a file without write permission, or read-only for everyone, is refused, also for root.
// The temporary name is short (".rk38-<12 hex digits>.tmp") whatever the target's length. While the
// temporary file exists, SIGTERM, SIGINT and SIGHUP remove it and end the process with exit code
// 128 + the signal's number (a handler of the program's own runs after the removal instead; an ignored
// signal stays ignored). One save runs at a time per process; a second waits for the first.
// On a failure the error is a Russian message that names APath and the true reason.
TExpected<void> SaveFile(const std::filesystem::path& APath, std::string_view ABytes);

// The whole file at APath, but never more than AMaxBytes + 1 bytes, so that a caller can refuse a larger
// file (size() > AMaxBytes) without holding it; or a Russian message that names APath and the reason
// (missing file or folder, a folder, no permission, ...).
// What the path may name: any file that reads (a pipe, a terminal, a device too), or only a regular file
// on a disk; the second refuses a FIFO, a device or a socket at once, without waiting for a writer.
enum class TReadFrom { AnyFile, RegularFile };
TExpected<std::string> ReadFileLimited(const std::filesystem::path& APath, std::size_t AMaxBytes,
                                       TReadFrom AFrom = TReadFrom::AnyFile);

// True when APath names the file, pipe or terminal that the process's standard output writes to.
bool IsStandardOutput(const std::filesystem::path& APath);

// For tests only: called with the temporary file's path right after it has been created.
using TSaveProbe = void (*)(const std::filesystem::path& ATempPath);
void SetSaveProbe(TSaveProbe AProbe);

} // namespace rk38
