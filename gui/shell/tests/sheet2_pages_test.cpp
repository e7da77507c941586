// Sheet (2) of many rows on paper: the pages it takes, each with its header,
// every text once and whole inside its row, rows one below the other, a row
// taller than a page going on with its need repeated.
#include "core/plan/PlanRecord.h"
#include "gui/reports/PrintForms.h"
#include "gui/shell/PlanPrinting.h"
#include "gui/widgets/Codec.h"
#include "tests/ReportTestUtil.h"
#include "tests/TestUtil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace homeplan;
using namespace homeplan::report;

namespace {

std::string B(const QString& s) {
    return ToSjis(s);
}

// Twelve rows: a need every third row (the two below continue it), row 7
// with a service of 60 lines (more than a page), the others of three.
PlanRecord TwelveRows() {
    PlanRecord plan = PlanRecord::Blank();
    plan.f[PlanField::ClientName] = B(QString::fromUtf8("山田 太郎"));
    plan.f[PlanField::PlanDate] = B(QString::fromUtf8("令和08年12月17日"));
    std::vector<Sheet2Row> rows;
    for (int r = 1; r <= 12; ++r) {
        Sheet2Row v;
        if (r % 3 == 1) {
            v.needs = B(QStringLiteral("N%1").arg(r));
            v.longGoal = B(QStringLiteral("L%1").arg(r));
        }
        v.shortGoal = B(QStringLiteral("S%1").arg(r));
        QStringList service;
        for (int k = 1; k <= (r == 7 ? 60 : 3); ++k)
            service << QStringLiteral("V%1x%2").arg(r).arg(k);
        v.services = B(service.join(QStringLiteral("\r\n")));
        v.covered = r % 2 ? B(QString::fromUtf8("○")) : std::string();
        v.kind = B(QStringLiteral("K%1").arg(r));
        v.provider = B(QStringLiteral("P%1").arg(r));
        v.frequency = B(QStringLiteral("F%1").arg(r));
        v.servicePeriod = B(QStringLiteral("T%1").arg(r));
        rows.push_back(v);
    }
    plan.setSheet2Rows(rows);
    return plan;
}

// The row a token names ("V7x12" -> 7), 0 for other words.
int RowOf(const QString& word) {
    static const QRegularExpression re(QStringLiteral("^[NLSVKPFT](\\d+)(x\\d+)?$"));
    const auto m = re.match(word);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

TEST(Sheet2Pages, TwelveRowsPrintOnThePagesTheyNeed) {
    QTemporaryDir dir;
    const PlanRecord plan = TwelveRows();
    PrintSettings settings;
    const std::vector<Report> pages = PrintForms(plan, {Sheet::Two}, settings);
    ASSERT_GE(pages.size(), 3u);
    const QString pdf = dir.filePath(QStringLiteral("s2.pdf"));
    std::vector<const Report*> all;
    for (const Report& p : pages)
        all.push_back(&p);
    WritePdf(all, pdf);
    EXPECT_TRUE(test::PdfPageText(pdf, static_cast<int>(pages.size()) + 1).isEmpty());

    std::map<QString, int> seen; // token -> times printed outside a repeat
    std::map<QString, int> repeated;
    const double rowsTop = test::DotsToPt(pages[0].BandTop(1) + 88);
    const double rowsBottom = test::DotsToPt(pages[0].BandTop(1) + 593);
    for (std::size_t n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE(n + 1);
        const int pageNo = static_cast<int>(n) + 1;
        const std::vector<test::PdfWord> words = test::PdfWords(pdf, pageNo);
        const QString text = test::PdfPageText(pdf, pageNo);
        // The header of the sheet on every page, and its number at the foot.
        for (const char* head :
             {"第２表", "居宅サービス計画書（２）", "利用者氏名", "山田", "作成年月日",
              "令和08年12月17日", "生活全般の解決す", "べき課題（ニーズ）", "援助目標", "援助内容",
              "長期目標", "期間", "短期目標", "サービス内容", "*1", "サービス種別", "＊２", "頻度"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(head))) << head;
        EXPECT_TRUE(text.contains(QStringLiteral("%1 / %2").arg(pageNo).arg(pages.size())))
            << text.toStdString();
        // Rows one below the other: every word of a row above every word of
        // the rows after it, all between the header and the footnotes, no
        // word below 7 pt.
        std::map<int, std::pair<double, double>> rowSpan; // row -> top, bottom
        // A repeat (one line here) stands right under a "（続き）" of its cell.
        std::vector<const test::PdfWord*> marks;
        for (const test::PdfWord& w : words)
            if (w.text == QString::fromUtf8("（続き）")) marks.push_back(&w);
        auto underMark = [&](const test::PdfWord& w) {
            for (const test::PdfWord* m : marks)
                if (std::abs(m->xMin - w.xMin) < 2 && m->yMax <= w.yMin + 1 && w.yMin - m->yMax < 5)
                    return true;
            return false;
        };
        for (const test::PdfWord& w : words) {
            const int row = RowOf(w.text);
            if (!row) continue;
            EXPECT_GE(w.yMax - w.yMin, 7.0) << w.text.toStdString();
            EXPECT_GT(w.yMin, rowsTop) << w.text.toStdString();
            EXPECT_LT(w.yMax, rowsBottom) << w.text.toStdString();
            const bool repeat = n > 0 && underMark(w);
            ++(repeat ? repeated : seen)[w.text];
            if (repeat) continue; // it stands in the row that goes on
            auto [it, added] = rowSpan.try_emplace(row, w.yMin, w.yMax);
            it->second = {std::min(it->second.first, w.yMin), std::max(it->second.second, w.yMax)};
        }
        for (auto a = rowSpan.begin(); a != rowSpan.end(); ++a) {
            const auto b = std::next(a);
            if (b == rowSpan.end()) break;
            EXPECT_LT(a->second.second, b->second.first)
                << "row " << a->first << " overlaps row " << b->first;
        }
        // Each text box shows every line it holds, inside its box.
        const LaidOutPage laid = pages[n].Layout();
        for (const PlacedItem& p : laid.items) {
            if (!p.item->name.startsWith(QStringLiteral("QRRichText")) || p.item->text.isEmpty())
                continue;
            EXPECT_EQ(static_cast<qsizetype>(p.lines.size()),
                      p.item->text.split(QLatin1Char('\n')).size())
                << p.item->name.toStdString();
            for (const PlacedLine& l : p.lines)
                EXPECT_TRUE(p.rect.contains(l.rect)) << l.text.toStdString();
        }
    }
    // Every text of every row, once.
    for (int r = 1; r <= 12; ++r) {
        SCOPED_TRACE(r);
        QStringList tokens = {QStringLiteral("S%1").arg(r), QStringLiteral("K%1").arg(r),
                              QStringLiteral("P%1").arg(r), QStringLiteral("F%1").arg(r),
                              QStringLiteral("T%1").arg(r)};
        if (r % 3 == 1) tokens << QStringLiteral("N%1").arg(r) << QStringLiteral("L%1").arg(r);
        for (int k = 1; k <= (r == 7 ? 60 : 3); ++k)
            tokens << QStringLiteral("V%1x%2").arg(r).arg(k);
        for (const QString& t : tokens)
            EXPECT_EQ(seen[t], 1) << t.toStdString();
    }
    // Row 7 is taller than a page: it goes on, its need (of row 7) repeated.
    EXPECT_GE(repeated[QStringLiteral("N7")], 1);
}

// A row without text prints no mark; one with text prints its own.
TEST(Sheet2Pages, OnlyRowsWithTextPrintTheirMark) {
    PlanRecord plan = TwelveRows();
    std::vector<Sheet2Row> rows = plan.sheet2Rows();
    rows[1] = Sheet2Row{};
    rows[1].covered = B(QString::fromUtf8("○"));
    plan.setSheet2Rows(rows);
    const LaidOutPage page = MakeSheet2Report(plan, PrintSettings{}).Layout();
    auto mark = [&](const char* name) {
        QStringList l;
        for (const PlacedLine& line : page.Find(QString::fromLatin1(name))->lines)
            l << line.text;
        return l;
    };
    EXPECT_EQ(mark("QRlbl_9"), QStringList{QString::fromUtf8("○")});
    EXPECT_EQ(mark("QRlbl_10"), QStringList{});
    EXPECT_EQ(plan.sheet2Row(2).covered, B(QString::fromUtf8("○"))) << "the stored mark stays";
}
