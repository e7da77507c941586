/*
 * Lays one assessment record out as portrait pages. The builder goes through the items in order,
 * wraps each caption and text with the shared form helpers, and draws them side by side as two
 * frames at a running height `y`. When the next lines do not fit, it opens a page with the same
 * header and goes on at the top. The item head (a choice with its judging date, the certification,
 * the reason) is put before the item's own text and wrapped together with it. Page numbers are
 * added last, because they show the total.
 */
#include "gui/reports/AssessmentReport.h"

#include "gui/reports/FormText.h"
#include "gui/widgets/Codec.h"

#include <algorithm>

namespace homeplan::report {

namespace {

using namespace form;

// A4 portrait in dots, margins of about 10 mm.
constexpr double kLeft = 40, kRight = 754, kBottom = 1080;
constexpr double kWidth = kRight - kLeft;
// The two columns share the width of 714 dots: 170 for the caption and 544 for the text.
constexpr double kCaptionW = 170, kTextW = kWidth - kCaptionW;
// The header frames end at 70 + 24 = 94, which leaves a gap of 18 dots.
constexpr double kTop = 112; // below the header
const ItemFont kTitleFont{Face::Gothic, Pt(14)};
const ItemFont kFont = kGothic9;
const ItemFont kSmall{Face::Gothic, Pt(8)};

QString DateWithJudging(const std::string& choice, const std::string& on) {
    QString s = FromSjis(choice);
    if (!on.empty()) s += U("（判定日 ") + Era(on) + U("）");
    return s;
}

} // namespace

QString AssessmentItemHead(const AssessmentRecord& a, int n) {
    switch (n) {
    case AssessmentItem::Independence:
        return DateWithJudging(a.independence, a.independenceOn);
    case AssessmentItem::Dementia:
        return DateWithJudging(a.dementia, a.dementiaOn);
    case AssessmentItem::Certification: {
        QString s = FromSjis(a.careLevel);
        // Puts the full-width space only between parts that have text, so a missing care level or
        // state leaves no gap.
        auto add = [&](const QString& part) {
            if (part.isEmpty()) return;
            if (!s.isEmpty()) s += U("　");
            s += part;
        };
        add(FromSjis(a.certState));
        // One end of the period is enough to print it; the unset end stays blank, as Era gives an
        // empty text for an empty date.
        if (!a.certFrom.empty() || !a.certUntil.empty())
            add(U("有効期間 ") + Era(a.certFrom) + U("～") + Era(a.certUntil));
        return s;
    }
    case AssessmentItem::Reason:
        return FromSjis(a.reason);
    default:
        return {};
    }
}

Pages MakeAssessmentReport(const AssessmentRecord& a) {
    Pages pages;
    // The vector holds the pages by pointer, so the `Report` that `page` points to stays in place
    // when another page is added.
    auto newPage = [&]() -> Report& {
        pages.push_back(std::make_unique<Report>(U("課題分析（アセスメント）")));
        Report& r = *pages.back();
        r.page.paperWidth = 210;
        r.page.paperHeight = 297;
        r.subject = FromSjis(a.version.client) + QLatin1Char(' ') + Era(a.date);
        r.AddLabel(kOnPage, QStringLiteral("Title"), kLeft, 34, U("課題分析（アセスメント）"),
                   kTitleFont, kWidth, -1, Qt::AlignHCenter);
        const double y = 70, h = 24;
        struct C {
            const char* name;
            double w;
            QString text;
        };
        // The fixed widths add up to 550 and the author takes the remaining 164, so the row ends
        // exactly at the right margin.
        const C cells[] = {
            {"ClientCaption", 70, U("利用者名")},
            {"Client", 230, FromSjis(a.version.client) + U("　殿")},
            {"DateCaption", 60, U("実施日")},
            {"Date", 130, Era(a.date)},
            {"AuthorCaption", 60, U("作成者")},
            {"Author", kWidth - 550, FromSjis(a.author)},
        };
        double x = kLeft;
        for (const C& c : cells) {
            Cell(r, QString::fromLatin1(c.name), x, y, c.w, h, c.text, kFont);
            x += c.w;
        }
        return r;
    };

    Report* page = &newPage();
    double y = kTop;
    const double groupH = 22;
    for (const bool basic : {true, false}) {
        // A group caption stays with the first lines of its first item.
        if (kBottom - y < groupH + 3 * 20) {
            page = &newPage();
            y = kTop;
        }
        Cell(*page, QStringLiteral("Group%1").arg(basic ? 1 : 2), kLeft, y, kWidth, groupH,
             U(AssessmentGroupCaption(basic)), kFont, Qt::AlignHCenter);
        y += groupH;
        const int first = basic ? 1 : kAssessmentBasicItems + 1;
        const int last = basic ? kAssessmentBasicItems : kAssessmentItems;
        for (int n = first; n <= last; ++n) {
            QString caption = QString::number(n) + QLatin1Char(' ') + U(AssessmentCaption(n));
            if (a.marked(n)) caption += U("\n【課題】");
            QString text = AssessmentItemHead(a, n);
            const QString own = FromSjis(a.item(n));
            if (!own.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + own;
            // Wrapped at the width inside the padding, the same that Cell gives the text, so the
            // measured line breaks match the drawn ones.
            const Wrapped c = Wrap(caption, kFont, kCaptionW - 2 * kPad);
            const Wrapped t = Wrap(text, kFont, kTextW - 2 * kPad);
            const double lh = t.lineHeight;
            const std::size_t captionLines = std::max<std::size_t>(c.lines.size(), 1);
            std::size_t done = 0;
            int part = 1;
            for (;;) {
                const std::size_t left = t.lines.size() - done;
                const std::size_t need =
                    part == 1 ? std::max(captionLines, std::min<std::size_t>(left, 2))
                              : std::min<std::size_t>(left, 1);
                const std::size_t fit = LinesThatFit(kBottom - y - kPad, lh);
                if (fit < std::max<std::size_t>(need, 1)) {
                    page = &newPage();
                    y = kTop;
                    continue;
                }
                const std::size_t n1 = std::min(fit, left);
                // The frame never gets lower than the caption beside it, even when the text is
                // shorter.
                const std::size_t rows = std::max(n1, part == 1 ? captionLines : std::size_t{1});
                const double h = rows * lh + kPad;
                const QString id = QString::number(n);
                const QString suffix = QStringLiteral("_%1").arg(part);
                Cell(*page, QStringLiteral("Caption") + id + suffix, kLeft, y, kCaptionW, h,
                     part == 1 ? caption : QString::number(n) + U("（続き）"), kFont);
                Cell(*page, QStringLiteral("Item") + id + suffix, kLeft + kCaptionW, y, kTextW, h,
                     Join(t.lines, done, done + n1), kFont);
                done += n1;
                y += h;
                ++part;
                // Tested after the drawing, so an item without text still gets its caption and an
                // empty frame.
                if (done >= t.lines.size()) break;
            }
        }
        y += 8;
    }
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i]->AddLabel(kOnPage, QStringLiteral("PageNumber"), kRight - 150, 40,
                           QStringLiteral("%1 / %2").arg(i + 1).arg(pages.size()) + U(" 枚"),
                           kSmall, 150, -1, Qt::AlignRight);
    return pages;
}

} // namespace homeplan::report
