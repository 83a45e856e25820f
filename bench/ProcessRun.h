#pragma once
// Whole-process runs for the benchmarks that compare programs with their floors: one timed run with the
// operating system's own accounting, the median, and callgrind's instruction count. POSIX only.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace rk38::bench {

struct TRun {
    double WallMs = 0;
    double CpuMs = 0;
    double PeakKiB = 0;
};

// Starts AArgs with standard input and both outputs on /dev/null, waits, and returns its own accounting.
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
                ms(usage.ru_utime) + ms(usage.ru_stime), static_cast<double>(usage.ru_maxrss)};
}

inline double Median(std::vector<double> AValues) {
    std::sort(AValues.begin(), AValues.end());
    const std::size_t n = AValues.size();
    return n == 0 ? 0 : n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

// The instructions that callgrind counts for the whole process, or -1 when valgrind cannot run it.
inline double Instructions(const std::vector<std::string>& AArgs) {
    std::string command = "valgrind --tool=callgrind --callgrind-out-file=/dev/null";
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
