// The assessment window reads one client's assessments out of a large
// "Assessment.txt": 50,000 versions of 250 clients, 200 each, every item
// holding a line or two of text. Measured against the plain line count of
// the same file (chunks and memchr) in the same run; the goal is at most 2.
//
//   x_linecount      wall time of the read / wall time of the line count
//   x_linecount_cpu  the same in CPU time of the process
//   peak_MB          growth of the peak resident memory (VmHWM) during one read
#include "core/plan/PlanFile.h"
#include "core/records/Assessment.h"

#include "bench/LineCountRatio.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace homeplan;
using namespace homeplan::bench;

namespace {

constexpr int kVersions = 50000;
constexpr int kClients = 250;
std::string g_path;

std::string ClientName(int c) {
    return Jp(8, c) + std::to_string(c);
}

void MakeFile() {
    g_path = (std::filesystem::temp_directory_path() /
              ("homeplan_bench_assessment_" + std::to_string(getpid()) + ".txt"))
                 .string();
    std::ofstream out(g_path, std::ios::binary);
    for (int i = 0; i < kVersions; ++i) {
        AssessmentRecord a;
        a.version.client = ClientName(i % kClients);
        a.version.id = std::to_string(i);
        // Every other version replaces the one before it of its client.
        if (i >= kClients && i % 2 == 0) a.version.replaces = std::to_string(i - kClients);
        a.version.writtenAt = "2026/04/01 10:00:00";
        a.date = "2026/04/" + std::string(i / kClients % 28 + 1 < 10 ? "0" : "") +
                 std::to_string(i / kClients % 28 + 1);
        a.author = Jp(8, 3);
        a.reason = ReasonChoices()[static_cast<std::size_t>(i % 5)];
        a.independence = IndependenceChoices()[static_cast<std::size_t>(i % 9)];
        a.dementia = DementiaChoices()[static_cast<std::size_t>(i % 8)];
        a.careLevel = Jp(8, 5);
        for (int n = 1; n <= kAssessmentItems; ++n)
            a.item(n) = Jp(20 + (i + n) % 60, i + n) + (n % 3 == 0 ? "\r\n" + Jp(16, n) : "");
        a.setMarked(11, i % 2 == 0);
        out << a.Line() << "\r\n";
    }
}

void BM_ClientAssessments(benchmark::State& state) {
    const std::string client = ClientName(137);
    RunAgainstLineCount(state, g_path, [&] {
        ClientAssessments a = ReadClientAssessments(g_path, client);
        if (a.versions.size() != kVersions / kClients) std::abort();
        benchmark::DoNotOptimize(a);
    });
}

void BM_LastAssessmentsOfAll(benchmark::State& state) {
    RunAgainstLineCount(state, g_path, [] {
        auto last = ReadLastAssessments(g_path);
        if (last.size() != kClients) std::abort();
        benchmark::DoNotOptimize(last);
    });
}

} // namespace

int main(int argc, char** argv) {
    MakeFile();
    CountLines(g_path); // the file into the page cache
    benchmark::RegisterBenchmark("Assessment/OneClientOf250", &BM_ClientAssessments)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
    benchmark::RegisterBenchmark("Assessment/LastOfEveryClient", &BM_LastAssessmentsOfAll)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(g_path);
    return 0;
}
