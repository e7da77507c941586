// Splitting and joining a plan record line, beside a plain memchr scan for
// its commas over the same bytes.
#include "app/CommaText.h"
#include "bench/PlanLineFixture.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const std::string& Line() {
    static const std::string line = homeplan::JoinCommaText(homeplan::bench::RealisticPlanFields());
    return line;
}

void BM_MemchrCommas(benchmark::State& state) {
    const std::string& line = Line();
    for (auto _ : state) {
        std::size_t commas = 0;
        const char* p = line.data();
        const char* end = p + line.size();
        while ((p = static_cast<const char*>(std::memchr(p, ',', end - p)))) {
            ++commas;
            ++p;
        }
        benchmark::DoNotOptimize(commas);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}

void BM_SplitCommaText(benchmark::State& state) {
    const std::string& line = Line();
    for (auto _ : state) {
        auto fields = homeplan::SplitCommaText(line);
        benchmark::DoNotOptimize(fields.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
    state.counters["fields"] = static_cast<double>(homeplan::SplitCommaText(line).size());
}

void BM_JoinCommaText(benchmark::State& state) {
    const auto fields = homeplan::bench::RealisticPlanFields();
    const std::size_t bytes = Line().size();
    for (auto _ : state) {
        std::string line = homeplan::JoinCommaText(fields);
        benchmark::DoNotOptimize(line.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

} // namespace

BENCHMARK(BM_MemchrCommas);
BENCHMARK(BM_SplitCommaText);
BENCHMARK(BM_JoinCommaText);
BENCHMARK_MAIN();
