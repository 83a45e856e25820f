// The process's own standard streams as rk38-cli reads and writes them: file descriptors, without
// iostreams. The same bytes and messages as through C++ streams, also when the output cannot be written
// or the input cannot be read.
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace rk38::test {
namespace {

// A file descriptor that closes itself.
class TFd {
public:
    explicit TFd(int AFd) : FFd(AFd) {}
    ~TFd() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// The tool with its standard input and output as file descriptors, its messages caught.
TRunResult RunWithFds(const std::vector<std::string>& AArgs, int AIn, int AOut) {
    TFileInput in(AIn);
    TFileOutput out(AOut);
    std::ostringstream err;
    TStreamOutput errOut(err);
    TRunResult r;
    r.ExitCode = RunCli(ParseArguments(AArgs), in, out, errOut);
    r.Err = err.str();
    return r;
}

TEST(CliStreams, FilesCarryTheSameBytesAsStreams) {
    const TTempDir dir;
    const std::string document = ConfigurationJson(Example1).dump();
    WriteFileBytes(dir / "in.json", document);
    struct TCase {
        std::vector<std::string> Args;
    };
    const std::vector<TCase> cases{
        {{"offers"}},
        {{"describe", "--pretty"}},
        {{"pdf", "--output", "-", "--date", "2024-03-15T10:30:00+03:00"}},
        {{"decode", std::string(Example1.Result.OrderCode)}},
        {{"decode", "РК3816F25B1A7102BBBA"}},
        {{"pdf"}},
        {{"--help"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Args));
        const TRunResult streams = RunTool(c.Args, document);
        const TFd in(::open(Utf8(dir / "in.json").c_str(), O_RDONLY));
        const TFd out(::open(Utf8(dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
        ASSERT_GE(in.Get(), 0);
        ASSERT_GE(out.Get(), 0);
        const TRunResult files = RunWithFds(c.Args, in.Get(), out.Get());
        EXPECT_EQ(files.ExitCode, streams.ExitCode);
        EXPECT_EQ(files.Err, streams.Err);
        EXPECT_EQ(ReadFileBytes(dir / "out"), streams.Out);
    }
}

// A document larger than one read and than a pipe holds, written by another thread as a program would.
TEST(CliStreams, AnInputOfManyReadsFromAPipe) {
    const std::string document = std::string(200000, ' ') + ConfigurationJson(Example1).dump();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const TFd readEnd(fds[0]);
    std::thread writer([&document, fd = fds[1]] {
        std::string_view rest = document;
        while (!rest.empty()) {
            const ssize_t n = ::write(fd, rest.data(), rest.size());
            if (n <= 0)
                break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        ::close(fd);
    });
    const TTempDir dir;
    const TFd out(::open(Utf8(dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    const TRunResult files = RunWithFds({"describe"}, readEnd.Get(), out.Get());
    writer.join();
    const TRunResult streams = RunTool({"describe"}, document);
    EXPECT_EQ(files.ExitCode, ExitSuccess) << files.Err;
    EXPECT_EQ(ReadFileBytes(dir / "out"), streams.Out);
}

TEST(CliStreams, AnOutputThatCannotBeWrittenFailsWithItsMessage) {
    const TFd full(::open("/dev/full", O_WRONLY));
    if (full.Get() < 0)
        GTEST_SKIP() << "no /dev/full";
    const TFd null(::open("/dev/null", O_RDONLY));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"decode", std::string(Example1.Result.OrderCode)},
          std::vector<std::string>{"--help"}}) {
        const TRunResult run = RunWithFds(args, null.Get(), full.Get());
        EXPECT_EQ(run.ExitCode, ExitFailure);
        EXPECT_EQ(run.Err, "Не удалось записать стандартный вывод.\n");
    }
    // A closed descriptor is no output either.
    const TRunResult closed =
        RunWithFds({"decode", std::string(Example1.Result.OrderCode)}, null.Get(), 1000);
    EXPECT_EQ(closed.ExitCode, ExitFailure);
    EXPECT_EQ(closed.Err, "Не удалось записать стандартный вывод.\n");
}

TEST(CliStreams, AnInputThatCannotBeReadIsRefused) {
    const TTempDir dir;
    const TFd folder(::open(Utf8(dir.Path()).c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_GE(folder.Get(), 0);
    const TFd null(::open("/dev/null", O_WRONLY));
    for (const int in : {folder.Get(), 1000}) {
        const TRunResult run = RunWithFds({"offers"}, in, null.Get());
        EXPECT_EQ(run.ExitCode, ExitBadInput);
        EXPECT_EQ(run.Err, "Не удалось прочитать стандартный ввод.\n");
    }
}

// A signal that interrupts a read or a write (a handler without SA_RESTART) loses no byte.
TEST(CliStreams, InterruptedCallsAreRepeated) {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const TFd readEnd(fds[0]), writeEnd(fds[1]);
    const pthread_t reader = ::pthread_self();
    std::thread other([&] {
        // Interrupt the read that waits for the pipe, then give it the bytes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::pthread_kill(reader, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        TFileOutput(writeEnd.Get()).Write("abc");
    });
    TFileInput in(readEnd.Get());
    char buffer[8];
    const std::ptrdiff_t count = in.Read(buffer, sizeof buffer);
    other.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::string_view(buffer, 3), "abc");
}

// Descriptors that their owner left non-blocking (as a Node.js parent leaves its pipes): a read waits for
// the bytes, a write for room in the pipe, and nothing is lost or reported as a failure.
TEST(CliStreams, NonBlockingPipesAreWaitedFor) {
    const std::string document = ConfigurationJson(Example1).dump();
    const TRunResult streams =
        RunTool({"pdf", "--output", "-", "--date", "2024-03-15T10:30:00+03:00"}, document);
    ASSERT_EQ(streams.ExitCode, ExitSuccess) << streams.Err;
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const TFd inRead(in[0]), outRead(out[0]);
    for (const int fd : {in[0], out[1]})
        ASSERT_EQ(::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK), 0);
    std::size_t pipeSize = 65536;
#ifdef F_SETPIPE_SZ
    // A pipe of one page, which the PDF fills three times over.
    if (::fcntl(out[1], F_SETPIPE_SZ, 4096) >= 0)
        pipeSize = 4096;
#endif
    // The document comes late, the output is read slowly, in small pieces.
    std::thread writer([&document, fd = in[1]] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        TFileOutput(fd).Write(document);
        ::close(fd);
    });
    std::string written;
    std::thread reader([&written, fd = outRead.Get()] {
        char buffer[512];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno != EINTR)
                break;
            if (n > 0)
                written.append(buffer, static_cast<std::size_t>(n));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const TRunResult files =
        RunWithFds({"pdf", "--output", "-", "--date", "2024-03-15T10:30:00+03:00"}, inRead.Get(), out[1]);
    ::close(out[1]);
    writer.join();
    reader.join();
    EXPECT_EQ(files.ExitCode, ExitSuccess) << files.Err;
    EXPECT_EQ(written.size(), streams.Out.size());
    EXPECT_TRUE(written == streams.Out) << "the PDF's bytes differ";
    if (streams.Out.size() <= pipeSize)
        ADD_FAILURE() << "the PDF fits the pipe: nothing waited for room";
}

} // namespace
} // namespace rk38::test
#endif
