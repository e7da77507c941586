// The editors' line rule (what the import fits every text with) on a long
// run of half-width letters, which the text layout wraps at any letter: one
// 1 MB text against the same bytes as sixteen 64 KB texts, in the same run.
//
//   x_pieces  time of fitting the 1 MB text / time of fitting the sixteen
//             64 KB texts. A rule linear in the text keeps it at 1 or below
//             (the memo keeps what its lines hold, the rest is dropped
//             before it is laid out); a quadratic one gives about 16.
#include "core/plan/PlanRecord.h"
#include "gui/sheets/PlanFit.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include "bench/OffscreenApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <string>

using namespace homeplan;

namespace {

double FitSeconds(EditorsLineRule& rule, std::size_t bytes, int times) {
    PlanRecord p = PlanRecord::Blank();
    p.f[PlanField::Intentions] = std::string(bytes, 'a'); // a memo of sheet (1)
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i)
        benchmark::DoNotOptimize(rule(p));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LineRuleLongText(benchmark::State& state) {
    EditorsLineRule rule;
    FitSeconds(rule, 1024, 1); // the memos made
    double whole = 0, pieces = 0;
    for (auto _ : state) {
        whole += FitSeconds(rule, 1 << 20, 1);
        pieces += FitSeconds(rule, 64 << 10, 16);
    }
    state.counters["x_pieces"] = whole / pieces;
    state.counters["whole_ms"] = 1000 * whole / static_cast<double>(state.iterations());
    state.counters["pieces_ms"] = 1000 * pieces / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LineRuleLongText)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    const bench::OffscreenApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
