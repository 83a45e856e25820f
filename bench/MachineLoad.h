#pragma once
// The machine's load beside a benchmark's figures: every benchmark prints it before and after its runs and
// says when the machine was busy, since other programs then share the cores and the figures drift.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace rk38::bench {

struct TMachineLoad {
    double Averages[3] = {-1, -1, -1}; // over 1, 5 and 15 minutes; -1 where the system does not tell
    unsigned Cores = std::thread::hardware_concurrency();

    // Busy: the programs that wait for a core outnumber half the cores.
    bool Busy() const { return Cores > 0 && Averages[0] > 0.5 * Cores; }
};

inline TMachineLoad MachineLoad() {
    TMachineLoad load;
#if defined(__unix__) || defined(__APPLE__)
    if (getloadavg(load.Averages, 3) != 3)
        load.Averages[0] = load.Averages[1] = load.Averages[2] = -1;
#endif
    return load;
}

// "load average 5.98, 3.22, 1.31 on 15 cores", and a warning when the machine is busy.
inline std::string LoadText(const TMachineLoad& ALoad) {
    char text[160];
    if (ALoad.Averages[0] < 0)
        std::snprintf(text, sizeof text, "load average unknown on %u cores", ALoad.Cores);
    else
        std::snprintf(text, sizeof text, "load average %.2f, %.2f, %.2f on %u cores%s", ALoad.Averages[0],
                      ALoad.Averages[1], ALoad.Averages[2], ALoad.Cores,
                      ALoad.Busy() ? " - BUSY MACHINE: times may be off, instruction counts hold" : "");
    return text;
}

inline void PrintLoad(const char* AWhen) {
    std::printf("%s: %s\n", AWhen, LoadText(MachineLoad()).c_str());
    std::fflush(stdout);
}

} // namespace rk38::bench
