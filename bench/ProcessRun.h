#pragma once
// Whole-process runs for the benchmarks that compare programs with their floors: one timed run with the
// operating system's own accounting, the peak memory of the program run, the median, and callgrind's
// instruction count. POSIX only; the peak memory on Linux only.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#if defined(__linux__)
#include <sys/ptrace.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace rk38::bench {

struct TRun {
    double WallMs = 0;
    double CpuMs = 0;
};

// Starts AArgs with standard input and both outputs on /dev/null, waits, and returns its own accounting
// of times. (Its peak memory there is not its own: the kernel counts the memory of the process that
// started it before the exec too, the benchmark's; PeakKiB tells the program's own.)
inline std::optional<TRun> RunOnce(const std::vector<std::string>& AArgs) {
    std::vector<char*> argv;
    for (const std::string& a : AArgs)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const auto end = std::chrono::steady_clock::now();
    const auto ms = [](const timeval& AT) {
        return static_cast<double>(AT.tv_sec) * 1e3 + static_cast<double>(AT.tv_usec) / 1e3;
    };
    return TRun{std::chrono::duration<double, std::milli>(end - start).count(),
                ms(usage.ru_utime) + ms(usage.ru_stime)};
}

// The peak resident memory (VmHWM) of the program AArgs runs, in KiB, read from the kernel as the program
// exits: the child stops at its exit under ptrace, while its memory is still its own. -1 when that fails
// or off Linux. Output as in RunOnce; not timed (the stops cost a little).
inline double PeakKiB(const std::vector<std::string>& AArgs) {
#if defined(__linux__)
    std::vector<char*> argv;
    for (const std::string& a : AArgs)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0), dup2(null, 1), dup2(null, 2);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execv(argv[0], argv.data()); // stops with SIGTRAP once the new program is loaded
        _exit(127);
    }
    double peak = -1;
    int status = 0;
    bool options = false;
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
        int signal = 0;
        if (!options && WSTOPSIG(status) == SIGTRAP) {
            ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
            options = true;
        } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            std::ifstream statusFile("/proc/" + std::to_string(pid) + "/status");
            for (std::string line; std::getline(statusFile, line);)
                if (line.rfind("VmHWM:", 0) == 0)
                    peak = std::atof(line.c_str() + 6);
        } else {
            signal = WSTOPSIG(status); // the program's own signal goes on to it
        }
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak : -1;
#else
    (void)AArgs;
    return -1;
#endif
}

inline double Median(std::vector<double> AValues) {
    std::sort(AValues.begin(), AValues.end());
    const std::size_t n = AValues.size();
    return n == 0 ? 0 : n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

// The instructions that callgrind counts for the whole process, or only within the functions that match
// AOnlyIn (callgrind's --toggle-collect pattern), or -1 when valgrind cannot run it.
inline double Instructions(const std::vector<std::string>& AArgs, const std::string& AOnlyIn = "") {
    std::string command = "valgrind --tool=callgrind --callgrind-out-file=/dev/null";
    if (!AOnlyIn.empty())
        command += " '--toggle-collect=" + AOnlyIn + "'";
    for (const std::string& a : AArgs)
        command += " '" + a + "'";
    command += " </dev/null 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    double found = -1;
    char line[512];
    while (std::fgets(line, sizeof line, pipe))
        if (const char* at = std::strstr(line, "Collected : "))
            found = std::atof(at + 12);
    pclose(pipe);
    return found;
}

} // namespace rk38::bench
