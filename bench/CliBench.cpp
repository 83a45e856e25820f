// rk38-cli end to end.
//
// BM_VerifyWholeCatalogue: "rk38-cli verify" on two threads, once (target: every reachable configuration
// within 60 s). The counters give the configurations and codes checked.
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
        report = VerifyCatalogue(2);
        benchmark::DoNotOptimize(report.Total.Codes);
    }
    if (report.Violation)
        AState.SkipWithError(report.Violation->Message.c_str());
    AState.counters["configurations"] = static_cast<double>(report.Total.Configurations);
    AState.counters["two_models"] = static_cast<double>(report.Total.TwoModels);
    AState.counters["codes"] = static_cast<double>(report.Total.Codes);
    AState.counters["seconds"] = report.Seconds;
}
BENCHMARK(BM_VerifyWholeCatalogue)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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
