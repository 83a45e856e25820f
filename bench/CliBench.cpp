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
//
// BM_PdfAtTheLimits/N: the pdf command for documents at and beyond the input limits (see below); target:
// "growth_per_input_byte" under 10. Seen: at most 6.8 (the notes at their limit), 2.4 for the largest
// document read (1 MiB), 4.7 for a refused 1 MiB string.

#include "bench/BenchmarkMain.h"
#include "bench/HeapCounter.h"
#include "cli/RunCli.h"
#include "report/TypedFields.h"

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

// BM_PdfAtTheLimits: "rk38-cli pdf --output -" for documents at the input limits (the notes at 200
// line breaks alone, at 10000 characters of one unbroken word or of words, every field at its limit,
// and the largest document read, 1 MiB, padded with white space), and for documents refused by them
// (a 1 MiB string, 10001 values). Target: "growth_per_input_byte", the peak heap beyond that of the
// worked example per byte of input beyond it, stays under 10 (the questionnaire's own pages, fonts and
// compression need a few MiB whatever the input; the input may not add more than 10 bytes per byte).
std::string LimitDocument(int ACase) {
    const auto repeat = [](std::string_view APiece, std::size_t ACount) {
        std::string s;
        for (std::size_t i = 0; i < ACount; ++i)
            s += APiece;
        return s;
    };
    const std::string head =
        R"({"breaker": [0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0], "accessories": [1, 1, 0, 0, 0, 0])";
    switch (ACase) {
    case 0: // the most line breaks the notes take
        return head + R"(, "notes": ")" + repeat("\\n", MaxNotesLines - 1) + "\"}";
    case 1: // one word as long as the notes take, broken between characters
        return head + R"(, "notes": ")" + repeat("ш", MaxNotesChars) + "\"}";
    case 2: // words as many as the notes take
        return head + R"(, "notes": ")" + repeat("слово ", MaxNotesChars / 6) + "\"}";
    case 3: { // every field at its limit, in \u escapes (six bytes of input per character)
        const std::string line = repeat("\\u0448", MaxOneLineFieldChars);
        return head + R"(, "organisation": ")" + line + R"(", "address": ")" + line + R"(", "contact": ")" +
               line + R"(", "notes": ")" + repeat("\\u0448\\u0020", MaxNotesChars / 2) + "\"}";
    }
    case 4: // the largest document read
        return head + "}" + std::string(MaxInputBytes - head.size() - 1, ' ');
    case 5: // refused: a string as large as the document may be
        return head + R"(, "notes": ")" + std::string(MaxInputBytes - head.size() - 20, 'a') + "\"}";
    default: // refused: too many values
        return head + R"(, "model": [)" + repeat("0,", MaxJsonValues) + "0]}";
    }
}

std::size_t PdfPeak(const std::string& ADocument, int& ACode, std::string& AErr) {
    const std::vector<std::string> args{"pdf", "--output", "-", "--date", "2024-03-15T10:30:00+03:00"};
    std::istringstream in{ADocument};
    std::ostringstream out, err;
    const std::size_t peak = PeakHeapDuring([&] { ACode = RunCli(args, in, out, err); });
    AErr = err.str();
    return peak;
}

void BM_PdfAtTheLimits(benchmark::State& AState) {
    const int which = static_cast<int>(AState.range(0));
    const std::string document = LimitDocument(which);
    int code = ExitFailure;
    std::string err;
    const std::size_t basePeak = PdfPeak(std::string(WorkedExample1), code, err);
    std::size_t peak = 0;
    for (auto _ : AState)
        peak = std::max(peak, PdfPeak(document, code, err));
    if (code != (which >= 5 ? ExitBadInput : ExitSuccess)) {
        AState.SkipWithError(("unexpected exit code: " + err).c_str());
        return;
    }
    const double growth = peak > basePeak ? static_cast<double>(peak - basePeak) : 0.0;
    AState.counters["input_KiB"] = static_cast<double>(document.size()) / 1024.0;
    AState.counters["peak_heap_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    AState.counters["growth_per_input_byte"] =
        growth / static_cast<double>(document.size() - std::min(document.size(), WorkedExample1.size()));
}
BENCHMARK(BM_PdfAtTheLimits)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

} // namespace

RK38_BENCHMARK_MAIN()
