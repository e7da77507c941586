// Listing and loading a large plan file, measured against the plain line
// count of the same file (chunks and memchr) in the same run.
//
//   x_linecount      wall time of the operation / wall time of the line count
//   x_linecount_cpu  the same in CPU time of the process
//   x_listing        (deadline overview) wall time / wall time of the listing
//   peak_MB          growth of the peak resident memory (VmHWM) during one run
#include "core/plan/Deadlines.h"
#include "core/plan/PlanFile.h"
#include "core/plan/PlanRecord.h"
#include "core/text/CommaText.h"
#include "core/text/EraDate.h"

#include "bench/LineCountRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
using namespace homeplan::PlanField;

namespace {

constexpr int kRecords = 20000;
constexpr int kClients = 2000; // ten plans a client
std::string g_path;

PlanRecord RealisticRecord(int i) {
    PlanRecord r = PlanRecord::Blank();
    const int client = i % kClients, plan = i / kClients;
    r.f[ClientName] = Jp(8, client) + " " + std::to_string(client);
    r.f[BirthDate] = "\x8F\xBA\x98\x61"
                     "10\x94\x4E"
                     "1\x8C\x8E"
                     "2\x93\xFA";
    r.f[Address] = Jp(40, i);
    r.f[AuthorName] = Jp(8, 3);
    r.f[OfficeName] = Jp(20, 4);
    r.f[OfficeAddress] = Jp(40, 5);
    // Plans every four months from 2021, as the sheet writes dates.
    const CalDate made = FromDayNumber(DayNumber({2021, 1, 4}) + plan * 121 + client % 90);
    auto era = [](const CalDate& d) { return ToEraDate(FormatShortDate(d)); };
    r.f[PlanDate] = era(made);
    for (int f : {FirstPlanDate, CertDate, CertFrom})
        r.f[f] = r.f[PlanDate];
    r.f[CertUntil] = era(FromDayNumber(DayNumber(made) + 364));
    r.f[CareLevel] = "\x97\x76\x89\xEE\x8C\xEC\x82\x52";
    r.f[Intentions] = Jp(60, i) + "\\" + Jp(30, i + 1);
    r.f[BoardOpinion] = Jp(40, i + 2);
    r.f[AssistPolicy] = Jp(50, i + 3) + "\\\"" + Jp(20, i) + "\", " + Jp(10, i);
    r.f[SupportReason] = Jp(30, i);
    r.f[UseReason] = "\x8C\x70\x91\xB1";
    r.f[CertState] = "\x94\x46\x92\xE8\x8D\xCF";
    for (int n = 1; n <= 28; ++n)
        r.f[Sheet2Memo(n)] = Jp(12, i + n) + "\\" + Jp(6, n);
    // Period texts: picker durations, written ranges, and a text that is no date.
    for (int n = 1; n <= 12; ++n) {
        const CalDate end = FromDayNumber(DayNumber(made) + 30 * n + client % 7);
        switch ((n + i) % 4) {
        case 0:
            r.f[Sheet2Edit(n)] = std::to_string(n % 6 + 1) + "\x83\x96\x8C\x8E";
            break; // nヶ月
        case 1:
            r.f[Sheet2Edit(n)] = era(made) + "\x81\x60" + era(end);
            break; // ～
        case 2:
            r.f[Sheet2Edit(n)] = FormatShortDate(made) + "~" + FormatShortDate(end);
            break;
        default:
            r.f[Sheet2Edit(n)] = "\x90\x8F\x8E\x9E";
            break; // 随時
        }
    }
    for (int k = 0; k < 168; ++k) {
        if ((k + i) % 3 == 0) continue; // two cells of three coloured
        WeekCellState s;
        s.Text = Jp(8, k);
        s.Color = 65535;
        s.FontColor = 0;
        s.Top = CellRestTop(k % 24 + 1) + (k % 7 == 0 ? 9 : 0);
        s.Height = k % 7 == 0 || k % 11 == 0 ? 8 : 17;
        r.setCell(k, s);
    }
    for (int n = 1; n <= 24; ++n)
        r.f[Daily(n)] = Jp(10, n);
    r.f[OtherServices] = Jp(40, i) + "\\" + Jp(20, i);
    return r;
}

// HOMEPLAN_BENCH_FILE names the file to write and keep; otherwise a
// temporary file is used and removed.
bool g_keep = false;

void MakeFile() {
    const char* keep = std::getenv("HOMEPLAN_BENCH_FILE");
    g_keep = keep && *keep;
    g_path = g_keep ? std::string(keep)
                    : (std::filesystem::temp_directory_path() /
                       ("homeplan_bench_" + std::to_string(getpid()) + ".csv"))
                          .string();
    std::ofstream out(g_path, std::ios::binary);
    for (int i = 0; i < kRecords; ++i)
        out << BuildRecordLine(RealisticRecord(i)) << "\r\n";
}

void Run(benchmark::State& state, const std::function<void()>& f) {
    bench::RunAgainstLineCount(state, g_path, f);
}

void BM_CountLines(benchmark::State& state) {
    Run(state, [] { benchmark::DoNotOptimize(CountLines(g_path)); });
}

void BM_ListPlanFile(benchmark::State& state) {
    Run(state, [] {
        PlanListing l = ListPlanFile(g_path);
        if (l.entries.size() != kRecords) std::abort();
    });
}

// The deadline overview, measured in each iteration beside the line count
// and the listing of the same file.
void BM_DueOverview(benchmark::State& state) {
    std::vector<double> vsCount, vsList, cpuVsList;
    double peak = 0;
    for (auto _ : state) {
        const Sample count = Measure([] { benchmark::DoNotOptimize(CountLines(g_path)); });
        const Sample list = Measure([] { benchmark::DoNotOptimize(ListPlanFile(g_path)); });
        const Sample due = Measure([] {
            DueOverview o = BuildDueOverview(g_path, {});
            if (o.clients.size() != kClients || !o.badLines.empty()) std::abort();
        });
        state.SetIterationTime(due.wall);
        vsCount.push_back(due.wall / count.wall);
        vsList.push_back(due.wall / list.wall);
        cpuVsList.push_back(due.cpu / std::max(list.cpu, 1e-9));
        peak = std::max(peak, due.peakMb);
    }
    state.counters["x_linecount"] = Median(vsCount);
    state.counters["x_listing"] = Median(vsList);
    state.counters["x_listing_cpu"] = Median(cpuVsList);
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(g_path)) / 1e6;
}

void BM_ReadLastRecordByLine(benchmark::State& state) {
    Run(state, [] { benchmark::DoNotOptimize(ReadRecordAtLine(g_path, kRecords)); });
}

void BM_LoadLastListedRecord(benchmark::State& state) {
    PlanListing l = ListPlanFile(g_path);
    const PlanListEntry last = l.entries.back();
    l = {};
    Run(state, [&] {
        if (!LocatePlanRecord(g_path, last)) std::abort();
    });
}

void BM_LoadLastRecordBySearch(benchmark::State& state) {
    // A listed offset that no longer fits: the whole file is searched.
    PlanListing l = ListPlanFile(g_path);
    PlanListEntry last = l.entries.back();
    last.offset += 1;
    l = {};
    Run(state, [&] {
        if (!LocatePlanRecord(g_path, last)) std::abort();
    });
}

} // namespace

int main(int argc, char** argv) {
    MakeFile();
    CountLines(g_path); // the file into the page cache
    for (auto [name, fn] :
         {std::pair{"CountLines", &BM_CountLines}, std::pair{"ListPlanFile", &BM_ListPlanFile},
          std::pair{"DueOverview", &BM_DueOverview},
          std::pair{"ReadLastRecordByLine", &BM_ReadLastRecordByLine},
          std::pair{"LoadLastListedRecord", &BM_LoadLastListedRecord},
          std::pair{"LoadLastRecordBySearch", &BM_LoadLastRecordBySearch}})
        benchmark::RegisterBenchmark(name, fn)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_keep) std::remove(g_path.c_str());
    return 0;
}
