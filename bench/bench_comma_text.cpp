// Splitting and joining a plan record line, beside a plain memchr scan for
// its commas over the same bytes.
#include "bench/PlanLineFixture.h"
#include "core/text/CommaText.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace {

const std::string& Line() {
    static const std::string line = homeplan::JoinCommaText(homeplan::bench::RealisticPlanFields());
    return line;
}

std::size_t MemchrScan(const std::string& line) {
    std::size_t commas = 0;
    const char* p = line.data();
    const char* end = p + line.size();
    while ((p = static_cast<const char*>(std::memchr(p, ',', end - p)))) {
        ++commas;
        ++p;
    }
    return commas;
}

void BM_MemchrCommas(benchmark::State& state) {
    const std::string& line = Line();
    for (auto _ : state)
        benchmark::DoNotOptimize(MemchrScan(line));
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

// Both in every iteration, so that a change in the machine's speed during
// the run touches both alike: the counter split_share_of_memchr is the split's
// throughput as a share of the memchr scan's (the goal is at least 1/3).
void BM_SplitBesideMemchr(benchmark::State& state) {
    const std::string& line = Line();
    using Clock = std::chrono::steady_clock;
    Clock::duration scan{}, split{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < 20; ++i)
            benchmark::DoNotOptimize(MemchrScan(line));
        auto t1 = Clock::now();
        for (int i = 0; i < 20; ++i) {
            auto fields = homeplan::SplitCommaText(line);
            benchmark::DoNotOptimize(fields.data());
        }
        auto t2 = Clock::now();
        scan += t1 - t0;
        split += t2 - t1;
    }
    state.counters["split_share_of_memchr"] =
        std::chrono::duration<double>(scan).count() / std::chrono::duration<double>(split).count();
}

} // namespace

BENCHMARK(BM_SplitBesideMemchr);
BENCHMARK(BM_MemchrCommas);
BENCHMARK(BM_SplitCommaText);
BENCHMARK(BM_JoinCommaText);
BENCHMARK_MAIN();
