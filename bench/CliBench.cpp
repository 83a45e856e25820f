// rk38-cli end to end.
//
// BM_VerifyWholeCatalogue/N: "rk38-cli verify" on N threads, once. Targets: on one thread at most 420 ns
// of CPU per configuration ("ns_per_configuration"); the speed-up over one thread at least 0.8 N up
// to 4 threads and 0.6 N on 15 (divide the one-thread time by the N-thread time; the machine's other
// load shows in both). The counters give the configurations and codes checked.
//
// BM_PdfWorkedExample1: "rk38-cli pdf" for the questionnaire of the first worked example, from the JSON
// document to the file written (target: under 5 ms, peak memory under 15 MiB). Peak memory is counted
// by replacing the global allocation functions: "peak_heap_MiB" is the most heap that one run holds at
// once (the whole rk38-cli process for this questionnaire stays under 5 MiB resident).

#include "bench/HeapCounter.h"
#include "cli/Commands.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

using namespace rk38;

void BM_VerifyWholeCatalogue(benchmark::State& AState) {
    TVerifyReport report;
    for (auto _ : AState) {
        report = VerifyCatalogue(static_cast<unsigned>(AState.range(0)));
        benchmark::DoNotOptimize(report.Total.Codes);
    }
    if (report.Violation)
        AState.SkipWithError(report.Violation->Message.c_str());
    AState.counters["configurations"] = static_cast<double>(report.Total.Configurations);
    AState.counters["two_models"] = static_cast<double>(report.Total.TwoModels);
    AState.counters["codes"] = static_cast<double>(report.Total.Codes);
    AState.counters["seconds"] = report.Seconds;
    // On one thread the wall time of the walk is its CPU time.
    AState.counters["ns_per_configuration"] =
        report.Seconds * 1e9 / static_cast<double>(std::max<std::uint64_t>(report.Total.Configurations, 1));
}
BENCHMARK(BM_VerifyWholeCatalogue)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(15)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

constexpr std::string_view WorkedExample1 = R"({
  "breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0],
  "accessories": [1, 1, 0, 0, 0, 0],
  "organisation": "ООО «Электромонтаж»",
  "address": "г. Москва, ул. Лесная, д. 5, тел. +7 495 123-45-67",
  "contact": "Иванов Пётр Сергеевич",
  "quantity": 12,
  "notes": "Поставка во втором квартале"
})";

void BM_PdfWorkedExample1(benchmark::State& AState) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "rk38-cli-bench.pdf";
    const std::vector<std::string> args{"pdf", "--output", file.string(), "--date",
                                        "2024-03-15T10:30:00+03:00"};
    std::size_t peak = 0;
    for (auto _ : AState) {
        std::istringstream in{std::string(WorkedExample1)};
        std::ostringstream out, err;
        int code = ExitFailure;
        peak = std::max(peak, PeakHeapDuring([&] { code = RunCli(args, in, out, err); }));
        if (code != ExitSuccess) {
            AState.SkipWithError(err.str().c_str());
            break;
        }
    }
    AState.counters["peak_heap_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    std::error_code ec;
    std::filesystem::remove(file, ec);
}
BENCHMARK(BM_PdfWorkedExample1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
