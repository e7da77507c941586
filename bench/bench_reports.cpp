// Printing speed: filling the three sheets of a fully filled plan and
// writing them as one PDF; and what opening the preview costs: laying a sheet
// out and rendering its first page into an image, and the preview window's
// first picture.
#include "core/masters/ConfFile.h"
#include "core/plan/PlanRecord.h"
#include "core/text/TextHelpers.h"
#include "gui/reports/PrintForms.h"
#include "gui/reports/ReportPreview.h"
#include "gui/shell/PlanPrinting.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include "bench/OffscreenApp.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace homeplan;
using namespace homeplan::report;

namespace {

std::string Para(int lines, const char* word) {
    QStringList l;
    for (int i = 0; i < lines; ++i)
        l << QString::fromUtf8(word).repeated(3) + QString::number(i + 1);
    return ToSjis(l.join(QStringLiteral("\r\n")));
}

// Every field of the three sheets holds text, every weekly cell a service.
PlanRecord FullPlan() {
    using namespace PlanField;
    PlanRecord p = PlanRecord::Blank();
    for (int i = ClientName; i <= CertState; ++i)
        p.f[i] = ToSjis(QString::fromUtf8("東京都千代田区千代田一丁目"));
    p.f[CareLevel] = Para(1, "日常生活の自立を支援する");
    p.f[Intentions] = EscapeBreaks(Para(5, "日常生活の自立を支援する"));
    p.f[BoardOpinion] = EscapeBreaks(Para(3, "日常生活の自立を支援する"));
    p.f[AssistPolicy] = EscapeBreaks(Para(6, "日常生活の自立を支援する"));
    p.f[SupportReason] = Para(1, "日常生活の自立を支援する");
    for (int n = 1; n <= 28; ++n)
        p.f[Sheet2Memo(n)] = EscapeBreaks(Para(n % 4 ? 8 : 5, "入浴介助"));
    for (int n = 1; n <= 12; ++n)
        p.f[Sheet2Edit(n)] = ToSjis(QString::fromUtf8("6ヶ月"));
    p.f[OtherServices] = EscapeBreaks(Para(2, "福祉用具貸与"));
    for (int k = 0; k < kCellCount; ++k) {
        WeekCellState c = p.cell(k);
        c.Text = ToSjis(QString::fromUtf8("訪問介護身体"));
        c.Color = 65535;
        c.FontColor = k % 2 ? kColorWindowText : 0;
        if (k % 3) c.Height = 8;
        if (k % 3 == 2) c.Top += 9;
        p.setCell(k, c);
    }
    for (int i = 1; i <= kDailyCount; ++i)
        p.f[Daily(i)] = ToSjis(QString::fromUtf8("起床・洗面・朝食"));
    return p;
}

PrintSettings Printing() {
    AppSettingsData colours;
    colours.PrintFillColor = 10789024;
    return PrintSettings::From(colours, QDate(2024, 4, 1));
}

// The three sheets as the print path builds them (the editors' line rule,
// then the forms).
std::vector<Report> FillAll(const PlanRecord& p) {
    return PrintForms(p, {Sheet::One, Sheet::Two, Sheet::Three}, Printing());
}

// The forms alone, from a record already as the editors show it.
std::vector<Report> FormsOnly(const PlanRecord& p) {
    return {MakeSheet1Report(p, Printing()), MakeSheet2Report(p, Printing()),
            MakeWeeklyReport(p, Printing())};
}

const std::vector<Report>& Pages() {
    static const std::vector<Report> pages = FormsOnly(FullPlan());
    return pages;
}
const Report* SheetPage(int i) {
    return &Pages().at(static_cast<std::size_t>(i));
}

void BM_FillAndWritePdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.pdf"));
    const PlanRecord plan = FullPlan();
    for (auto _ : state) {
        const std::vector<Report> pages = FillAll(plan);
        WritePdf({&pages[0], &pages[1], &pages[2]}, path);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_FillAndWritePdf)->Unit(benchmark::kMillisecond);

// The fills alone: a plan record into the three report values.
void BM_FillOnly(benchmark::State& state) {
    const PlanRecord plan = FullPlan();
    for (auto _ : state)
        benchmark::DoNotOptimize(FormsOnly(plan));
}
BENCHMARK(BM_FillOnly)->Unit(benchmark::kMillisecond);

// The editors' line rule on the record alone (part of every print).
void BM_EditorLineRule(benchmark::State& state) {
    const PlanRecord plan = FullPlan();
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintForms(plan, {}, Printing()));
}
BENCHMARK(BM_EditorLineRule)->Unit(benchmark::kMillisecond);

// Laying a sheet out and rendering it at 100 % on a 96-dpi screen.
void BM_LayoutAndFirstRender(benchmark::State& state) {
    const Report* r = SheetPage(int(state.range(0)));
    for (auto _ : state) {
        QImage img = r->Render(1.0);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_LayoutAndFirstRender)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The preview window: created, its page laid out and painted into a picture.
void BM_PreviewWindowFirstPicture(benchmark::State& state) {
    const Report* r = SheetPage(int(state.range(0)));
    for (auto _ : state) {
        ReportPreview w(*r);
        w.resize(1000, 740);
        w.view()->updatePreview();
        QImage img = w.grab().toImage();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_PreviewWindowFirstPicture)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const bench::OffscreenApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
