// The project PDF and CSV of N positions (read from the document each time, as rk38-cli does): the time,
// and the peak heap per position, which stays flat when the memory grows linearly with the positions.

#include "bench/HeapCounter.h"
#include "platform/pdf/PdfExport.h"
#include "project/Project.h"
#include "project/ProjectOutput.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace rk38 {
namespace {

// Fixed, so that the export gets the same date in each run.
const TPdfDate Date{2024, 3, 15, 10, 30, 0, 180};

// A project document of APositions positions, the two worked examples in turn, each with a line of notes.
std::string ProjectDocument(std::int64_t APositions) {
    TJson positions = TJson::array();
    for (std::int64_t i = 0; i < APositions; ++i) {
        const bool second = i % 2 == 1;
        // For i = 12: tag QF13, quantity 6 (12 % 7 + 1), panel number 2 in the notes (12 / 10 +
        // 1), and the first example, since i is even.
        positions.push_back(TJson{{"tag", "QF" + std::to_string(i + 1)},
                                  {"quantity", 1 + i % 7},
                                  {"notes", "Позиция щита ЩР-" + std::to_string(i / 10 + 1)},
                                  {"breaker", second ? TJson{1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1}
                                                     : TJson{0, 13, 7, 0, 0, 0, 1, 1, 2, 0, 0}},
                                  {"accessories", second ? TJson{0, 0, 0, 7, 1, 0} : TJson{1, 1, 0, 0, 0, 0}},
                                  {"model", second ? 10 : 3}});
    }
    return DumpJson(TJson{{"project", "Щит"},
                          {"organisation", "ООО «Электромонтаж»"},
                          {"address", "г. Москва"},
                          {"contact", "Иванов"},
                          {"positions", std::move(positions)}},
                    true);
}

// Times reading the document and making the output, with the cost of the heap counting included.
// AOutput turns a project into a string, where an empty one means failure.
template <typename TOutput> void Measure(benchmark::State& AState, TOutput AOutput) {
    // Built before the loop, so neither the time nor the peak includes making it.
    const std::string document = ProjectDocument(AState.range(0));
    double peak = 0;
    std::size_t bytes = 0;
    for (auto _ : AState) {
        // Stays false when the document cannot be read or the output is empty; the lambda can
        // report failure no other way.
        bool made = false;
        const std::size_t held = PeakHeapDuring([&] {
            const TExpected<TProject> project = ReadProjectDocument(document);
            if (!project)
                return;
            // The project is still alive here, so the peak covers it together with the output.
            const std::string out = AOutput(*project);
            made = !out.empty();
            bytes = out.size();
            benchmark::DoNotOptimize(out.data());
        });
        if (!made) {
            // SkipWithError does not leave the loop by itself, hence the break.
            AState.SkipWithError("no output");
            break;
        }
        // The highest peak of all iterations is kept, while the output size is that of the last
        // one.
        peak = std::max(peak, static_cast<double>(held));
    }
    AState.counters["peak_heap_bytes"] = peak;
    AState.counters["peak_heap_per_position"] = peak / static_cast<double>(AState.range(0));
    AState.counters["output_bytes"] = static_cast<double>(bytes);
}

void BM_ProjectPdf(benchmark::State& AState) {
    Measure(AState, [](const TProject& AProject) {
        TExpected<std::string> pdf = ProjectPdf(AProject, Date);
        // A failed export becomes an empty string, which Measure reports as an error.
        return pdf ? std::move(*pdf) : std::string();
    });
}
// Each Arg is the number of positions, read in Measure as range(0). Costs that do not depend on it
// weigh most on the per-position figure at 1.
BENCHMARK(BM_ProjectPdf)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ProjectCsv(benchmark::State& AState) {
    Measure(AState, [](const TProject& AProject) { return ProjectCsv(AProject); });
}
BENCHMARK(BM_ProjectCsv)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rk38

// Defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
