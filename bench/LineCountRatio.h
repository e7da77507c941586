#pragma once
// What the file benchmarks share: sample Japanese text, one measured run
// (wall time, CPU time, peak memory growth) and the series that measures an
// operation beside the plain line count of the same file, so that both meet
// the same load of the machine.
#include "core/plan/PlanFile.h"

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
#include <vector>

namespace homeplan::bench {

// Japanese text in code page 932: a run of common kanji and kana, with the
// 0x5C second bytes of 表 and ソ among them.
inline std::string Jp(int bytes, int seed) {
    static const char* const kPieces[] = {"\x95\x5C", "\x83\x5C", "\x89\xEE", "\x8C\xEC",
                                          "\x82\xA0", "\x82\xA2", "\x8E\x52", "\x93\x63",
                                          "\x81\x40", "\x90\x5C"};
    std::string s;
    for (int i = 0; static_cast<int>(s.size()) < bytes; ++i)
        s += kPieces[(i * 7 + seed) % 10];
    return s;
}

// A value of /proc/self/status in kB ("VmRSS:"), or -1.
inline long ReadKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n);
    return -1;
}

struct Sample {
    double wall = 0; // seconds
    double cpu = 0;  // seconds of this process
    double peakMb = 0;
};

inline double CpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs f once: its wall and CPU time and its peak memory growth in MB.
inline Sample Measure(const std::function<void()>& f) {
    { std::ofstream("/proc/self/clear_refs") << "5"; } // VmHWM := VmRSS
    const long rssBefore = ReadKb("VmRSS:");
    const double c0 = CpuNow();
    auto t0 = std::chrono::steady_clock::now();
    f();
    auto t1 = std::chrono::steady_clock::now();
    const double c1 = CpuNow();
    const long hwm = ReadKb("VmHWM:");
    return {std::chrono::duration<double>(t1 - t0).count(), c1 - c0, (hwm - rssBefore) / 1024.0};
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each iteration runs the line count of `path` and then the operation; the
// counters are the medians of their ratios (x_linecount, x_linecount_cpu),
// the operation's peak memory growth and the file's size.
inline void RunAgainstLineCount(benchmark::State& state, const std::string& path,
                                const std::function<void()>& f) {
    std::vector<double> wallRatio, cpuRatio;
    double peak = 0;
    for (auto _ : state) {
        const Sample base = Measure([&] { benchmark::DoNotOptimize(CountLines(path)); });
        const Sample s = Measure(f);
        state.SetIterationTime(s.wall);
        wallRatio.push_back(s.wall / base.wall);
        cpuRatio.push_back(s.cpu / std::max(base.cpu, 1e-9));
        peak = std::max(peak, s.peakMb);
    }
    state.counters["x_linecount"] = Median(wallRatio);
    state.counters["x_linecount_cpu"] = Median(cpuRatio);
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

} // namespace homeplan::bench
