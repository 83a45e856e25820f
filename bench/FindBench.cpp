// Selection by requirements.
//
// BM_FindFullAnswer: Find over a fixed sample of 1900 requirement sets, 100 of each size from 0 to 18
// requirements (the seventeen rows and the model), each requirement the value of a reachable
// configuration or, one time in four, any value of its row (so that many sets contradict themselves).
// Every answer is whole: all seventeen rows with their counts and every missing value's reasons. Target:
// "p99_us" at most 1000 natively (and 3000 in the browser build, bench/web.mjs). "p50_us" and "max_us"
// beside it; "sets_per_second" the throughput on one thread.
//
// BM_LoadCompiledSpace: the compiled space made ready at first use (what a process pays once); the
// counter "space_bytes" is the memory it holds (target: at most 16 MB) and "peak_heap_bytes" the most
// heap its loading holds at once.
//
// BM_BuildSpace: the builder over the catalogue and the cascade, which rk38-selection-table and the tests
// run (not the program): for the record.

#include "bench/HeapCounter.h"
#include "result/Result.h"
#include "selection/Find.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace {

using namespace rk38;

TSelections RandomConfiguration(std::mt19937& ARandom) {
    TSelections sel;
    for (int i = 0; i < FillRowCount; ++i) {
        const TGridRow row = FillRow(i);
        const std::vector<std::int8_t> items = EditList(sel, row.Grid, row.Row).Items;
        Pick(sel, row.Grid, row.Row, items[ARandom() % items.size()]);
    }
    return sel;
}

std::vector<TRequirements> Sample() {
    std::mt19937 random(1230);
    std::vector<TRequirements> sample;
    for (int size = 0; size <= RequirementCount; ++size)
        for (int k = 0; k < 100; ++k) {
            const TSelections sel = RandomConfiguration(random);
            std::vector<int> order(RequirementCount);
            for (int i = 0; i < RequirementCount; ++i)
                order[static_cast<std::size_t>(i)] = i;
            std::shuffle(order.begin(), order.end(), random);
            TRequirements req;
            for (int j = 0; j < size; ++j) {
                const int i = order[static_cast<std::size_t>(j)];
                const bool any = random() % 4 == 0;
                if (i == ModelRequirement) {
                    req.Models = any ? 1u << (1 + random() % (ModelCount - 1)) : ModelCandidateMask(sel);
                    continue;
                }
                const TGridRow row = FillRow(i);
                req.Rows[static_cast<std::size_t>(i)] =
                    any ? static_cast<std::int8_t>(random() % ValueList(row.Grid, row.Row).size())
                        : sel.At(row.Grid, row.Row);
            }
            sample.push_back(req);
        }
    return sample;
}

void BM_FindFullAnswer(benchmark::State& AState) {
    const std::vector<TRequirements> sample = Sample();
    const TSelectionSpace& space = SelectionSpace();
    std::vector<double> micros;
    for (auto _ : AState) {
        micros.clear();
        for (const TRequirements& req : sample) {
            const auto start = std::chrono::steady_clock::now();
            const TFindAnswer answer = Find(req, space);
            benchmark::DoNotOptimize(answer.Codes);
            micros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&micros](double AShare) {
        return micros[std::min(micros.size() - 1,
                               static_cast<std::size_t>(AShare * static_cast<double>(micros.size())))];
    };
    AState.counters["p50_us"] = at(0.5);
    AState.counters["p99_us"] = at(0.99);
    AState.counters["max_us"] = micros.back();
    AState.counters["sets_per_second"] =
        benchmark::Counter(static_cast<double>(sample.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FindFullAnswer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadCompiledSpace(benchmark::State& AState) {
    std::size_t bytes = 0, peak = 0;
    for (auto _ : AState) {
        const TSelectionSpace space(CompiledSpace);
        bytes = space.Bytes();
        benchmark::DoNotOptimize(bytes);
    }
    peak = PeakHeapDuring([] {
        const TSelectionSpace space(CompiledSpace);
        benchmark::DoNotOptimize(space.Bytes());
    });
    AState.counters["space_bytes"] = static_cast<double>(bytes);
    AState.counters["peak_heap_bytes"] = static_cast<double>(peak);
}
BENCHMARK(BM_LoadCompiledSpace)->Unit(benchmark::kMicrosecond);

void BM_BuildSpace(benchmark::State& AState) {
    for (auto _ : AState) {
        const TSelectionSpace space;
        benchmark::DoNotOptimize(space.NodeCount());
    }
}
BENCHMARK(BM_BuildSpace)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
