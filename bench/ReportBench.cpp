// Preparing the questionnaire and writing its PDF: the first worked example (target: under 1 ms), and
// additional information of 100 KB, 1 MB and 10 MB (targets: time linear in the size, 1 MB under
// 100 ms, peak memory under ten times the text). Peak memory is counted by replacing the global
// allocation functions; the counter "peak_per_text_byte" is the highest number of bytes held at once
// during one run, less what was held before it, divided by the size of the text.

#include "bench/BenchmarkMain.h"
#include "bench/HeapCounter.h"
#include "platform/pdf/PdfExport.h"
#include "report/Questionnaire.h"
#include "result/Result.h"
#include "tests/report/SampleInput.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace rk38;

using test::WorkedExample1;

// Typed notes of about ABytes bytes: Russian sentences, a paragraph break every few lines.
std::string Notes(std::size_t ABytes) {
    static const std::string_view words[] = {
        "поставка", "выключателей", "в", "литом",     "корпусе", "на", "объект", "заказчика",
        "с",        "монтажом",     "и", "наладкой,", "срок",    "до", "конца",  "квартала."};
    std::string text;
    text.reserve(ABytes + 64);
    std::size_t k = 0;
    while (text.size() < ABytes) {
        text += words[k % std::size(words)];
        ++k;
        text += (k % 97 == 0) ? "\r\n" : " ";
    }
    return text;
}

const TPdfDate Date{2024, 3, 15, 10, 30, 0, 180};

void BM_WorkedExample1(benchmark::State& AState) {
    const TQuestionnaireInput in = WorkedExample1();
    for (auto _ : AState) {
        TExpected<std::string> pdf = BuildQuestionnairePdf(in, Date);
        benchmark::DoNotOptimize(pdf->data());
    }
}
BENCHMARK(BM_WorkedExample1)->Unit(benchmark::kMicrosecond);

// The two halves of the above.
void BM_WorkedExample1Prepare(benchmark::State& AState) {
    const TQuestionnaireInput in = WorkedExample1();
    TQuestionnaireReport report;
    BindQuestionnaireData(report, in);
    for (auto _ : AState) {
        FillQuestionnaire(report, in);
        benchmark::DoNotOptimize(report.Prepare());
    }
}
BENCHMARK(BM_WorkedExample1Prepare)->Unit(benchmark::kMicrosecond);

void BM_WorkedExample1Export(benchmark::State& AState) {
    const TQuestionnaireInput in = WorkedExample1();
    TQuestionnaireReport report;
    BindQuestionnaireData(report, in);
    FillQuestionnaire(report, in);
    report.Prepare().value();
    for (auto _ : AState) {
        benchmark::DoNotOptimize(ExportQuestionnairePdf(report, Date, in.Document));
    }
}
BENCHMARK(BM_WorkedExample1Export)->Unit(benchmark::kMicrosecond);

void BM_AdditionalInfo(benchmark::State& AState) {
    TQuestionnaireInput in = WorkedExample1();
    in.AdditionalInfo = Notes(static_cast<std::size_t>(AState.range(0)));
    const double size = static_cast<double>(in.AdditionalInfo.size());
    double peak = 0;
    std::size_t pages = 0;
    for (auto _ : AState) {
        bool prepared = false;
        const std::size_t held = PeakHeapDuring([&] {
            TQuestionnaireReport report;
            FillQuestionnaire(report, in);
            BindQuestionnaireData(report, in);
            prepared = report.Prepare().has_value();
            if (!prepared)
                return;
            pages = report.PreparedPages().Pages.size();
            const std::string pdf = ExportQuestionnairePdf(report, Date, in.Document);
            benchmark::DoNotOptimize(pdf.data());
        });
        if (!prepared) {
            AState.SkipWithError("preparation failed");
            break;
        }
        peak = std::max(peak, static_cast<double>(held));
    }
    AState.SetBytesProcessed(static_cast<std::int64_t>(AState.iterations()) * AState.range(0));
    AState.counters["peak_per_text_byte"] = peak / size;
    AState.counters["pages"] = static_cast<double>(pages);
    // Seconds per megabyte of text: equal across the sizes when the time is linear.
    AState.counters["s_per_MB"] = benchmark::Counter(
        size / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AdditionalInfo)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

} // namespace

RK38_BENCHMARK_MAIN()
