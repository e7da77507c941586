// Printing speed: filling the three sheets of a fully filled plan and
// writing them as one PDF; and what opening the preview costs: laying a sheet
// out and rendering its first page into an image, and the preview window's
// first picture.
#include "app/Codec.h"
#include "app/MsgBox.h"
#include "app/U_Gloval.h"
#include "app/U_Main.h"
#include "app/Vcl.h"
#include "reports/QR_Keikaku1.h"
#include "reports/QR_Keikaku2.h"
#include "reports/QR_Keikaku3.h"
#include "reports/ReportPreview.h"
#include "sheets/U_Keikaku1.h"
#include "sheets/U_Keikaku2.h"
#include "sheets/U_Keikaku3.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace homeplan;
using namespace homeplan::report;

namespace {

void Set(QWidget* form, const QString& name, const QString& text) {
    QWidget* w = FindControl<QWidget>(form, name);
    if (!w) {
        w = name.startsWith(QLatin1String("Memo")) ? static_cast<QWidget*>(new QPlainTextEdit(form))
                                                   : static_cast<QWidget*>(new QLineEdit(form));
        w->setObjectName(name);
    }
    SetControlText(w, text);
}

QString Para(int lines, const char* word) {
    QStringList l;
    for (int i = 0; i < lines; ++i) l << QString::fromUtf8(word).repeated(3) + QString::number(i + 1);
    return l.join(QStringLiteral("\r\n"));
}

// Every field of the three sheets holds text, every weekly cell a service.
void FillPlan() {
    for (const char* n : {"ComboBox1", "ComboBox2", "Edit1", "Edit2", "Label12", "Label13", "Label14", "Label15",
                          "Label16", "Label17", "Label18", "Label19", "Label21"})
        Set(F_Keikaku1, QString::fromLatin1(n), QString::fromUtf8("東京都千代田区千代田一丁目"));
    const int limits[5] = {1, 5, 3, 6, 1};
    for (int n = 1; n <= 5; ++n)
        Set(F_Keikaku1, QStringLiteral("Memo_%1").arg(n), Para(limits[n - 1], "日常生活の自立を支援する"));
    for (int n = 1; n <= 28; ++n) Set(F_Keikaku2, QStringLiteral("Memo%1").arg(n), Para(n % 4 ? 8 : 5, "入浴介助"));
    for (int n = 1; n <= 12; ++n) Set(F_Keikaku2, QStringLiteral("Edit%1").arg(n), QString::fromUtf8("6ヶ月"));
    Set(F_Keikaku3, QStringLiteral("Memo1"), Para(2, "福祉用具貸与"));
    CurrentClientName = ToSjis(QString::fromUtf8("山田太郎"));
    AppSettings.PrintFillColor = 10789024;
    for (int k = 0; k < kCellCount; ++k) {
        WeekSnapshot.CellTexts[k] = ToSjis(QString::fromUtf8("訪問介護身体"));
        WeekSnapshot.CellFilled[k] = 1;
        WeekSnapshot.CellTextColored[k] = k % 2;
        WeekSnapshot.CellSize[k] = k % 3;
    }
    for (int i = 0; i < kDailyCount; ++i) WeekSnapshot.DailyTexts[i] = ToSjis(QString::fromUtf8("起床・洗面・朝食"));
}

const Report* Sheet(int i) {
    return i == 0 ? &QR_Keikaku1->QuickRep1 : i == 1 ? &QR_Keikaku2->QuickRep1 : &QR_Keikaku3->QuickRep1;
}

void BM_FillAndWritePdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.pdf"));
    for (auto _ : state) {
        FillPlan1Items();
        FillPlan2Items();
        FillWeeklyItems();
        WritePdf({Sheet(0), Sheet(1), Sheet(2)}, path);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_FillAndWritePdf)->Unit(benchmark::kMillisecond);

// The fills alone: reading the editors and the snapshot into the items.
void BM_FillOnly(benchmark::State& state) {
    for (auto _ : state) {
        FillPlan1Items();
        FillPlan2Items();
        FillWeeklyItems();
    }
}
BENCHMARK(BM_FillOnly)->Unit(benchmark::kMillisecond);

// Laying a sheet out and rendering it at 100 % on a 96-dpi screen.
void BM_LayoutAndFirstRender(benchmark::State& state) {
    const Report* r = Sheet(int(state.range(0)));
    for (auto _ : state) {
        QImage img = r->Render(1.0);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_LayoutAndFirstRender)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The preview window: created, its page laid out and painted into a picture.
void BM_PreviewWindowFirstPicture(benchmark::State& state) {
    const Report* r = Sheet(int(state.range(0)));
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    msg::SetTestMode(true);
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    CreateForms();
    FillPlan();
    FillPlan1Items();
    FillPlan2Items();
    FillWeeklyItems();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyForms();
    return 0;
}
