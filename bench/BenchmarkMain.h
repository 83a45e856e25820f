#pragma once
// The main function of the Google Benchmark programs here: the machine's load goes into the context
// printed before the figures, and again after them.

#include "bench/MachineLoad.h"

#include <benchmark/benchmark.h>

namespace rk38::bench {

inline int RunBenchmarks(int argc, char** argv) {
    benchmark::AddCustomContext("machine load", LoadText(MachineLoad()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintLoad("machine load after the runs");
    return 0;
}

} // namespace rk38::bench

#define RK38_BENCHMARK_MAIN()                                                                                \
    int main(int argc, char** argv) {                                                                        \
        return rk38::bench::RunBenchmarks(argc, argv);                                                       \
    }
