// A plan of 40 rows of sheet (2) against one of 4, in the same run:
//
//   x_4rows   median of the ratios (40 rows / 4 rows) of wall time
//
// save: the record line built and appended to a plan file (one locked,
//       synced write), as ﾃﾞｰﾀ保存 does
// load: the record read back from its line of the file and its rows taken
//       by meaning, as loading does
// build/parse: the same without the file, the record line alone
#include "core/plan/PlanFile.h"
#include "core/plan/PlanRecord.h"

#include "bench/LineCountRatio.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace homeplan;
using namespace homeplan::bench;

namespace {

// A filled plan of `rows` rows: every text of every row in Japanese, the
// memos of three lines.
PlanRecord PlanOf(int rows) {
    PlanRecord r = PlanRecord::Blank();
    r.f[PlanField::ClientName] = Jp(12, 1);
    r.f[PlanField::PlanDate] = "R08.12.17";
    std::vector<Sheet2Row> values;
    for (int n = 0; n < rows; ++n) {
        Sheet2Row v;
        const std::string memo = Jp(40, n) + "\r\n" + Jp(40, n + 1) + "\r\n" + Jp(30, n + 2);
        v.needs = v.longGoal = v.shortGoal = v.services = memo;
        v.kind = v.provider = v.frequency = Jp(20, n);
        v.longPeriod = v.shortPeriod = v.servicePeriod = "R8.12.1~R9.5.31";
        v.covered = "\x81\x9B";
        values.push_back(v);
    }
    r.setSheet2Rows(values);
    return r;
}

const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("bench_sheet2_rows_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// Each iteration runs the operation on the 4-row plan, then on the 40-row
// plan; the counter is the median of their ratios.
void AgainstFourRows(benchmark::State& state, const std::function<void(const PlanRecord&)>& op) {
    static const PlanRecord four = PlanOf(4), forty = PlanOf(40);
    std::vector<double> ratio;
    for (auto _ : state) {
        const Sample a = Measure([&] { op(four); });
        const Sample b = Measure([&] { op(forty); });
        state.SetIterationTime(b.wall);
        ratio.push_back(b.wall / a.wall);
    }
    state.counters["x_4rows"] = Median(ratio);
    state.counters["line_KB_40"] = static_cast<double>(BuildRecordLine(forty).size()) / 1024.0;
    state.counters["line_KB_4"] = static_cast<double>(BuildRecordLine(four).size()) / 1024.0;
}

void BM_Save(benchmark::State& state) {
    const std::string path = (Folder() / "save.txt").string();
    AgainstFourRows(state, [&](const PlanRecord& plan) {
        std::filesystem::remove(path);
        AppendRecordLine(path, BuildRecordLine(plan));
    });
}

void BM_Load(benchmark::State& state) {
    const std::string four = (Folder() / "four.txt").string();
    const std::string forty = (Folder() / "forty.txt").string();
    std::filesystem::remove(four);
    std::filesystem::remove(forty);
    AppendRecordLine(four, BuildRecordLine(PlanOf(4)));
    AppendRecordLine(forty, BuildRecordLine(PlanOf(40)));
    AgainstFourRows(state, [&](const PlanRecord& plan) {
        const PlanRecord read = ReadRecordAtLine(plan.sheet2RowCount() > 4 ? forty : four, 1);
        benchmark::DoNotOptimize(read.sheet2Rows());
    });
}

void BM_BuildAndParseLine(benchmark::State& state) {
    AgainstFourRows(state, [](const PlanRecord& plan) {
        benchmark::DoNotOptimize(ParseRecordLine(BuildRecordLine(plan)).sheet2Rows());
    });
}

} // namespace

BENCHMARK(BM_Save)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildAndParseLine)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
