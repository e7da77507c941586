// The support record window reads one client's entries out of a large
// "Keika.txt": 200,000 entries of 100 clients, 2,000 each. Measured against
// the plain line count of the same file (chunks and memchr) in the same run.
//
//   x_linecount      wall time of the read / wall time of the line count
//   x_linecount_cpu  the same in CPU time of the process
//   peak_MB          growth of the peak resident memory (VmHWM) during one read
#include "core/masters/Prefs.h"
#include "core/plan/PlanFile.h"
#include "core/records/Monitoring.h"
#include "core/records/MonthRecords.h"

#include "bench/LineCountRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace homeplan;
using namespace homeplan::bench;

namespace {

constexpr int kEntries = 200000;
constexpr int kClients = 100;
std::string g_path;

std::string ClientName(int c) {
    return Jp(8, c) + std::to_string(c);
}

void MakeFile() {
    g_path = (std::filesystem::temp_directory_path() /
              ("homeplan_bench_keika_" + std::to_string(getpid()) + ".txt"))
                 .string();
    std::ofstream out(g_path, std::ios::binary);
    const std::vector<std::string> categories = SupportCategories(Prefs());
    for (int i = 0; i < kEntries; ++i) {
        SupportEntry e;
        e.version.client = ClientName(i % kClients);
        e.version.id = std::to_string(i);
        e.version.writtenAt = "2026/04/01 10:00:00";
        e.author = Jp(8, 3);
        const int day = i / kClients;
        e.date = "20" + std::to_string(20 + day / 336) + "/" +
                 std::string(day / 28 % 12 + 1 < 10 ? "0" : "") +
                 std::to_string(day / 28 % 12 + 1) + "/" +
                 std::string(day % 28 + 1 < 10 ? "0" : "") + std::to_string(day % 28 + 1);
        if (i % 3 == 0) e.time = "10:30";
        e.category = categories[i % categories.size()];
        e.content = Jp(80 + i % 160, i) + "\r\n" + Jp(40, i + 1) + ", \"" + Jp(10, i) + "\"";
        out << e.Line() << "\r\n";
    }
}

void Run(benchmark::State& state, const std::function<void()>& f) {
    bench::RunAgainstLineCount(state, g_path, f);
}

void BM_ClientEntries(benchmark::State& state) {
    const std::string client = ClientName(57);
    Run(state, [&] {
        ClientEntries e = ReadClientEntries(g_path, client);
        if (e.latest.size() != kEntries / kClients) std::abort();
        benchmark::DoNotOptimize(e);
    });
}

void BM_MonitoringVisits(benchmark::State& state) {
    Run(state, [] {
        auto v = ReadMonitoringVisits(g_path);
        if (v.size() != kClients) std::abort();
        benchmark::DoNotOptimize(v);
    });
}

} // namespace

int main(int argc, char** argv) {
    MakeFile();
    CountLines(g_path); // the file into the page cache
    benchmark::RegisterBenchmark("SupportRecord/OneClientOf100", &BM_ClientEntries)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("SupportRecord/MonitoringVisitsOfAll", &BM_MonitoringVisits)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(g_path);
    return 0;
}
