// The ticket window's refresh after one day's click: a ticket of 12 lines
// read into the window, then a day clicked on and off, as the grid signals
// it (the handler, the check and the refill of the totals, costs and
// problems). The goal: well under 5 ms.
#include "bench/TicketFixture.h"
#include "gui/records/TicketWindow.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include "bench/OffscreenApp.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace homeplan;

namespace {

void BM_WindowAfterOneClick(benchmark::State& state) {
    TicketWindow w(nullptr);
    w.Open();
    w.ComboClient->setCurrentIndex(0);
    w.EditMonth->setText(QString::fromLatin1(bench::kTicketMonth));
    w.BtnLoad->click();
    if (w.lines().size() != 12) {
        state.SkipWithError("the ticket was not read");
        return;
    }
    int day = 0;
    for (auto _ : state) {
        const int row = (day % 12) * 2;
        w.GridLines->cellClicked(row, TicketWindow::ColFirstDay + day % 28);
        benchmark::DoNotOptimize(w.check().result.total.cost);
        ++day;
    }
    w.close();
}
BENCHMARK(BM_WindowAfterOneClick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    const bench::OffscreenApp app(argc, argv);
    bench::WriteTicketFolder(std::filesystem::path(app.folder().toStdString()),
                             HOMEPLAN_SOURCE_DIR "/demo", 40);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
