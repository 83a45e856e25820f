#include "platform/file/SaveFile.h"

#include "platform/text/Hex.h"
#include "platform/text/TextRules.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <mutex>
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
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace rk38 {

namespace {

namespace fs = std::filesystem;

enum class TFault {
    NoName,
    TrailingSeparator,
    MissingFolder,
    MissingFile,
    FolderRefusesFiles,
    NotAFolder,
    IsAFolder,
    NoPermission,
    NoReadPermission,
    ReadOnlyFile,
    ReadOnlyFileSystem,
    WriteProtected,
    DiskFull,
    QuotaExceeded,
    FileTooLarge,
    Busy,
    NameTooLong,
    BadName,
    LinkLoop,
    NoReader,
    ReaderGone,
    SocketRefused,
    InputOutput,
    Other,
};

std::string ReasonText(TFault AFault, unsigned long ACode) {
    switch (AFault) {
    case TFault::NoName:
        return "не указано имя файла";
    case TFault::TrailingSeparator:
        return "путь оканчивается разделителем папок, а не именем файла";
    case TFault::MissingFolder:
        return "папка не существует";
    case TFault::MissingFile:
        return "файл не существует";
    case TFault::FolderRefusesFiles:
        return "в этой папке нельзя создавать файлы";
    case TFault::NotAFolder:
        return "часть пути не является папкой";
    case TFault::IsAFolder:
        return "по этому пути находится папка";
    case TFault::NoPermission:
        return "нет прав на запись";
    case TFault::NoReadPermission:
        return "нет прав на чтение";
    case TFault::ReadOnlyFile:
        return "файл защищён от записи (только для чтения)";
    case TFault::ReadOnlyFileSystem:
        return "файловая система доступна только для чтения";
    case TFault::WriteProtected:
        return "диск защищён от записи";
    case TFault::DiskFull:
        return "недостаточно места на диске";
    case TFault::QuotaExceeded:
        return "превышена дисковая квота";
    case TFault::FileTooLarge:
        return "файл слишком велик для этой файловой системы";
    case TFault::Busy:
        return "файл занят другой программой";
    case TFault::NameTooLong:
        return "слишком длинное имя файла";
    case TFault::BadName:
        return "недопустимое имя файла";
    case TFault::LinkLoop:
        return "символические ссылки образуют цикл";
    case TFault::NoReader:
        return "канал не открыт на чтение ни одной программой";
    case TFault::ReaderGone:
        return "читающая программа закрыла канал";
    case TFault::SocketRefused:
        return "сокет не принимает соединений";
    case TFault::InputOutput:
        return "ошибка ввода-вывода";
    case TFault::Other:
        break;
    }
    return "системная ошибка " + std::to_string(ACode);
}

std::string PathText(const fs::path& APath) {
    const std::u8string text = APath.u8string();
    return std::string(text.begin(), text.end());
}

// What went wrong, and whether the old contents of the file may have been hurt by then.
struct TFailure {
    TFault Fault = TFault::Other;
    unsigned long Code = 0;
    std::string_view Note; // said after the reason, or empty
};

constexpr std::string_view InPlaceNote =
    " Файл перезаписывался на месте, так как в его папке нельзя создать временный файл; "
    "его прежнее содержимое могло быть испорчено.";
constexpr std::string_view DirectNote =
    " Файл перезаписывался на месте; его прежнее содержимое могло быть испорчено.";

TError SaveMessage(const fs::path& APath, const TFailure& AFailure) {
    return {"Не удалось сохранить файл " + Quoted(PathText(APath)) + ": " +
            ReasonText(AFailure.Fault, AFailure.Code) + "." + std::string(AFailure.Note)};
}

TError ReadMessage(const fs::path& APath, const TFailure& AFailure) {
    return {"Не удалось прочитать файл " + Quoted(PathText(APath)) + ": " +
            ReasonText(AFailure.Fault, AFailure.Code) + "."};
}

// A short name no other writer uses, whatever the length of the target's name.
fs::path TempNameIn(const fs::path& AFolder) {
    static std::mutex guard;
    static std::mt19937_64 random{std::random_device{}()};
    std::uint64_t value = 0;
    {
        const std::lock_guard<std::mutex> lock(guard);
        value = random();
    }
    std::string name = ".rk38-";
    AppendHex(name, value, 12, THexCase::Lower);
    name += ".tmp";
    return AFolder.empty() ? fs::path(name) : AFolder / name;
}

constexpr int CreateAttempts = 16;
constexpr int MaxLinkHops = 40;

// The save of one process at a time: the signal handlers know of one temporary file.
std::mutex GSaveLock;
std::atomic<TSaveProbe> GProbe{nullptr};

void Probe(const fs::path& ATemp) {
    if (const TSaveProbe probe = GProbe.load())
        probe(ATemp);
}

// The file a path stands for once its symbolic links are followed, resolved once.
struct TTarget {
    fs::path Path;
    bool Descriptor = false; // a link to a descriptor of a process (/dev/stdout): written as it is
};

#ifdef _WIN32
bool IsDescriptorLink(const fs::path&) {
    return false;
}
#else
// /proc/<pid>/fd/<n> (reached as /dev/stdout, /dev/fd/1, /proc/self/fd/1) names an open descriptor, whose
// link text may be no path at all ("pipe:[1234]").
bool IsDescriptorLink(const fs::path& APath) {
    std::error_code ec;
    const fs::path folder = fs::canonical(APath.parent_path().empty() ? "." : APath.parent_path(), ec);
    return !ec && folder.filename() == "fd" && folder.parent_path().parent_path() == "/proc";
}
#endif

TExpected<TTarget, TFailure> ResolveLinks(const fs::path& APath) {
    fs::path p = APath;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(p, ec);
        // A missing path, or a fault on the way to it, comes out truly when the file is created.
        if (!fs::is_symlink(status))
            return TTarget{p, false};
        if (IsDescriptorLink(p))
            return TTarget{APath, true};
        const fs::path link = fs::read_symlink(p, ec);
        if (ec)
            return TFailure{TFault::Other, static_cast<unsigned long>(ec.value()), {}};
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    return TFailure{TFault::LinkLoop, 0, {}};
}

#ifdef _WIN32

// ---- Windows ---------------------------------------------------------------------------------------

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

TFailure Failed(DWORD ACode, std::string_view ANote = {}) {
    return {FaultOf(ACode), ACode, ANote};
}

// The temporary file's name for the signal handler, kept where a handler can read it.
std::array<wchar_t, 32768> GTempPath{};
volatile std::sig_atomic_t GArmed = 0;

extern "C" void RemoveTempOnSignal(int ASignal) {
    if (GArmed) {
        DeleteFileW(GTempPath.data());
        GArmed = 0;
    }
    std::_Exit(128 + ASignal);
}

class TTempCleanup {
public:
    TTempCleanup() {
        for (std::size_t i = 0; i < Signals.size(); ++i) {
            FOld[i] = std::signal(Signals[i], RemoveTempOnSignal);
            if (FOld[i] == SIG_IGN)
                std::signal(Signals[i], SIG_IGN);
        }
    }
    ~TTempCleanup() {
        Disarm();
        for (std::size_t i = 0; i < Signals.size(); ++i)
            std::signal(Signals[i], FOld[i] == SIG_ERR ? SIG_DFL : FOld[i]);
    }
    TTempCleanup(const TTempCleanup&) = delete;
    TTempCleanup& operator=(const TTempCleanup&) = delete;

    void Arm(const fs::path& ATemp) {
        const std::wstring& text = ATemp.native();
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

std::optional<TFailure> WriteHandle(HANDLE AFile, std::string_view ABytes, bool AFlush) {
    std::size_t done = 0;
    while (done < ABytes.size()) {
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
    return std::nullopt;
}

// Writes an existing file where it is: from its start, cut to the new length.
std::optional<TFailure> WriteInPlace(const fs::path& APath, std::string_view ABytes, std::string_view ANote) {
    HANDLE file = CreateFileW(APath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Failed(GetLastError());
    const bool disk = GetFileType(file) == FILE_TYPE_DISK;
    // Only a file on a disk has buffers to flush: NUL and consoles refuse the flush itself.
    std::optional<TFailure> failure = WriteHandle(file, ABytes, disk);
    if (!failure && disk && !SetEndOfFile(file))
        failure = Failed(GetLastError());
    if (!CloseHandle(file) && !failure)
        failure = Failed(GetLastError());
    if (failure && disk)
        failure->Note = ANote;
    return failure;
}

std::optional<TFailure> Replace(const fs::path& ATarget, bool AExists, std::string_view ABytes) {
    const std::lock_guard<std::mutex> lock(GSaveLock);
    TTempCleanup cleanup;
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
        if (error != 0 && error != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        cleanup.Disarm();
        if (AExists && error == ERROR_ACCESS_DENIED)
            return WriteInPlace(ATarget, ABytes, InPlaceNote);
        return Failed(error);
    }
    Probe(temp);
    std::optional<TFailure> failure = WriteHandle(file, ABytes, true);
    if (!CloseHandle(file) && !failure)
        failure = Failed(GetLastError());
    // ReplaceFileW keeps the old file's attributes, owner and permissions.
    if (!failure && AExists &&
        !ReplaceFileW(ATarget.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                      nullptr))
        failure = Failed(GetLastError());
    if (!failure && !AExists && !MoveFileExW(temp.c_str(), ATarget.c_str(), MOVEFILE_WRITE_THROUGH))
        failure = Failed(GetLastError());
    if (failure)
        DeleteFileW(temp.c_str());
    return failure;
}

std::optional<TFailure> SaveTargetAsIs(const TTarget& ATarget, std::string_view ABytes) {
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
    if (error != 0)
        return probe == INVALID_HANDLE_VALUE ? Failed(error) : Replace(ATarget.Path, true, ABytes);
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
    for (fs::path p = APath.parent_path(); !p.empty() && p != p.parent_path(); p = p.parent_path()) {
        const fs::file_status status = fs::status(p, ec);
        if (fs::exists(status))
            return fs::is_directory(status) ? AFault : TFault::NotAFolder;
    }
    return AFault;
}

std::optional<TFailure> SaveTarget(const TTarget& ATarget, std::string_view ABytes) {
    std::optional<TFailure> failure = SaveTargetAsIs(ATarget, ABytes);
    if (failure && (failure->Fault == TFault::MissingFolder || failure->Fault == TFault::MissingFile))
        failure->Fault = NotFoundReason(ATarget.Path, failure->Fault);
    return failure;
}

TExpected<std::string, TFailure> ReadNative(const fs::path& APath, std::size_t AMaxBytes) {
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
    std::string text;
    DWORD error = 0;
    std::array<char, 65536> buffer;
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

#else

// ---- POSIX -----------------------------------------------------------------------------------------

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
        return TFault::DiskFull;
    case EDQUOT:
        return TFault::QuotaExceeded;
    case EFBIG:
        return TFault::FileTooLarge;
    case EROFS:
        return TFault::ReadOnlyFileSystem;
    case EBUSY:
    case ETXTBSY:
        return TFault::Busy;
    case ENAMETOOLONG:
        return TFault::NameTooLong;
    case EILSEQ:
        return TFault::BadName;
    case ELOOP:
        return TFault::LinkLoop;
    case ENXIO:
        return TFault::NoReader;
    case EPIPE:
    case ECONNRESET:
        return TFault::ReaderGone;
    case ECONNREFUSED:
        return TFault::SocketRefused;
    case EIO:
        return TFault::InputOutput;
    default:
        return TFault::Other;
    }
}

TFailure Failed(int ACode, std::string_view ANote = {}) {
    return {FaultOf(ACode), static_cast<unsigned long>(ACode), ANote};
}

// The temporary file's name for the signal handler, kept where a handler can read it.
std::array<char, 4096> GTempPath{};
volatile std::sig_atomic_t GArmed = 0;
constexpr std::array<int, 3> Signals{SIGTERM, SIGINT, SIGHUP};
std::array<struct sigaction, 3> GOldActions{};

extern "C" void RemoveTempOnSignal(int ASignal) {
    if (GArmed) {
        ::unlink(GTempPath.data());
        GArmed = 0;
    }
    for (std::size_t i = 0; i < Signals.size(); ++i) {
        if (Signals[i] != ASignal)
            continue;
        if (GOldActions[i].sa_handler == SIG_DFL && !(GOldActions[i].sa_flags & SA_SIGINFO))
            ::_exit(128 + ASignal);
        // The program's own handler runs once this one returns and unblocks the signal.
        ::sigaction(ASignal, &GOldActions[i], nullptr);
        ::raise(ASignal);
        return;
    }
    ::_exit(128 + ASignal);
}

// Removes the temporary file on the three ending signals while it exists.
class TTempCleanup {
public:
    TTempCleanup() {
        struct sigaction action {};
        action.sa_handler = RemoveTempOnSignal;
        sigemptyset(&action.sa_mask);
        for (int s : Signals)
            sigaddset(&action.sa_mask, s);
        for (std::size_t i = 0; i < Signals.size(); ++i) {
            ::sigaction(Signals[i], nullptr, &GOldActions[i]);
            FInstalled[i] = GOldActions[i].sa_handler != SIG_IGN || (GOldActions[i].sa_flags & SA_SIGINFO);
            if (FInstalled[i])
                ::sigaction(Signals[i], &action, nullptr);
        }
    }
    ~TTempCleanup() {
        Disarm();
        for (std::size_t i = 0; i < Signals.size(); ++i)
            if (FInstalled[i])
                ::sigaction(Signals[i], &GOldActions[i], nullptr);
    }
    TTempCleanup(const TTempCleanup&) = delete;
    TTempCleanup& operator=(const TTempCleanup&) = delete;

    // Set before the file is created: a signal in between removes a file that is not there yet.
    void Arm(const fs::path& ATemp) {
        const std::string& text = ATemp.native();
        if (text.size() >= GTempPath.size())
            return;
        GArmed = 0;
        std::copy(text.begin(), text.end(), GTempPath.begin());
        GTempPath[text.size()] = '\0';
        GArmed = 1;
    }
    void Disarm() { GArmed = 0; }

private:
    std::array<bool, 3> FInstalled{};
};

// Keeps a reader that went away from ending the process by SIGPIPE: the write fails with EPIPE instead.
class TNoSigPipe {
public:
    TNoSigPipe() {
        sigemptyset(&FPipe);
        sigaddset(&FPipe, SIGPIPE);
        sigpending(&FPendingBefore);
        pthread_sigmask(SIG_BLOCK, &FPipe, &FOld);
    }
    ~TNoSigPipe() {
        // A SIGPIPE raised by our own write is taken off before the signal mask is restored.
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) && !sigismember(&FPendingBefore, SIGPIPE)) {
            const timespec zero{};
            sigtimedwait(&FPipe, nullptr, &zero);
        }
        pthread_sigmask(SIG_SETMASK, &FOld, nullptr);
    }
    TNoSigPipe(const TNoSigPipe&) = delete;
    TNoSigPipe& operator=(const TNoSigPipe&) = delete;

private:
    sigset_t FPipe{}, FOld{}, FPendingBefore{};
};

int WriteAll(int AFd, std::string_view ABytes) {
    std::size_t done = 0;
    while (done < ABytes.size()) {
        const ssize_t written = ::write(AFd, ABytes.data() + done, ABytes.size() - done);
        if (written < 0) {
            if (errno != EINTR)
                return errno;
        } else {
            done += static_cast<std::size_t>(written);
        }
    }
    return 0;
}

// fsync of what has nothing to flush (a pipe, a terminal) is no fault.
int Flush(int AFd) {
    if (::fsync(AFd) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EROFS)
        return 0;
    return errno;
}

std::optional<TFailure> CloseAfter(int AFd, int AError, std::string_view ANote) {
    if (::close(AFd) != 0 && AError == 0 && errno != EINTR)
        AError = errno;
    if (AError != 0)
        return Failed(AError, ANote);
    return std::nullopt;
}

// Writes an existing regular file where it is: from its start, cut to the new length.
std::optional<TFailure> OverwriteInPlace(const fs::path& APath, std::string_view ABytes,
                                         std::string_view ANote) {
    const int fd = ::open(APath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Failed(errno);
    int error = WriteAll(fd, ABytes);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(ABytes.size())) != 0)
        error = errno;
    if (error == 0)
        error = Flush(fd);
    return CloseAfter(fd, error, ANote);
}

// A device or FIFO: opened as it is and written; nothing is created, truncated or renamed.
std::optional<TFailure> WriteDevice(const fs::path& APath, std::string_view ABytes) {
    // Without O_NONBLOCK, opening a FIFO that nobody reads would wait for a reader for ever.
    const int fd = ::open(APath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return Failed(errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int error = 0;
    {
        const TNoSigPipe noSigPipe;
        error = WriteAll(fd, ABytes);
    }
    if (error == 0)
        error = Flush(fd);
    return CloseAfter(fd, error, {});
}

// A socket: connected to as a stream and sent the bytes.
std::optional<TFailure> WriteSocket(const fs::path& APath, std::string_view ABytes) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& name = APath.native();
    if (name.size() >= sizeof(address.sun_path))
        return Failed(ENAMETOOLONG);
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Failed(errno);
    int error = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        error = errno;
    for (std::size_t done = 0; error == 0 && done < ABytes.size();) {
        const ssize_t sent = ::send(fd, ABytes.data() + done, ABytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno != EINTR)
            error = errno;
        else if (sent > 0)
            done += static_cast<std::size_t>(sent);
    }
    if (error == 0)
        ::shutdown(fd, SHUT_WR);
    return CloseAfter(fd, error, {});
}

// The new file takes the owner, group and mode of the one it replaces; the owner only where the
// process may give it (root), the group where the user belongs to it.
int CopyOwnerAndMode(int AFd, const struct stat& AOld) {
    if (::fchown(AFd, AOld.st_uid, AOld.st_gid) != 0)
        (void)::fchown(AFd, static_cast<uid_t>(-1), AOld.st_gid);
    // After fchown, which clears the set-user-ID and set-group-ID bits.
    if (::fchmod(AFd, AOld.st_mode & 07777) != 0)
        return errno;
    return 0;
}

void FlushFolder(const fs::path& AFolder) {
    // The file is complete and in place already, so a failure here is not reported.
    const int dir = ::open(AFolder.empty() ? "." : AFolder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// A new file, or a regular file AOld, saved by a temporary file renamed over it.
std::optional<TFailure> Replace(const fs::path& ATarget, const struct stat* AOld, std::string_view ABytes) {
    std::unique_lock<std::mutex> lock(GSaveLock);
    std::optional<TTempCleanup> cleanup(std::in_place);
    const fs::path folder = ATarget.parent_path();
    fs::path temp;
    int fd = -1;
    int error = 0;
    for (int attempt = 0; attempt < CreateAttempts && fd < 0; ++attempt) {
        temp = TempNameIn(folder);
        cleanup->Arm(temp);
        // A replaced file's contents stay private until its own mode is set.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, AOld ? 0600 : 0666);
        error = fd < 0 ? errno : 0;
        if (error != 0 && error != EEXIST)
            break;
    }
    if (fd < 0) {
        cleanup.reset();
        lock.unlock();
        if (AOld && (error == EACCES || error == EPERM))
            return OverwriteInPlace(ATarget, ABytes, InPlaceNote);
        std::error_code ec;
        if (error == ENOENT && fs::is_directory(folder.empty() ? "." : folder, ec))
            return TFailure{TFault::FolderRefusesFiles, 0, {}};
        return Failed(error);
    }
    Probe(temp);
    error = AOld ? CopyOwnerAndMode(fd, *AOld) : 0;
    if (error == 0)
        error = WriteAll(fd, ABytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0 && ::rename(temp.c_str(), ATarget.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        cleanup.reset();
        lock.unlock();
        // A file mounted over its folder's entry (a bind mount) cannot be renamed over, only written.
        if (AOld && error == EBUSY)
            return OverwriteInPlace(ATarget, ABytes, DirectNote);
        return Failed(error);
    }
    cleanup.reset();
    FlushFolder(folder);
    return std::nullopt;
}

std::optional<TFailure> SaveTarget(const TTarget& ATarget, std::string_view ABytes) {
    struct stat st {};
    if (::stat(ATarget.Path.c_str(), &st) != 0) {
        if (errno == ENOENT && !ATarget.Descriptor)
            return Replace(ATarget.Path, nullptr, ABytes);
        return Failed(errno);
    }
    if (S_ISDIR(st.st_mode))
        return TFailure{TFault::IsAFolder, 0, {}};
    if (S_ISSOCK(st.st_mode))
        return WriteSocket(ATarget.Path, ABytes);
    if (!S_ISREG(st.st_mode))
        return WriteDevice(ATarget.Path, ABytes);
    if ((st.st_mode & 0222) == 0)
        return TFailure{TFault::ReadOnlyFile, 0, {}};
    if (::faccessat(AT_FDCWD, ATarget.Path.c_str(), W_OK, AT_EACCESS) != 0)
        return Failed(errno);
    if (ATarget.Descriptor)
        return OverwriteInPlace(ATarget.Path, ABytes, DirectNote);
    return Replace(ATarget.Path, &st, ABytes);
}

TExpected<std::string, TFailure> ReadNative(const fs::path& APath, std::size_t AMaxBytes) {
    const int fd = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM)
            return TFailure{TFault::NoReadPermission, 0, {}};
        std::error_code ec;
        if (error == ENOENT && fs::is_directory(APath.parent_path().empty() ? "." : APath.parent_path(), ec))
            return TFailure{TFault::MissingFile, 0, {}};
        return Failed(error);
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return TFailure{TFault::IsAFolder, 0, {}};
    }
    std::string text;
    int error = 0;
    std::array<char, 65536> buffer;
    while (text.size() <= AMaxBytes) {
        const std::size_t want = std::min<std::size_t>(buffer.size(), AMaxBytes + 1 - text.size());
        const ssize_t got = ::read(fd, buffer.data(), want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = errno;
        if (got <= 0)
            break;
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (error != 0)
        return Failed(error);
    return text;
}

bool SameAsStandardOutput(const fs::path& APath) {
    struct stat path {
    }, out{};
    return ::stat(APath.c_str(), &path) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
           path.st_dev == out.st_dev && path.st_ino == out.st_ino;
}

#endif

} // namespace

TExpected<void> SaveFile(const fs::path& APath, std::string_view ABytes) {
    if (APath.empty())
        return SaveMessage(APath, {TFault::NoName, 0, {}});
    if (!APath.has_filename()) {
        std::error_code ec;
        const bool folder = fs::is_directory(APath, ec);
        return SaveMessage(APath, {folder ? TFault::IsAFolder : TFault::TrailingSeparator, 0, {}});
    }
    const TExpected<TTarget, TFailure> target = ResolveLinks(APath);
    if (!target)
        return SaveMessage(APath, target.error());
    if (const std::optional<TFailure> fault = SaveTarget(*target, ABytes))
        return SaveMessage(APath, *fault);
    return {};
}

TExpected<std::string> ReadFileLimited(const fs::path& APath, std::size_t AMaxBytes) {
    if (APath.empty())
        return ReadMessage(APath, {TFault::NoName, 0, {}});
    TExpected<std::string, TFailure> text = ReadNative(APath, AMaxBytes);
    if (!text)
        return ReadMessage(APath, text.error());
    return std::move(*text);
}

bool IsStandardOutput(const fs::path& APath) {
    return !APath.empty() && SameAsStandardOutput(APath);
}

void SetSaveProbe(TSaveProbe AProbe) {
    GProbe.store(AProbe);
}

} // namespace rk38
