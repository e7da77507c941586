// Typing in sheet (2) and showing a plan in it, on the real editor window
// (offscreen): a 40-row sheet against a 4-row one in the same run.
//  - Typing: 200 characters typed into a service box in the middle of the
//    sheet (a line break every 25, so the box grows eight times), each
//    keystroke timed from its key events until the window has processed and
//    painted it. Goal: no keystroke over 16 ms.
//  - Showing: a plan of 40 rows shown in the editor (after a fresh plan of
//    four), laid out and painted, against a plan of 4 rows. The first time
//    the editor makes the boxes of rows 5-40; later it reuses them.
// Prints max, median and p99 of the keystrokes and the medians of the
// showing, with their ratios. "typing" as the first argument measures the
// typing only (for a profile); other arguments are ignored (run_benchmarks.sh
// passes Google Benchmark's).
#include "core/plan/PlanInHand.h"
#include "core/plan/PlanRecord.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"

#include "bench/OffscreenApp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

using namespace homeplan;

namespace {

// Every box of every row holds a few lines, a need every third row.
PlanRecord PlanOfRows(int n) {
    std::vector<Sheet2Row> rows(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        Sheet2Row& row = rows[static_cast<std::size_t>(r)];
        const std::string k = std::to_string(r + 1);
        if (r % 3 == 0)
            row.needs = EncodeSjis(U("入浴が一人ではできない\n") + QString::fromStdString(k)).bytes;
        if (r % 3 == 0) row.longGoal = EncodeSjis(U("自宅で安全に入浴できる")).bytes;
        row.longPeriod = EncodeSjis(U("R8.4.1～R9.3.31")).bytes;
        row.shortGoal = EncodeSjis(U("見守りで入浴できる\r\n週２回")).bytes;
        row.shortPeriod = EncodeSjis(U("6ヶ月")).bytes;
        row.services =
            EncodeSjis(U("入浴介助\r\n洗身の一部介助\r\n声かけ") + QString::fromStdString(k)).bytes;
        row.covered = EncodeSjis(U("○")).bytes;
        row.kind = EncodeSjis(U("訪問介護")).bytes;
        row.provider = EncodeSjis(U("ひまわり介護")).bytes;
        row.frequency = EncodeSjis(U("週２回")).bytes;
        row.servicePeriod = EncodeSjis(U("6ヶ月")).bytes;
    }
    PlanRecord plan = PlanRecord::Blank();
    plan.setSheet2Rows(rows);
    return plan;
}

double Ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1.0e6;
}

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

struct Window {
    PlanInHand plan;
    AppSettingsData settings;
    Sheet2Editor editor{plan, settings};
    Window() {
        editor.show();
        editor.resize(1200, 680);
        if (!QTest::qWaitForWindowExposed(&editor)) std::fprintf(stderr, "no window\n");
        QApplication::setActiveWindow(&editor);
        QApplication::processEvents();
    }
};

// The times of 200 keystrokes into the service box of the middle row.
std::vector<double> Typing(int rows) {
    Window w;
    w.plan.show(PlanOfRows(rows));
    QApplication::processEvents();
    const int row = rows / 2;
    auto* box = qobject_cast<LimitedMemo*>(w.editor.box(row, 5));
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    w.editor.rowsArea()->ensureWidgetVisible(box);
    QApplication::processEvents();
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        const bool enter = i % 25 == 24;
        QElapsedTimer t;
        t.start();
        if (enter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::keyClick(box, static_cast<char>('a' + i % 26));
        QApplication::processEvents(); // the layout, the scroll, the paint
        times.push_back(Ms(t));
    }
    if (w.plan.sheet2()[static_cast<std::size_t>(row - 1)].services.size() < 200)
        std::fprintf(stderr, "the typing did not reach the plan in hand\n");
    return times;
}

// The time to show a plan of `rows` rows in an editor that shows a fresh
// plan, until it is laid out and painted.
double Showing(Window& w, const PlanRecord& plan) {
    w.plan.show(PlanRecord::Blank());
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    w.plan.show(plan);
    QApplication::processEvents();
    return Ms(t);
}

} // namespace

int main(int argc, char** argv) {
    const bench::OffscreenApp app(argc, argv);

    const bool showingOnly = argc > 1 && std::string_view(argv[1]) == "showing";
    std::vector<double> four, forty;
    const bool profile = argc > 2 && std::string_view(argv[1]) == "typing";
    for (int round = 0; round < (profile ? 10 : showingOnly ? 0 : 3); ++round) { // interleaved
        const std::vector<double> a = profile ? std::vector<double>(1, 1.0) : Typing(4);
        const std::vector<double> b = Typing(40);
        four.insert(four.end(), a.begin(), a.end());
        forty.insert(forty.end(), b.begin(), b.end());
    }
    if (!four.empty()) {
        std::printf("typing (ms per keystroke, %zu keystrokes each)\n", four.size());
        std::printf("  %-8s %8s %8s %8s\n", "rows", "median", "p99", "max");
        for (const auto& [name, v] : {std::pair{"4", &four}, std::pair{"40", &forty}})
            std::printf("  %-8s %8.3f %8.3f %8.3f\n", name, Quantile(*v, 0.5), Quantile(*v, 0.99),
                        *std::max_element(v->begin(), v->end()));
        std::printf("  median ratio 40/4: %.2f; goal: no keystroke over 16 ms: %s\n",
                    Quantile(forty, 0.5) / Quantile(four, 0.5),
                    *std::max_element(forty.begin(), forty.end()) <= 16.0 ? "met" : "NOT met");
    }

    if (argc > 1 && std::string_view(argv[1]) == "typing") return 0;

    Window w;
    const PlanRecord small = PlanOfRows(4), large = PlanOfRows(40);
    std::vector<double> s4, s40, ratios;
    for (int pair = 0; pair < (showingOnly ? 40 : 9); ++pair) {
        const double a = Showing(w, small), b = Showing(w, large);
        s4.push_back(a);
        s40.push_back(b);
        ratios.push_back(b / a);
    }
    std::printf("showing a plan in the editor (ms, 9 pairs)\n");
    std::printf("  4 rows: median %.2f   40 rows: median %.2f   ratio of pairs: median %.2f "
                "(%.2f-%.2f)\n",
                Quantile(s4, 0.5), Quantile(s40, 0.5), Quantile(ratios, 0.5),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    std::printf("  the first 40 rows (their boxes made): %.2f ms; later ones reuse them\n",
                s40.front());
    return 0;
}
