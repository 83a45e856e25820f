// rk38-cli as whole processes against their floors, run in turn (A B A B ...) so that the ratio of each pair
// holds while the machine's speed drifts; each figure is the median over the runs.
//
//   rk38_process_floors RK38_CLI DURABLE_SAVE_FLOOR FOLDER [RUNS] [--callgrind]
//
// - "pdf": rk38-cli pdf for the first worked example against the durable-save floor, a C program that
//   saves 11 KB the same way (temporary file, fsync, rename, fsync of the folder). Targets: wall time at
//   most 1.8 times the floor's, peak memory at most 4 MB. The CPU time (user + system) is printed beside
//   it: the preparation and the export, without the disk's fsync latency, which under disk contention
//   can be ten times the rest.
// - "decode", "offers", "describe": against /bin/true, at most 1.5 times its wall time.
// With --callgrind each command also runs once under valgrind's callgrind, whose instruction count stays
// the same however loaded the machine is (the wall and CPU times do not: other programs share the cores).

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
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct TRun {
    double WallMs = 0;
    double CpuMs = 0;
    double PeakKiB = 0;
};

// Starts AArgs with standard input and both outputs on /dev/null, waits, and returns its own accounting.
std::optional<TRun> RunOnce(const std::vector<std::string>& AArgs) {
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

double Median(std::vector<double> AValues) {
    std::sort(AValues.begin(), AValues.end());
    const std::size_t n = AValues.size();
    return n == 0 ? 0 : n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

// The instructions that callgrind counts for the whole process, or -1 when valgrind cannot run it.
double Instructions(const std::vector<std::string>& AArgs) {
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

struct TCase {
    std::string Name;
    std::vector<std::string> Command;
    std::string FloorName;
    std::vector<std::string> Floor;
    double Target; // the largest ratio of wall times allowed
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RK38_CLI DURABLE_SAVE_FLOOR FOLDER [RUNS] [--callgrind]\n", argv[0]);
        return 2;
    }
    const std::string cli = argv[1], floor = argv[2], folder = argv[3];
    int runs = 30;
    bool callgrind = false;
    for (int i = 4; i < argc; ++i) {
        if (std::string(argv[i]) == "--callgrind")
            callgrind = true;
        else
            runs = std::max(1, std::atoi(argv[i]));
    }

    const std::string questionnaire = folder + "/floors-questionnaire.json";
    const std::string configuration = folder + "/floors-configuration.json";
    std::ofstream(questionnaire)
        << R"({"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0],
 "organisation": "ООО «Электромонтаж»", "address": "г. Москва, ул. Лесная, д. 5, тел. +7 495 123-45-67",
 "contact": "Иванов Пётр Сергеевич", "quantity": 12, "notes": "Поставка во втором квартале"})";
    std::ofstream(configuration)
        << R"({"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0]})";

    const std::vector<std::string> trueCommand{"/bin/true"};
    const std::vector<TCase> cases{
        {"pdf",
         {cli, "pdf", "--input", questionnaire, "--output", folder + "/floors.pdf", "--date",
          "2024-03-15T10:30:00+03:00"},
         "durable save",
         {floor, folder + "/floors-floor.pdf"},
         1.8},
        {"decode", {cli, "decode", "РК3802F25B1A7102BBBA"}, "/bin/true", trueCommand, 1.5},
        {"offers", {cli, "offers", "--input", configuration}, "/bin/true", trueCommand, 1.5},
        {"describe", {cli, "describe", "--input", configuration}, "/bin/true", trueCommand, 1.5},
    };

    std::printf("%u cores; %d paired runs each; medians; other programs may be loading the machine\n",
                std::thread::hardware_concurrency(), runs);
    std::printf("%-9s %-13s %9s %9s %9s %9s %7s %7s %7s %9s\n", "command", "floor", "wall ms", "cpu ms",
                "floor ms", "floor cpu", "wall x", "cpu x", "target", "peak KiB");
    bool failed = false;
    for (const TCase& c : cases) {
        std::vector<double> wall, cpu, floorWall, floorCpu, wallRatio, peak;
        for (int i = -2; i < runs; ++i) { // two warm-up pairs
            const std::optional<TRun> a = RunOnce(c.Command), b = RunOnce(c.Floor);
            if (!a || !b) {
                std::fprintf(stderr, "%s: a run failed\n", c.Name.c_str());
                failed = true;
                break;
            }
            if (i < 0)
                continue;
            wall.push_back(a->WallMs);
            cpu.push_back(a->CpuMs);
            floorWall.push_back(b->WallMs);
            floorCpu.push_back(b->CpuMs);
            wallRatio.push_back(a->WallMs / b->WallMs);
            peak.push_back(a->PeakKiB);
        }
        if (wall.empty())
            continue;
        // CPU times are counted in whole clock ticks on some kernels: a ratio of medians stays finite.
        const double cpuX = Median(cpu) / std::max(Median(floorCpu), 1e-3);
        const double wallX = Median(wallRatio);
        std::printf("%-9s %-13s %9.3f %9.3f %9.3f %9.3f %7.2f %7.2f %6.1f%s %9.0f%s\n", c.Name.c_str(),
                    c.FloorName.c_str(), Median(wall), Median(cpu), Median(floorWall), Median(floorCpu),
                    wallX, cpuX, c.Target, wallX <= c.Target ? " " : "!", Median(peak),
                    c.Name == "pdf" ? (Median(peak) <= 4096 ? "  (target 4096)" : "! (target 4096)") : "");
        if (callgrind) {
            const double ia = Instructions(c.Command), ib = Instructions(c.Floor);
            std::printf("%-9s instructions %.0f, floor %.0f, ratio %.2f\n", c.Name.c_str(), ia, ib, ia / ib);
        }
    }
    std::printf("'!' marks a figure over its target\n");
    return failed ? 1 : 0;
}
