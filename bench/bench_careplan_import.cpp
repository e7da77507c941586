// Importing the exchange files of 2,000 plans (one file of each kind), against
// exporting the same plans in the same run.
//
//   x_export   wall time of the import (find the set, read, convert, append
//              to a plan file) / wall time of the export (build the tables,
//              write the four files)
//   peak_MB    growth of the peak resident memory (VmHWM) of a fresh process
//              that only imports, over its start
//   set_MB     the bytes of the set (its four files); x_set peak_MB / set_MB
#include "core/exchange/CareplanCsv.h"
#include "core/exchange/CareplanImport.h"
#include "core/plan/PlanFile.h"
#include "core/platform/SafeFile.h"
#include "tests/ExchangePlans.h"

#include "bench/LineCountRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace homeplan;
using namespace homeplan::exchange;
namespace fs = std::filesystem;

extern char** environ;
using homeplan::bench::ReadKb;

namespace {

constexpr int kPlans = 2000;

double Seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

fs::path Folder(const char* name) {
    const fs::path p = fs::temp_directory_path() /
                       ("homeplan_bench_import_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// The whole export: tables of every plan, the four files of one set.
void Export(const std::vector<Source>& sources, const fs::path& folder) {
    std::string files[4];
    for (const Source& src : sources) {
        const Built b = BuildTables(src);
        files[0] += FormatLines({b.tables.supplement});
        files[1] += FormatLines({b.tables.sheet1});
        files[2] += FormatLines(b.tables.sheet2);
        files[3] += FormatLines(b.tables.weekly);
    }
    const FileSet names = FileNames("1300000043", "1300000111", "11", "20261217093000");
    WriteNewFilesTogether(folder.string(), {{names.names[0], std::move(files[0])},
                                            {names.names[1], std::move(files[1])},
                                            {names.names[2], std::move(files[2])},
                                            {names.names[3], std::move(files[3])}});
}

// The whole import as the command line does it: every set found in the
// folder read and converted, its plans staged, the set let go; then the
// batch committed.
std::size_t Import(const fs::path& folder, const fs::path& dataFile) {
    std::vector<ImportSet> sets = FindSets({folder.string()});
    PlanBatch batch(dataFile.string());
    std::vector<std::string> titles; // what the command keeps of each plan
    for (ImportSet& s : sets) {
        ReadSet(s);
        for (ImportedPlan& p : s.plans)
            if (p.importable()) {
                batch.Add({p.recordLine, p.clientName, p.planDate, true});
                titles.push_back(p.clientName + p.planDate);
            }
        s.plans.clear();
        s.plans.shrink_to_fit();
    }
    const BatchOutcome done = batch.Commit();
    return static_cast<std::size_t>(
        std::count_if(done.written.begin(), done.written.end(), [](long l) { return l > 0; }));
}

// The peak memory of an import in a fresh process (this program, run with
// --import-peak FOLDER DATAFILE), in MB; -1 when it fails.
double PeakOfFreshImport(const fs::path& folder, const fs::path& dataFile) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string a = folder.string(), b = dataFile.string();
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>("--import-peak"),
                    const_cast<char*>(a.c_str()), const_cast<char*>(b.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) return close(fds[0]), -1;
    char buf[64] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::atof(buf) / 1024.0;
}

void BM_ImportAgainstExport(benchmark::State& state) {
    const fs::path set = Folder("set");
    const fs::path data = Folder("data") / "Plans.txt";
    std::vector<double> ratios;
    double peak = 0;
    std::size_t imported = 0;
    for (auto _ : state) {
        fs::remove_all(set);
        fs::create_directories(set);
        fs::remove(data);
        double exportTime = 0;
        {
            std::mt19937 rng(2000);
            std::vector<Source> sources;
            sources.reserve(kPlans);
            for (int n = 0; n < kPlans; ++n)
                sources.push_back(test::GeneratedExchangeSource(rng, n));
            exportTime = Seconds([&] { Export(sources, set); });
        }
        const double importTime = Seconds([&] { imported = Import(set, data); });
        ratios.push_back(importTime / exportTime);
        fs::remove(data);
        peak = std::max(peak, PeakOfFreshImport(set, data));
        state.SetIterationTime(importTime);
    }
    std::sort(ratios.begin(), ratios.end());
    double setBytes = 0;
    for (const auto& e : fs::directory_iterator(set))
        setBytes += static_cast<double>(fs::file_size(e.path()));
    state.counters["x_export"] = ratios[ratios.size() / 2];
    state.counters["peak_MB"] = peak;
    state.counters["set_MB"] = setBytes / 1e6;
    state.counters["x_set"] = peak / (setBytes / 1e6);
    state.counters["plans"] = static_cast<double>(imported);
    if (imported != kPlans) state.SkipWithError("not every plan was imported");
    fs::remove_all(set);
    fs::remove_all(data.parent_path());
}
BENCHMARK(BM_ImportAgainstExport)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A folder of 100 sets of 20 plans each, imported in a fresh process.
//   peak_MB        growth of its peak resident memory
//   largest_set_MB the bytes of the largest set (its four files)
//   all_sets_MB    the bytes of all sets
//   x_largest_set  peak_MB / largest_set_MB
// Writes the 100 sets of 20 plans into `folder`; the sizes of the largest
// and of all sets in MB.
std::pair<double, double> WriteHundredSets(const fs::path& folder) {
    std::mt19937 rng(100);
    double largest = 0, all = 0;
    for (int set = 0; set < 100; ++set) {
        std::vector<Source> sources;
        for (int n = 0; n < 20; ++n)
            sources.push_back(test::GeneratedExchangeSource(rng, set * 20 + n));
        const fs::path one = Folder(("one" + std::to_string(set)).c_str());
        Export(sources, one);
        double bytes = 0;
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "2026121709%04d", set);
        for (const auto& e : fs::directory_iterator(one)) {
            bytes += static_cast<double>(fs::file_size(e.path()));
            std::string name = e.path().filename().string();
            name.replace(name.size() - 18, 14, stamp);
            fs::rename(e.path(), folder / name);
        }
        fs::remove_all(one);
        largest = std::max(largest, bytes / 1e6);
        all += bytes / 1e6;
    }
    return {largest, all};
}

void BM_HundredSetsPeakMemory(benchmark::State& state) {
    const fs::path folder = Folder("sets100");
    const fs::path data = Folder("data100") / "Plans.txt";
    const auto [largest, all] = WriteHundredSets(folder);
    double peak = 0;
    for (auto _ : state) {
        fs::remove(data);
        peak = std::max(peak, PeakOfFreshImport(folder, data));
    }
    state.counters["peak_MB"] = peak;
    state.counters["largest_set_MB"] = largest;
    state.counters["all_sets_MB"] = all;
    state.counters["x_largest_set"] = peak / largest;
    state.counters["plans"] = static_cast<double>(ListPlanFile(data.string()).entries.size());
    fs::remove_all(folder);
    fs::remove_all(data.parent_path());
}
BENCHMARK(BM_HundredSetsPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--import-peak") == 0) {
        { std::ofstream("/proc/self/clear_refs") << "5"; } // VmHWM := VmRSS
        const long before = ReadKb("VmRSS:");
        Import(argv[2], argv[3]);
        std::printf("%ld\n", ReadKb("VmHWM:") - before);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--write-sets") == 0) { // for measuring the command
        fs::create_directories(argv[2]);
        const auto [largest, all] = WriteHundredSets(argv[2]);
        std::printf("largest set %.3f MB, all sets %.3f MB\n", largest, all);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
