#include "platform/file/SaveFile.h"
#include "tests/support/TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace rk38 {
namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& APath) {
    const std::u8string text = APath.u8string();
    return std::string(text.begin(), text.end());
}

std::string ReadAll(const fs::path& APath) {
    std::ifstream in(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& APath, std::string_view ABytes) {
    std::ofstream out(APath, std::ios::binary);
    out.write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
}

// What a save reports: "saved", or its message.
std::string Outcome(const TExpected<void>& AResult) {
    return AResult ? std::string("saved") : AResult.error().Message;
}

std::string Failure(const fs::path& APath, std::string_view AReason) {
    return "Не удалось сохранить файл «" + Utf8(APath) + "»: " + std::string(AReason) + ".";
}

// Every test works in a fresh folder of its own (with a Cyrillic name, as users' folders often have).
class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::permissions(FDir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    // The names in a folder, to see that no temporary file stays behind.
    static std::vector<std::string> Entries(const fs::path& AFolder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(AFolder))
            names.push_back(Utf8(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Entries() const { return Entries(FDir); }
    const test::TTempDir FTemp{"rk38-файлы"};
    const fs::path FDir = FTemp.Path();
};

TEST_F(SaveFileTest, WritesANewFileAndReplacesAnOldOne) {
    const fs::path target = FDir / u8"Опросный лист.pdf";
    const std::string bytes = std::string("%PDF-1.5\n\0\xFF", 12) + std::string(100000, 'x');
    EXPECT_EQ(Outcome(SaveFile(target, bytes)), "saved");
    EXPECT_EQ(ReadAll(target), bytes);

    EXPECT_EQ(Outcome(SaveFile(target, "second")), "saved");
    EXPECT_EQ(ReadAll(target), "second");

    EXPECT_EQ(Outcome(SaveFile(target, "")), "saved");
    EXPECT_EQ(ReadAll(target), "");
    EXPECT_EQ(Entries(),
              std::vector<std::string>{"\xD0\x9E\xD0\xBF\xD1\x80\xD0\xBE\xD1\x81\xD0\xBD\xD1\x8B\xD0\xB9 "
                                       "\xD0\xBB\xD0\xB8\xD1\x81\xD1\x82.pdf"});
}

// A fault leaves no file behind, keeps whatever was there, and says in Russian which path failed and why.
TEST_F(SaveFileTest, FaultsAreReportedByPathAndTrueReason) {
    WriteAll(FDir / "plain.txt", "keep");
    fs::create_directory(FDir / "folder");
    WriteAll(FDir / "folder" / "inside.txt", "keep too");
    WriteAll(FDir / "read-only.pdf", "keep read-only");
    fs::permissions(FDir / "read-only.pdf",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct TCase {
        fs::path Target;
        std::string Reason;
    };
    std::vector<TCase> cases{
        {FDir / "missing" / "a.pdf", "папка не существует"},
        {FDir / "plain.txt" / "a.pdf", "часть пути не является папкой"},
        {FDir / "folder", "по этому пути находится папка"},
        {FDir / "folder" / "", "по этому пути находится папка"},
        {FDir / ".", "по этому пути находится папка"},
        {FDir / "a.pdf" / "", "путь оканчивается разделителем папок, а не именем файла"},
        {FDir / (std::string(252, 'a') + ".pdf"), "слишком длинное имя файла"},
        // Read-only for everyone: refused also for root, who could write it.
        {FDir / "read-only.pdf", "файл защищён от записи (только для чтения)"},
    };
#ifndef _WIN32
    // Symbolic links need a privilege on Windows.
    fs::create_symlink("loop-b", FDir / "loop-a");
    fs::create_symlink("loop-a", FDir / "loop-b");
    cases.push_back({FDir / "loop-a", "символические ссылки образуют цикл"});
    // A folder that exists but takes no new files; the file in it is not replaced by a PDF.
    cases.push_back({"/proc/self/comm", "в этой папке нельзя создавать файлы"});
    // A FIFO that nobody reads is refused at once instead of waiting for a reader.
    ASSERT_EQ(::mkfifo((FDir / "fifo").c_str(), 0644), 0);
    cases.push_back({FDir / "fifo", "канал не открыт на чтение ни одной программой"});
#endif
    const std::vector<std::string> before = Entries();
    for (const TCase& c : cases) {
        EXPECT_EQ(Outcome(SaveFile(c.Target, "new")), Failure(c.Target, c.Reason)) << Utf8(c.Target);
    }
    EXPECT_EQ(ReadAll(FDir / "plain.txt"), "keep");
    EXPECT_EQ(ReadAll(FDir / "read-only.pdf"), "keep read-only");
    EXPECT_TRUE(fs::is_directory(FDir / "folder"));
    EXPECT_EQ(Entries(FDir / "folder"), std::vector<std::string>{"inside.txt"});
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(Outcome(SaveFile("", "x")), "Не удалось сохранить файл «»: не указано имя файла.");
}

// Any name that the file system takes can be saved: the temporary name is short and of a fixed form.
TEST_F(SaveFileTest, LongNamesAndTheTemporaryName) {
    static std::vector<fs::path> seen;
    seen.clear();
    SetSaveProbe([](const fs::path& ATemp) { seen.push_back(ATemp); });
    const fs::path target = FDir / (std::string(251, 'n') + ".pdf"); // 255 bytes
    const fs::path cyrillic = FDir / fs::path(u8"ф" + [] {
                                  std::u8string s;
                                  for (int i = 0; i < 121; ++i)
                                      s += u8"я";
                                  return s;
                              }() + u8".pdf"); // 248 bytes
    EXPECT_EQ(Outcome(SaveFile(target, "long")), "saved");
    EXPECT_EQ(Outcome(SaveFile(cyrillic, "long too")), "saved");
    SetSaveProbe(nullptr);
    EXPECT_EQ(ReadAll(target), "long");
    EXPECT_EQ(ReadAll(cyrillic), "long too");
    ASSERT_EQ(seen.size(), 2u);
    for (const fs::path& temp : seen) {
        EXPECT_EQ(temp.parent_path(), FDir);
        EXPECT_TRUE(std::regex_match(Utf8(temp.filename()), std::regex(R"(\.rk38-[0-9a-f]{12}\.tmp)")))
            << Utf8(temp);
    }
    EXPECT_EQ(Entries().size(), 2u);
}

#ifndef _WIN32

// The kind, mode, owner and link of what a path names stay as they were; only the contents change.
TEST_F(SaveFileTest, ModeOwnerAndGroupAreKept) {
    struct TCase {
        std::string Name;
        mode_t Mode;
        uid_t Owner;
        gid_t Group;
    };
    const bool root = ::geteuid() == 0;
    const std::vector<TCase> cases{
        {"private.pdf", 0600, ::geteuid(), ::getegid()},
        {"group.pdf", 0640, ::geteuid(), ::getegid()},
        {"shared.pdf", 0664, ::geteuid(), ::getegid()},
        // Root saving over another user's file leaves it that user's.
        {"other.pdf", 0644, root ? 65534u : ::geteuid(), root ? 65534u : ::getegid()},
    };
    for (const TCase& c : cases) {
        const fs::path target = FDir / c.Name;
        WriteAll(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), c.Mode), 0);
        ASSERT_EQ(::chown(target.c_str(), c.Owner, c.Group), 0);
        EXPECT_EQ(Outcome(SaveFile(target, "new")), "saved") << c.Name;
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.Mode) << c.Name;
        EXPECT_EQ(st.st_uid, c.Owner) << c.Name;
        EXPECT_EQ(st.st_gid, c.Group) << c.Name;
        EXPECT_EQ(ReadAll(target), "new") << c.Name;
    }
    // A new file gets the usual mode of new files (0666 less the umask).
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(Outcome(SaveFile(FDir / "new.pdf", "x")), "saved");
    EXPECT_EQ(fs::status(FDir / "new.pdf").permissions(), static_cast<fs::perms>(0666 & ~mask));
    EXPECT_EQ(Entries().size(), cases.size() + 1);
}

TEST_F(SaveFileTest, ALinkStaysALinkAndItsTargetIsSaved) {
    fs::create_directories(FDir / "real");
    fs::create_directories(FDir / "links");
    WriteAll(FDir / "real" / "a.pdf", "old");
    fs::create_symlink("../real/a.pdf", FDir / "links" / "relative.pdf");
    fs::create_symlink(FDir / "links" / "relative.pdf", FDir / "links" / "chain.pdf");
    fs::create_symlink("../real/new.pdf", FDir / "links" / "dangling.pdf");
    static std::vector<fs::path> seen;
    seen.clear();
    SetSaveProbe([](const fs::path& ATemp) { seen.push_back(ATemp); });
    EXPECT_EQ(Outcome(SaveFile(FDir / "links" / "relative.pdf", "through the link")), "saved");
    EXPECT_EQ(ReadAll(FDir / "real" / "a.pdf"), "through the link");
    EXPECT_EQ(Outcome(SaveFile(FDir / "links" / "chain.pdf", "through two links")), "saved");
    EXPECT_EQ(ReadAll(FDir / "real" / "a.pdf"), "through two links");
    // A link to a file that does not exist yet creates that file.
    EXPECT_EQ(Outcome(SaveFile(FDir / "links" / "dangling.pdf", "created")), "saved");
    EXPECT_EQ(ReadAll(FDir / "real" / "new.pdf"), "created");
    SetSaveProbe(nullptr);
    for (const char* name : {"relative.pdf", "chain.pdf", "dangling.pdf"})
        EXPECT_TRUE(fs::is_symlink(FDir / "links" / name)) << name;
    EXPECT_EQ(fs::read_symlink(FDir / "links" / "relative.pdf"), "../real/a.pdf");
    // The temporary files went beside the file written, not beside the link.
    ASSERT_EQ(seen.size(), 3u);
    for (const fs::path& temp : seen)
        EXPECT_EQ(fs::canonical(temp.parent_path()), fs::canonical(FDir / "real")) << Utf8(temp);
    EXPECT_EQ(Entries(FDir / "real"), (std::vector<std::string>{"a.pdf", "new.pdf"}));
    EXPECT_EQ(Entries(FDir / "links"),
              (std::vector<std::string>{"chain.pdf", "dangling.pdf", "relative.pdf"}));
}

// A FIFO with a reader, a socket with a listener and a character device get the bytes where they are.
TEST_F(SaveFileTest, DevicesFifosAndSocketsAreWrittenInPlace) {
    const std::string bytes = "%PDF-1.5\n" + std::string(200000, 'p'); // more than a pipe's buffer
    const fs::path fifo = FDir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0640), 0);
    std::string fromFifo;
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            fromFifo.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
    });
    // The reader opens the FIFO in its own time; until then the save is refused, so try until it is open.
    std::string outcome;
    for (int i = 0; i < 500; ++i) {
        outcome = Outcome(SaveFile(fifo, bytes));
        if (outcome == "saved")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    reader.join();
    EXPECT_EQ(outcome, "saved");
    EXPECT_EQ(fromFifo, bytes);
    EXPECT_TRUE(fs::is_fifo(fifo));

    const fs::path socketPath = FDir / "socket";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy_n(socketPath.c_str(), socketPath.native().size(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    std::string fromSocket;
    std::thread server([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            fromSocket.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
    });
    EXPECT_EQ(Outcome(SaveFile(socketPath, bytes)), "saved");
    server.join();
    ::close(listener);
    EXPECT_EQ(fromSocket, bytes);
    EXPECT_TRUE(fs::is_socket(socketPath));
    // Nobody listens any more.
    EXPECT_EQ(Outcome(SaveFile(socketPath, bytes)), Failure(socketPath, "сокет не принимает соединений"));

    // A private null device where the process may make one (root); the system's own otherwise.
    fs::path null = FDir / "null";
    const int made =
        ::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? ::open(null.c_str(), O_WRONLY) : -1;
    if (made < 0)
        null = "/dev/null";
    else
        ::close(made);
    EXPECT_EQ(Outcome(SaveFile(null, bytes)), "saved");
    EXPECT_TRUE(fs::is_character_file(null));
    if (fs::exists("/dev/full")) {
        EXPECT_EQ(Outcome(SaveFile("/dev/full", bytes)), Failure("/dev/full", "недостаточно места на диске"));
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
    EXPECT_TRUE(IsStandardOutput("/dev/stdout"));
    EXPECT_FALSE(IsStandardOutput(FDir / "fifo"));
}

// Runs AWork in a child process and returns its exit status and what it reported.
struct TChildResult {
    int Status = -1;
    std::string Report;
};

TChildResult InChild(const std::function<std::string()>& AWork) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        const std::string report = AWork();
        (void)!::write(pipeFds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    TChildResult result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        result.Report.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    ::waitpid(pid, &result.Status, 0);
    return result;
}

// Becomes the unprivileged user "nobody"; false when the process cannot.
bool BecomeNobody() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody != nullptr && ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 &&
           ::setuid(nobody->pw_uid) == 0;
}

// Permissions bind a user other than root: as root, these cases run in a child that becomes "nobody".
TEST_F(SaveFileTest, PermissionsOfAnotherUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a child process of another user";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    // A folder that nobody may not write, holding a file that nobody may write, and one that it may not.
    const fs::path folder = FDir / "locked";
    fs::create_directory(folder);
    WriteAll(folder / "writable.pdf", std::string(5000, 'o'));
    ASSERT_EQ(::chown((folder / "writable.pdf").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod((folder / "writable.pdf").c_str(), 0600), 0);
    WriteAll(folder / "theirs.pdf", "root's");
    ASSERT_EQ(::chmod((folder / "theirs.pdf").c_str(), 0644), 0);
    struct stat before {};
    ::stat((folder / "writable.pdf").c_str(), &before);

    const TChildResult run = InChild([&] {
        if (!BecomeNobody())
            return std::string("no nobody");
        std::string report;
        const auto add = [&](const TExpected<void>& AResult) { report += Outcome(AResult) + "\n"; };
        add(SaveFile(folder / "writable.pdf", "in place"));
        add(SaveFile(folder / "theirs.pdf", "x"));
        add(SaveFile(folder / "new.pdf", "x"));
        // A fault during the in-place write: the file size limit stops it half way.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4, 4};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        add(SaveFile(folder / "writable.pdf", "longer than four bytes"));
        return report;
    });
    ASSERT_TRUE(WIFEXITED(run.Status));
    const std::string inPlaceNote =
        " Файл перезаписывался на месте, так как в его папке нельзя создать временный "
        "файл; его прежнее содержимое могло быть испорчено.";
    EXPECT_EQ(run.Report,
              "saved\n" + Failure(folder / "theirs.pdf", "нет прав на запись") + "\n" +
                  Failure(folder / "new.pdf", "нет прав на запись") + "\n" +
                  Failure(folder / "writable.pdf", "файл слишком велик для этой файловой системы") +
                  inPlaceNote + "\n");
    // The same file, overwritten where it is, its first four bytes new.
    struct stat after {};
    ::stat((folder / "writable.pdf").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadAll(folder / "writable.pdf").substr(0, 8), "longlace");
    EXPECT_EQ(ReadAll(folder / "theirs.pdf"), "root's");
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"theirs.pdf", "writable.pdf"}));
}

TEST_F(SaveFileTest, ReadOnlyFileSystem) {
    const fs::path mountPoint = FDir / "ro";
    fs::create_directory(mountPoint);
    const TChildResult run = InChild([&] {
        // A mount of its own, in a mount namespace of its own, so nothing outside the child sees it.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_RDONLY, nullptr) != 0)
            return std::string("skip");
        return Outcome(SaveFile(mountPoint / "a.pdf", "x"));
    });
    if (run.Report == "skip")
        GTEST_SKIP() << "the process may not mount a file system";
    EXPECT_EQ(run.Report, Failure(mountPoint / "a.pdf", "файловая система доступна только для чтения"));
    EXPECT_TRUE(fs::is_empty(mountPoint));
}

// SIGTERM, SIGINT or SIGHUP during a save remove the temporary file and end the process with 128 + signal.
TEST_F(SaveFileTest, EndingSignalsRemoveTheTemporaryFile) {
    static int signalToRaise = 0;
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
        const fs::path target = FDir / "a.pdf";
        WriteAll(target, "old");
        signalToRaise = s;
        const TChildResult run = InChild([&] {
            ::signal(signalToRaise, SIG_DFL);
            SetSaveProbe([](const fs::path&) { ::raise(signalToRaise); });
            const TExpected<void> saved = SaveFile(target, std::string(1 << 20, 'n'));
            return saved ? std::string("not ended") : saved.error().Message;
        });
        ASSERT_TRUE(WIFEXITED(run.Status)) << s;
        EXPECT_EQ(WEXITSTATUS(run.Status), 128 + s);
        EXPECT_EQ(run.Report, "");
        EXPECT_EQ(ReadAll(target), "old");
        EXPECT_EQ(Entries(), std::vector<std::string>{"a.pdf"}) << s;
    }
    // Outside a save the signals are the program's again.
    struct sigaction action {};
    ::sigaction(SIGTERM, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
}

TEST_F(SaveFileTest, ReadingSaysWhyAndStopsAtTheLimit) {
    WriteAll(FDir / "doc.json", "0123456789");
    fs::create_directory(FDir / "folder");
    struct TCase {
        fs::path Path;
        std::size_t Limit;
        std::string Text, Error;
    };
    const std::string head = "Не удалось прочитать файл «";
    const std::vector<TCase> cases{
        {FDir / "doc.json", 100, "0123456789", ""},
        {FDir / "doc.json", 4, "01234", ""},
        {"/dev/zero", 100000, std::string(100001, '\0'), ""},
        {FDir / "missing.json", 100, "", head + Utf8(FDir / "missing.json") + "»: файл не существует."},
        {FDir / "no" / "doc.json", 100, "",
         head + Utf8(FDir / "no" / "doc.json") + "»: папка не существует."},
        {FDir / "folder", 100, "", head + Utf8(FDir / "folder") + "»: по этому пути находится папка."},
    };
    for (const TCase& c : cases) {
        const TExpected<std::string> read = ReadFileLimited(c.Path, c.Limit);
        EXPECT_EQ(read ? std::string() : read.error().Message, c.Error) << Utf8(c.Path);
        EXPECT_EQ(read ? *read : std::string(), c.Text) << Utf8(c.Path);
    }
    // Only a regular file: a FIFO without a writer, a device and a socket are refused at once.
    ASSERT_EQ(::mkfifo((FDir / "fifo.json").c_str(), 0600), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (FDir / "socket.json").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const fs::path& path : {FDir / "fifo.json", fs::path("/dev/zero"), FDir / "socket.json"}) {
        const TExpected<std::string> read = ReadFileLimited(path, 100, TReadFrom::RegularFile);
        EXPECT_EQ(read ? std::string() : read.error().Message,
                  head + Utf8(path) + "»: это не обычный файл, а канал, устройство или сокет.");
    }
    ::close(listener);
    EXPECT_EQ(ReadFileLimited(FDir / "doc.json", 100, TReadFrom::RegularFile).value(), "0123456789");
    if (::geteuid() == 0) {
        WriteAll(FDir / "secret.json", "{}");
        ::chmod((FDir / "secret.json").c_str(), 0600);
        const TChildResult run = InChild([&] {
            if (!BecomeNobody())
                return std::string();
            const TExpected<std::string> read = ReadFileLimited(FDir / "secret.json", 100);
            return read ? std::string("read") : read.error().Message;
        });
        EXPECT_EQ(run.Report, head + Utf8(FDir / "secret.json") + "»: нет прав на чтение.");
    }
}

#endif

} // namespace
} // namespace rk38
