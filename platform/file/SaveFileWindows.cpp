// The Windows half of the file layer (SaveFileNative.h): saves through a temporary file that replaces the
// target (ReplaceFileW), in-place writes of devices, and reads, with the system error code of each fault.

#include "platform/file/SaveFileNative.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace rk38::file {

namespace fs = std::filesystem;

namespace {

// Saves bytes to a path or reads a path into a string, turning each Windows error code into a
// TFault. SaveTarget hands the work to SaveTargetAsIs, which looks at what stands at the path and
// picks Replace (new and ordinary files) or WriteInPlace (devices), then refines a "not found"
// fault through NotFoundReason. Replace falls back to WriteInPlace when no temporary file may be
// created beside an existing target. While Replace runs, GTempPath and GArmed tell the signal
// handler which file to delete, so saves take turns under SaveLock. ReadNative stands apart and
// shares only the error mapping.
TFault FaultOf(DWORD ACode) {
    switch (ACode) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return TFault::MissingFolder;
    case ERROR_FILE_NOT_FOUND:
        return TFault::MissingFile;
    case ERROR_DIRECTORY:
        return TFault::NotAFolder;
    case ERROR_ACCESS_DENIED:
        return TFault::NoPermission;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return TFault::DiskFull;
    case ERROR_WRITE_PROTECT:
        return TFault::WriteProtected;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return TFault::Busy;
    case ERROR_FILENAME_EXCED_RANGE:
        return TFault::NameTooLong;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return TFault::BadName;
    case ERROR_CANT_RESOLVE_FILENAME:
        return TFault::LinkLoop;
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE:
        return TFault::ReaderGone;
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
        return TFault::InputOutput;
    default:
        return TFault::Other;
    }
}

// Keeps the raw code beside the fault, so errors that all map to Other can still be told apart.
TFailure Failed(DWORD ACode, std::string_view ANote = {}) {
    return {FaultOf(ACode), ACode, ANote};
}

// The temporary file's name for the signal handler, kept where a handler can read it.
std::array<wchar_t, 32768> GTempPath{};
volatile std::sig_atomic_t GArmed = 0;

// Ends the process without running destructors or exit handlers, which is why it deletes the file
// itself. The exit code is 128 plus the signal: SIGINT (2) gives 130, SIGTERM (15) gives 143.
extern "C" void RemoveTempOnSignal(int ASignal) {
    if (GArmed) {
        DeleteFileW(GTempPath.data());
        GArmed = 0;
    }
    std::_Exit(128 + ASignal);
}

// Holds the signal handlers for the length of one save. The path and flag behind it are global, so
// two instances must not be alive at once.
class TTempCleanup {
public:
    TTempCleanup() {
        for (std::size_t i = 0; i < Signals.size(); ++i) {
            FOld[i] = std::signal(Signals[i], RemoveTempOnSignal);
            // A signal the process was ignoring stays ignored: installing the handler has just
            // undone that, so it is put back.
            if (FOld[i] == SIG_IGN)
                std::signal(Signals[i], SIG_IGN);
        }
    }
    // Disarms before giving the old handlers back. SIG_ERR marks a handler that was never
    // installed and cannot be passed to signal, so the default takes its place.
    ~TTempCleanup() {
        Disarm();
        for (std::size_t i = 0; i < Signals.size(); ++i)
            std::signal(Signals[i], FOld[i] == SIG_ERR ? SIG_DFL : FOld[i]);
    }
    TTempCleanup(const TTempCleanup&) = delete;
    TTempCleanup& operator=(const TTempCleanup&) = delete;

    void Arm(const fs::path& ATemp) {
        const std::wstring& text = ATemp.native();
        // One place is kept for the terminator, so the longest path that fits has 32767
        // characters. A longer one is not copied, and the save goes on all the same.
        if (text.size() >= GTempPath.size())
            return;
        std::copy(text.begin(), text.end(), GTempPath.begin());
        GTempPath[text.size()] = L'\0';
        GArmed = 1;
    }
    void Disarm() { GArmed = 0; }

private:
    static constexpr std::array<int, 2> Signals{SIGINT, SIGTERM};
    std::array<void (*)(int), 2> FOld{};
};

TStep WriteHandle(HANDLE AFile, std::string_view ABytes, bool AFlush) {
    std::size_t done = 0;
    while (done < ABytes.size()) {
        // WriteFile counts in a 32-bit DWORD, so large data goes in pieces of at most 1 GiB: 2.5
        // GiB takes pieces of 1, 1 and 0.5. The loop advances by what was really written, which
        // may be less than asked.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(ABytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(AFile, ABytes.data() + done, chunk, &written, nullptr))
            return Failed(GetLastError());
        done += written;
    }
    if (AFlush && !FlushFileBuffers(AFile)) {
        const DWORD error = GetLastError();
        // Consoles and pipes have nothing to flush.
        if (error != ERROR_INVALID_HANDLE && error != ERROR_INVALID_FUNCTION)
            return Failed(error);
    }
    return {};
}

// Writes an existing file where it is: from its start, cut to the new length.
TStep WriteInPlace(const fs::path& APath, std::string_view ABytes, std::string_view ANote) {
    HANDLE file = CreateFileW(APath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Failed(GetLastError());
    const bool disk = GetFileType(file) == FILE_TYPE_DISK;
    // Only a file on a disk has buffers to flush: NUL and consoles refuse the flush itself.
    TStep written = WriteHandle(file, ABytes, disk);
    // The cut falls at the file pointer, just behind the last byte written: 60 bytes over an old
    // file of 100 leave 60. After a failed write nothing is cut.
    if (written && disk && !SetEndOfFile(file))
        written = Failed(GetLastError());
    // A close error counts only if nothing failed before it, so the first fault is the one
    // reported.
    if (!CloseHandle(file) && written)
        written = Failed(GetLastError());
    return disk ? WithNote(written, ANote) : written;
}

TStep Replace(const fs::path& ATarget, bool AExists, std::string_view ABytes) {
    // Taken before the cleanup object, hence released after it: the old signal handlers are back
    // before another save installs its own.
    const std::lock_guard<std::mutex> lock(SaveLock());
    TTempCleanup cleanup;
    // The temporary file goes into the target's own folder because neither ReplaceFileW nor this
    // MoveFileExW call can move a file to another volume.
    const fs::path folder = ATarget.parent_path();
    fs::path temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    for (int attempt = 0; attempt < CreateAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
        temp = TempNameIn(folder);
        cleanup.Arm(temp);
        file =
            CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        // Only a name already taken is worth another attempt; other errors would meet the next
        // name too.
        if (error != 0 && error != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        cleanup.Disarm();
        // A folder may refuse new files while the existing target itself is still writable.
        if (AExists && error == ERROR_ACCESS_DENIED)
            return WriteInPlace(ATarget, ABytes, InPlaceNote);
        return Failed(error);
    }
    Probe(temp);
    // Flushed before the swap, so that the target's name does not come to stand for data not yet
    // on the disk.
    TStep saved = WriteHandle(file, ABytes, true);
    // The handle shares nothing, so it must be closed before the file can be renamed.
    if (!CloseHandle(file) && saved)
        saved = Failed(GetLastError());
    // ReplaceFileW keeps the old file's attributes, owner and permissions.
    if (saved && AExists &&
        !ReplaceFileW(ATarget.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                      nullptr))
        saved = Failed(GetLastError());
    // Without MOVEFILE_REPLACE_EXISTING the move fails if a file has appeared under the target's
    // name meanwhile, rather than overwriting it.
    if (saved && !AExists && !MoveFileExW(temp.c_str(), ATarget.c_str(), MOVEFILE_WRITE_THROUGH))
        saved = Failed(GetLastError());
    if (!saved)
        DeleteFileW(temp.c_str());
    return saved;
}

TStep SaveTargetAsIs(const TTarget& ATarget, std::string_view ABytes) {
    const DWORD attributes = GetFileAttributesW(ATarget.Path.c_str());
    const DWORD error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
    if (error == ERROR_FILE_NOT_FOUND)
        return Replace(ATarget.Path, false, ABytes);
    if (error == 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return TFailure{TFault::IsAFolder, 0, {}};
    // Device names (NUL, CON, COM1) are written where they are: some systems give them no attributes,
    // others those of a plain file, and no temporary file can replace them.
    HANDLE probe = CreateFileW(ATarget.Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        const bool disk = GetFileType(probe) == FILE_TYPE_DISK;
        CloseHandle(probe);
        if (!disk)
            return WriteInPlace(ATarget.Path, ABytes, {});
    }
    // Attributes that cannot be read do not settle the matter: a target that opened for writing
    // exists and is replaced. If it did not open either, the attribute error is reported, not the
    // probe's.
    if (error != 0)
        return probe == INVALID_HANDLE_VALUE ? Failed(error) : Replace(ATarget.Path, true, ABytes);
    // Checked after the probe, so a device is written whatever its attributes say.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return TFailure{TFault::ReadOnlyFile, 0, {}};
    return Replace(ATarget.Path, true, ABytes);
}

// Windows says "not found" also when a part of the path is a file, and wine when a name is longer than
// a file system takes: the path itself tells these apart.
TFault NotFoundReason(const fs::path& APath, TFault AFault) {
    for (const fs::path& part : APath)
        if (part.native().size() > 255)
            return TFault::NameTooLong;
    std::error_code ec;
    // Climbs to the nearest ancestor that exists. For C:\a\b.txt\c\d.txt, where b.txt is a file,
    // it passes the absent c, stops at b.txt and answers NotAFolder. The root is its own parent
    // and ends the climb.
    for (fs::path p = APath.parent_path(); !p.empty() && p != p.parent_path(); p = p.parent_path()) {
        const fs::file_status status = fs::status(p, ec);
        if (fs::exists(status))
            return fs::is_directory(status) ? AFault : TFault::NotAFolder;
    }
    return AFault;
}

} // namespace

bool IsDescriptorLink(const fs::path&) {
    return false;
}

TStep SaveTarget(const TTarget& ATarget, std::string_view ABytes) {
    const TStep saved = SaveTargetAsIs(ATarget, ABytes);
    // Only the fault is refined; the system code and the note stay as they were.
    if (!saved &&
        (saved.error().Fault == TFault::MissingFolder || saved.error().Fault == TFault::MissingFile))
        return TFailure{NotFoundReason(ATarget.Path, saved.error().Fault), saved.error().Code,
                        saved.error().Note};
    return saved;
}

TExpected<std::string, TFailure> ReadNative(const fs::path& APath, std::size_t AMaxBytes, TReadFrom AFrom) {
    // Backup semantics let a folder be opened, so that it can be reported as one below; without
    // the flag the open fails with "access denied".
    HANDLE file = CreateFileW(APath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return TFailure{error == ERROR_ACCESS_DENIED ? TFault::NoReadPermission : FaultOf(error), error, {}};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(file);
        return TFailure{TFault::IsAFolder, 0, {}};
    }
    if (AFrom == TReadFrom::RegularFile && GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return TFailure{TFault::NotRegularFile, 0, {}};
    }
    std::string text;
    DWORD error = 0;
    std::array<char, 65536> buffer;
    // Reads up to one byte past the limit, so the caller can tell a text that is too long from one
    // that just fits: with a limit of 10, a file of 25 bytes yields 11 and one of 10 yields 10.
    while (text.size() <= AMaxBytes) {
        DWORD got = 0;
        const DWORD want =
            static_cast<DWORD>(std::min<std::size_t>(buffer.size(), AMaxBytes + 1 - text.size()));
        if (!ReadFile(file, buffer.data(), want, &got, nullptr)) {
            error = GetLastError();
            break;
        }
        if (got == 0)
            break;
        text.append(buffer.data(), got);
    }
    CloseHandle(file);
    // A pipe whose writer has closed it ends the text, as the end of a file does.
    if (error != 0 && error != ERROR_BROKEN_PIPE)
        return Failed(error);
    return text;
}

bool SameAsStandardOutput(const fs::path&) {
    return false;
}

} // namespace rk38::file
