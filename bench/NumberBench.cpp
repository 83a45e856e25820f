// One PDF number, page coordinates at three decimals: the formatter of the writer against the native
// std::to_chars with the same trimming (the ratio is the figure to watch; the formatter must not be the
// slower one).

#include "bench/BenchmarkMain.h"
#include "platform/pdf/PdfNumber.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<double> Coordinates() {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> page(0.0, 842.0);
    std::vector<double> values(4096);
    for (double& v : values)
        v = page(random);
    return values;
}

void BM_PdfNumber(benchmark::State& AState) {
    const std::vector<double> values = Coordinates();
    std::string out;
    std::size_t i = 0;
    for (auto _ : AState) {
        out.clear();
        rk38::AppendPdfNumber(out, values[i++ % values.size()]);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PdfNumber);

void BM_NativeToChars(benchmark::State& AState) {
    const std::vector<double> values = Coordinates();
    std::string out;
    std::size_t i = 0;
    for (auto _ : AState) {
        out.clear();
        std::array<char, 64> buffer{};
        const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                     values[i++ % values.size()], std::chars_format::fixed, 3);
        char* end = r.ptr;
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
        out.append(buffer.data(), end);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_NativeToChars);

} // namespace

RK38_BENCHMARK_MAIN()
