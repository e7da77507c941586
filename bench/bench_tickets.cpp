// The month's tickets: recalculating a ticket of 12 lines after one day's
// click (the goal: well under 5 ms), the whole check of one ticket with its
// masters, and the check of a month of 40 clients in process beside the
// plain line count of the same ticket file.
#include "bench/TicketFixture.h"
#include "core/plan/PlanFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

using namespace homeplan;

namespace {

struct Folder {
    std::filesystem::path dir;
    Folder() {
        dir = std::filesystem::temp_directory_path() /
              ("homeplan_bench_tickets_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        bench::WriteTicketFolder(dir, HOMEPLAN_SOURCE_DIR "/demo", 40);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string file(const char* name) const { return (dir / name).string(); }
};

const Folder& TheFolder() {
    static const Folder folder;
    return folder;
}

void BM_RecalculateAfterOneClick(benchmark::State& state) {
    const Folder& f = TheFolder();
    const TicketFile file = ReadTicketFile(f.file(kTicketFileName), {}, bench::kTicketMonth);
    const std::vector<ClientCheck> checks = CheckMonth(file, bench::kTicketMonth, f.dir.string());
    TicketCheck check = checks.front().check;
    std::vector<TicketLine> lines = checks.front().ticket->lines();
    int day = 1;
    for (auto _ : state) {
        // A day on or off on one line, then the whole calculation again.
        TicketLine& l = lines[static_cast<std::size_t>(day % 12)];
        l.SetPlanned(day, l.PlannedOn(day) ? 0 : 1);
        Recalculate(check, lines);
        benchmark::DoNotOptimize(check.result.total.cost);
        day = day % 28 + 1;
    }
}
BENCHMARK(BM_RecalculateAfterOneClick)->Unit(benchmark::kMicrosecond);

void BM_CheckOneTicket(benchmark::State& state) {
    const Folder& f = TheFolder();
    const TicketFile file = ReadTicketFile(f.file(kTicketFileName), {}, bench::kTicketMonth);
    const std::vector<ClientRecord> clients = ReadClientFile(f.file(kClientFileName));
    const std::vector<OfficeRecord> offices = ReadOfficeFile(f.file(kOfficeFileName));
    const std::vector<ServiceCodeRecord> codes = ReadServiceCodeFile(f.file(kServiceCodeFileName));
    for (auto _ : state) {
        const TicketCheck c = CheckTicket(*file.latest.front(), &clients.front(), codes, offices);
        benchmark::DoNotOptimize(c.result.total.cost);
    }
}
BENCHMARK(BM_CheckOneTicket)->Unit(benchmark::kMicrosecond);

// In process, without the program's start: read and check the month, and
// count the lines of the same file.
void BM_CheckMonthOf40(benchmark::State& state) {
    const Folder& f = TheFolder();
    for (auto _ : state) {
        const TicketFile file = ReadTicketFile(f.file(kTicketFileName), {}, bench::kTicketMonth);
        const std::vector<ClientCheck> checks =
            CheckMonth(file, bench::kTicketMonth, f.dir.string());
        benchmark::DoNotOptimize(checks.size());
    }
}
BENCHMARK(BM_CheckMonthOf40)->Unit(benchmark::kMicrosecond);

void BM_CountLinesOfTheTicketFile(benchmark::State& state) {
    const Folder& f = TheFolder();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountLines(f.file(kTicketFileName)));
}
BENCHMARK(BM_CountLinesOfTheTicketFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
