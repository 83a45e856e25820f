// Walks every complete configuration the drop-downs reach: counting only, and resolving the candidate
// models and building the order code of each, shared out over one or more threads in the chunks that
// verify uses; and how evenly those chunks can keep N cores busy.

#include "bench/BenchmarkMain.h"
#include "cascade/Walk.h"
#include "result/OrderCode.h"
#include "result/Result.h"
#include "result/TextOps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace rk38;

constexpr std::uint64_t ExpectedConfigurations = 93'024'832;
constexpr std::uint64_t ExpectedTwoModels = 1'302'400;

struct TTally {
    std::uint64_t Configurations = 0;
    std::uint64_t TwoModels = 0;
    std::uint64_t Faults = 0; // no model, or an order code of another length than OrderCodeLength

    void Add(const TTally& AOther) {
        Configurations += AOther.Configurations;
        TwoModels += AOther.TwoModels;
        Faults += AOther.Faults;
    }
};

// Runs AWork(chunk, tally) over every chunk of the walk on AThreads threads, each taking the next chunk free.
template <class F> TTally OverAllChunks(int AThreads, F AWork) {
    const std::vector<TWalkChunk> chunks = WalkChunks(ReachablePairs());
    std::atomic<std::size_t> next{0};
    std::vector<TTally> tallies(static_cast<std::size_t>(AThreads));
    std::vector<std::thread> threads;
    for (int t = 0; t < AThreads; ++t) {
        threads.emplace_back([&, t] {
            TTally local; // counted on the thread's own stack: neighbouring tallies would share a cache line
            for (std::size_t i = next++; i < chunks.size(); i = next++)
                AWork(chunks[i], local);
            tallies[static_cast<std::size_t>(t)] = local;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    TTally total;
    for (const TTally& tally : tallies)
        total.Add(tally);
    return total;
}

void Report(benchmark::State& AState, const TTally& ATally, bool AResolved) {
    AState.counters["configurations"] = static_cast<double>(ATally.Configurations);
    AState.counters["per_second"] = benchmark::Counter(static_cast<double>(ATally.Configurations),
                                                       benchmark::Counter::kIsIterationInvariantRate);
    if (ATally.Configurations != ExpectedConfigurations)
        AState.SkipWithError(("walked " + std::to_string(ATally.Configurations) + " configurations").c_str());
    if (!AResolved)
        return;
    AState.counters["two_models"] = static_cast<double>(ATally.TwoModels);
    AState.counters["faults"] = static_cast<double>(ATally.Faults);
    if (ATally.TwoModels != ExpectedTwoModels || ATally.Faults != 0)
        AState.SkipWithError("unexpected model resolution or order code");
}

void BM_WalkCount(benchmark::State& AState) {
    TTally tally;
    for (auto _ : AState) {
        tally =
            OverAllChunks(static_cast<int>(AState.range(0)), [](const TWalkChunk& AChunk, TTally& ATally) {
                ForEachReachable(AChunk, [&ATally](const TSelections&) { ++ATally.Configurations; });
            });
        benchmark::DoNotOptimize(tally);
    }
    Report(AState, tally, false);
}

void BM_WalkResolve(benchmark::State& AState) {
    TTally tally;
    for (auto _ : AState) {
        tally =
            OverAllChunks(static_cast<int>(AState.range(0)), [](const TWalkChunk& AChunk, TTally& ATally) {
                ForEachReachable(AChunk, [&ATally](const TSelections& ASel) {
                    ++ATally.Configurations;
                    const std::vector<int> candidates = ModelCandidates(ASel);
                    ATally.TwoModels += candidates.size() == 2 ? 1 : 0;
                    const int model = candidates.front();
                    const std::size_t length = CharCount(BuildOrderCode(ASel, model));
                    ATally.Faults += model == 0 || length != std::size_t{OrderCodeLength} ? 1 : 0;
                });
            });
        benchmark::DoNotOptimize(tally);
    }
    Report(AState, tally, true);
}

// The speed-up that the chunks allow on N equal cores, free of the machine's load: each chunk costs its
// configurations, each core takes the next chunk when it is free, and the speed-up is the whole work over
// the last core's finishing time. verify's targets: at least 0.8 N up to 4 cores, 0.6 N on 15.
void BM_ChunkBalance(benchmark::State& AState) {
    std::vector<std::uint64_t> costs;
    for (const TWalkChunk& chunk : WalkChunks(ReachablePairs())) {
        std::uint64_t n = 0;
        ForEachReachable(chunk, [&n](const TSelections&) { ++n; });
        costs.push_back(n);
    }
    for (auto _ : AState) {
        for (const int cores : {2, 4, 8, 15}) {
            std::vector<std::uint64_t> finish(static_cast<std::size_t>(cores));
            std::uint64_t work = 0;
            for (const std::uint64_t cost : costs) {
                *std::min_element(finish.begin(), finish.end()) += cost;
                work += cost;
            }
            const double speedUp = static_cast<double>(work) /
                                   static_cast<double>(*std::max_element(finish.begin(), finish.end()));
            AState.counters["speedup_" + std::to_string(cores)] = speedUp;
            AState.counters["per_core_" + std::to_string(cores)] = speedUp / cores;
        }
    }
    AState.counters["chunks"] = static_cast<double>(costs.size());
}

BENCHMARK(BM_ChunkBalance)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WalkCount)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
// Two threads: the share of work the command-line verify has.
BENCHMARK(BM_WalkResolve)->Arg(2)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

RK38_BENCHMARK_MAIN()
