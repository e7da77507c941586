// The support record window reads one client's entries out of a large
// "Keika.txt": 200,000 entries of 100 clients, 2,000 each. Measured against
// the plain line count of the same file (chunks and memchr) in the same run.
//
//   x_linecount      wall time of the read / wall time of the line count
//   x_linecount_cpu  the same in CPU time of the process
//   peak_MB          growth of the peak resident memory (VmHWM) during one read
#include "core/Monitoring.h"
#include "core/MonthRecords.h"
#include "core/PlanFile.h"
#include "core/Prefs.h"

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

namespace {

constexpr int kEntries = 200000;
constexpr int kClients = 100;
std::string g_path;

// Japanese text in code page 932, with the 0x5C second bytes of 表 and ソ.
std::string Jp(int bytes, int seed) {
    static const char* const kPieces[] = {"\x95\x5C", "\x83\x5C", "\x89\xEE", "\x8C\xEC",
                                          "\x82\xA0", "\x82\xA2", "\x8E\x52", "\x93\x63",
                                          "\x81\x40", "\x90\x5C"};
    std::string s;
    for (int i = 0; static_cast<int>(s.size()) < bytes; ++i)
        s += kPieces[(i * 7 + seed) % 10];
    return s;
}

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

long ReadKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n);
    return -1;
}

struct Sample {
    double wall = 0, cpu = 0, peakMb = 0;
};

double CpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

Sample Measure(const std::function<void()>& f) {
    { std::ofstream("/proc/self/clear_refs") << "5"; } // VmHWM := VmRSS
    const long rssBefore = ReadKb("VmRSS:");
    const double c0 = CpuNow();
    auto t0 = std::chrono::steady_clock::now();
    f();
    auto t1 = std::chrono::steady_clock::now();
    const double c1 = CpuNow();
    return {std::chrono::duration<double>(t1 - t0).count(), c1 - c0,
            (ReadKb("VmHWM:") - rssBefore) / 1024.0};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each iteration runs the line count and then the operation, so both meet
// the same load of the machine.
void Run(benchmark::State& state, const std::function<void()>& f) {
    std::vector<double> wallRatio, cpuRatio;
    double peak = 0;
    for (auto _ : state) {
        const Sample base = Measure([] { benchmark::DoNotOptimize(CountLines(g_path)); });
        const Sample s = Measure(f);
        state.SetIterationTime(s.wall);
        wallRatio.push_back(s.wall / base.wall);
        cpuRatio.push_back(s.cpu / std::max(base.cpu, 1e-9));
        peak = std::max(peak, s.peakMb);
    }
    state.counters["x_linecount"] = Median(wallRatio);
    state.counters["x_linecount_cpu"] = Median(cpuRatio);
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(g_path)) / 1e6;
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
