/*
 * Saves a whole file by writing the bytes to a new, randomly named file in the target's own
 * folder, flushing and closing it, and then renaming it over the target. WriteFileAtomically
 * screens out paths without a file name and passes the rest to the WriteNative of the platform
 * being built. Each half turns its system error code into a TFault through FaultOf, and Message
 * turns that into the Russian text. The first error stops the remaining steps and is the one
 * reported; the temporary file is then deleted, so the target changes only by the final rename.
 */
#include "platform/file/AtomicFile.h"

#include <algorithm>
#include <cstdint>
#include <random>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace rk38 {

namespace {

// The reasons a user can be told, common to both platforms. A new entry needs its text in Message
// and a mapping in the FaultOf of each platform that can report it.
enum class TFault {
    NoName,
    MissingFolder,
    NotAFolder,
    IsAFolder,
    NoPermission,
    DiskFull,
    ReadOnly,
    Busy,
    NameTooLong,
    BadName,
    Other,
};

// u8string gives UTF-8 on both platforms, but as char8_t, so the bytes are copied one by one into
// the plain string the messages use.
std::string PathText(const std::filesystem::path& APath) {
    const std::u8string text = APath.u8string();
    return std::string(text.begin(), text.end());
}

// ACode reaches the text only for TFault::Other; for the named faults it is ignored, which is why
// callers without a system code pass 0.
std::string Message(const std::filesystem::path& APath, TFault AFault, unsigned long ACode) {
    std::string reason;
    switch (AFault) {
    case TFault::NoName:
        reason = "не указано имя файла";
        break;
    case TFault::MissingFolder:
        reason = "папка не существует";
        break;
    case TFault::NotAFolder:
        reason = "часть пути не является папкой";
        break;
    case TFault::IsAFolder:
        reason = "по этому пути находится папка";
        break;
    case TFault::NoPermission:
        reason = "нет прав на запись";
        break;
    case TFault::DiskFull:
        reason = "недостаточно места на диске";
        break;
    case TFault::ReadOnly:
        reason = "диск защищён от записи";
        break;
    case TFault::Busy:
        reason = "файл занят другой программой";
        break;
    case TFault::NameTooLong:
        reason = "слишком длинное имя файла";
        break;
    case TFault::BadName:
        reason = "недопустимое имя файла";
        break;
    case TFault::Other:
        reason = "системная ошибка " + std::to_string(ACode);
        break;
    }
    return "Не удалось сохранить файл «" + PathText(APath) + "»: " + reason + ".";
}

// A name no other writer uses: the target's name, a random part and ".tmp".
std::filesystem::path TempPathBeside(const std::filesystem::path& APath) {
    static std::mt19937_64 random{std::random_device{}()};
    constexpr char digits[] = "0123456789abcdef";
    std::uint64_t value = random();
    std::string suffix;
    // Takes the low 48 bits, lowest digit first: a value ending in hex 1a3 gives a suffix starting
    // with "3a1".
    for (int i = 0; i < 12; ++i, value >>= 4) {
        suffix += digits[value & 0xF];
    }
    std::filesystem::path temp = APath;
    // += joins text without a separator, so "out/a.pdf" becomes "out/a.pdf.<12 digits>.tmp" in the
    // same folder. Staying there keeps the final rename within one file system.
    temp += "." + suffix + ".tmp";
    return temp;
}

// Upper limit on new names tried when the drawn one is already taken; other errors end the
// attempts at once.
constexpr int KCreateAttempts = 16;

#ifdef _WIN32

// APath is the target, needed because one access-denied code covers two different situations.
TFault FaultOf(DWORD ACode, const std::filesystem::path& APath) {
    switch (ACode) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return TFault::MissingFolder;
    case ERROR_DIRECTORY:
        return TFault::NotAFolder;
    case ERROR_ACCESS_DENIED: {
        // Replacing a folder is refused as "access denied" too; say what the user can fix.
        std::error_code ec;
        return std::filesystem::is_directory(APath, ec) ? TFault::IsAFolder : TFault::NoPermission;
    }
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return TFault::DiskFull;
    case ERROR_WRITE_PROTECT:
        return TFault::ReadOnly;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return TFault::Busy;
    case ERROR_FILENAME_EXCED_RANGE:
        return TFault::NameTooLong;
    case ERROR_INVALID_NAME:
        return TFault::BadName;
    default:
        return TFault::Other;
    }
}

std::optional<std::string> Fail(const std::filesystem::path& APath, DWORD ACode) {
    return Message(APath, FaultOf(ACode, APath), ACode);
}

std::optional<std::string> WriteNative(const std::filesystem::path& APath, std::string_view ABytes) {
    std::filesystem::path temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < KCreateAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
        temp = TempPathBeside(APath);
        // CREATE_NEW fails if the name exists, so no other file is ever overwritten here. Share
        // mode 0 keeps other programs from opening the file while it is being written.
        file =
            CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        return Fail(APath, GetLastError());
    }
    DWORD error = 0;
    std::size_t done = 0;
    while (error == 0 && done < ABytes.size()) {
        // WriteFile counts in a 32-bit DWORD, so large data goes in pieces of at most 1 GiB: 2.5
        // GiB is written as 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(ABytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, ABytes.data() + done, chunk, &written, nullptr)) {
            error = GetLastError();
        }
        done += written;
    }
    // The data has to be on the disk before the rename, or a power cut could leave the target's
    // name on an incomplete file.
    if (error == 0 && !FlushFileBuffers(file)) {
        error = GetLastError();
    }
    // Closed even after an error, and before the move, since a handle opened without sharing would
    // block the rename. An earlier error is kept over one from closing.
    if (!CloseHandle(file) && error == 0) {
        error = GetLastError();
    }
    if (error == 0 &&
        !MoveFileExW(temp.c_str(), APath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    // The code was saved in error beforehand, because DeleteFileW may change what GetLastError
    // returns.
    if (error != 0) {
        DeleteFileW(temp.c_str());
        return Fail(APath, error);
    }
    return std::nullopt;
}

#else

// An exhausted quota and an exceeded file size limit get the same text as a full disk.
TFault FaultOf(int ACode) {
    switch (ACode) {
    case ENOENT:
        return TFault::MissingFolder;
    case ENOTDIR:
        return TFault::NotAFolder;
    case EISDIR:
        return TFault::IsAFolder;
    case EACCES:
    case EPERM:
        return TFault::NoPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return TFault::DiskFull;
    case EROFS:
        return TFault::ReadOnly;
    case EBUSY:
    case ETXTBSY:
        return TFault::Busy;
    case ENAMETOOLONG:
        return TFault::NameTooLong;
    case EILSEQ:
        return TFault::BadName;
    default:
        return TFault::Other;
    }
}

std::optional<std::string> Fail(const std::filesystem::path& APath, int ACode) {
    return Message(APath, FaultOf(ACode), static_cast<unsigned long>(ACode));
}

std::optional<std::string> WriteNative(const std::filesystem::path& APath, std::string_view ABytes) {
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < KCreateAttempts && fd < 0; ++attempt) {
        temp = TempPathBeside(APath);
        // O_EXCL makes the call fail with EEXIST when the name is taken, and the loop then draws
        // another. The process's umask narrows the 0666.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return Fail(APath, errno);
    }
    int error = 0;
    std::size_t done = 0;
    while (error == 0 && done < ABytes.size()) {
        // write may take fewer bytes than asked; done moves on by what was taken and the loop
        // sends the rest. After EINTR nothing was written, so the same piece is tried again.
        const ssize_t written = ::write(fd, ABytes.data() + done, ABytes.size() - done);
        if (written < 0) {
            if (errno != EINTR) {
                error = errno;
            }
        } else {
            done += static_cast<std::size_t>(written);
        }
    }
    // Must come before the rename: otherwise the new name could reach the disk before the contents
    // do.
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    // Runs on every path so that the descriptor is not leaked; its error counts only when nothing
    // failed earlier.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temp.c_str(), APath.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return Fail(APath, error);
    }
    // Flushing the folder makes the new entry survive a power cut; the file is complete and in place
    // already, so a failure here is not reported.
    std::filesystem::path folder = APath.parent_path();
    // A bare name such as "a.pdf" has an empty parent path, which stands for the current folder.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

#endif

} // namespace

std::optional<std::string> WriteFileAtomically(const std::filesystem::path& APath, std::string_view ABytes) {
    // "out/" has no file name and is reported as a folder without asking the disk. Both refusals
    // happen before any temporary file is created.
    if (APath.empty() || !APath.has_filename()) {
        return Message(APath, APath.empty() ? TFault::NoName : TFault::IsAFolder, 0);
    }
    return WriteNative(APath, ABytes);
}

} // namespace rk38
