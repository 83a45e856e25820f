// The POSIX half of the file layer (SaveFileNative.h): saves through a temporary file renamed over the
// target, in-place writes of devices, FIFOs and sockets, and reads, with the errno of each fault.

#include "platform/file/SaveFileNative.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <optional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace rk38::file {

namespace fs = std::filesystem;

namespace {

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

TStep CloseAfter(int AFd, int AError, std::string_view ANote) {
    if (::close(AFd) != 0 && AError == 0 && errno != EINTR)
        AError = errno;
    if (AError != 0)
        return Failed(AError, ANote);
    return {};
}

// Writes an existing regular file where it is: from its start, cut to the new length.
TStep OverwriteInPlace(const fs::path& APath, std::string_view ABytes, std::string_view ANote) {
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
TStep WriteDevice(const fs::path& APath, std::string_view ABytes) {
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
TStep WriteSocket(const fs::path& APath, std::string_view ABytes) {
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
    if (::fchown(AFd, AOld.st_uid, AOld.st_gid) != 0) {
        // A group the user does not belong to stays the user's own: no reason to refuse the save.
        [[maybe_unused]] const int groupKept = ::fchown(AFd, static_cast<uid_t>(-1), AOld.st_gid);
    }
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
TStep Replace(const fs::path& ATarget, const struct stat* AOld, std::string_view ABytes) {
    std::unique_lock<std::mutex> lock(SaveLock());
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
    return {};
}

} // namespace

bool IsDescriptorLink(const fs::path& APath) {
    // /proc/<pid>/fd/<n> (reached as /dev/stdout, /dev/fd/1, /proc/self/fd/1) names an open descriptor,
    // whose link text may be no path at all ("pipe:[1234]").
    std::error_code ec;
    const fs::path folder = fs::canonical(APath.parent_path().empty() ? "." : APath.parent_path(), ec);
    return !ec && folder.filename() == "fd" && folder.parent_path().parent_path() == "/proc";
}

TStep SaveTarget(const TTarget& ATarget, std::string_view ABytes) {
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

TExpected<std::string, TFailure> ReadNative(const fs::path& APath, std::size_t AMaxBytes, TReadFrom AFrom) {
    // Opening a FIFO waits for its writer unless the open may not block; a regular file reads the same
    // either way.
    const int nonBlocking = AFrom == TReadFrom::RegularFile ? O_NONBLOCK : 0;
    const int fd = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | nonBlocking);
    if (fd < 0) {
        const int error = errno;
        // A socket does not open at all.
        if (error == ENXIO && AFrom == TReadFrom::RegularFile)
            return TFailure{TFault::NotRegularFile, 0, {}};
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
    if (AFrom == TReadFrom::RegularFile && !S_ISREG(st.st_mode)) {
        ::close(fd);
        return TFailure{TFault::NotRegularFile, 0, {}};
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

} // namespace rk38::file
