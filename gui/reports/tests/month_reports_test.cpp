// The print forms of the meeting notes and the support record: every field
// appears once, on its page and inside its frame; long texts run on.
#include "core/records/MonthRecords.h"
#include "gui/reports/MonthReports.h"
#include "gui/widgets/Codec.h"
#include "tests/ReportTestUtil.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace homeplan;
using namespace homeplan::report;
using homeplan::test::PdfWord;

namespace {

// Where each word of the pages landed: (page from 1, word).
struct Printed {
    std::vector<std::vector<PdfWord>> pages;
    int Count(const QString& word) const {
        int n = 0;
        for (const auto& p : pages)
            for (const PdfWord& w : p)
                n += w.text == word;
        return n;
    }
};

Printed Print(const Pages& pages) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    WritePdf(PagePointers(pages), pdf);
    Printed out;
    for (std::size_t i = 0; i < pages.size(); ++i)
        out.pages.push_back(homeplan::test::PdfWords(pdf, static_cast<int>(i) + 1));
    // No page more than the form has.
    EXPECT_TRUE(homeplan::test::PdfWords(pdf, static_cast<int>(pages.size()) + 1).empty());
    return out;
}

// The page (from 1) and box, in points, of the item `name`; page 0 when no
// page has it.
std::pair<int, QRectF> Where(const Pages& pages, const QString& name) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const LaidOutPage laid = pages[i]->Layout();
        if (const PlacedItem* p = laid.Find(name)) {
            const QRectF r = p->rect;
            return {static_cast<int>(i) + 1,
                    QRectF(r.x() * 0.75, r.y() * 0.75, r.width() * 0.75, r.height() * 0.75)};
        }
    }
    return {0, {}};
}

bool Inside(const PdfWord& w, const QRectF& r) {
    const double tol = 1.0; // points
    return w.xMin >= r.left() - tol && w.xMax <= r.right() + tol && w.yMin >= r.top() - tol &&
           w.yMax <= r.bottom() + tol;
}

// The word appears exactly once, on the page of item `name` and inside it.
void ExpectOnceIn(const Printed& printed, const Pages& pages, const QString& word,
                  const QString& name) {
    SCOPED_TRACE(word.toStdString() + " in " + name.toStdString());
    EXPECT_EQ(printed.Count(word), 1);
    auto [page, box] = Where(pages, name);
    ASSERT_GT(page, 0);
    const PdfWord* w = homeplan::test::FindWord(printed.pages[page - 1], word);
    ASSERT_NE(w, nullptr) << "not on page " << page;
    EXPECT_TRUE(Inside(*w, box)) << w->xMin << "," << w->yMin << " not in " << box.x() << ","
                                 << box.y() << " " << box.width() << "x" << box.height();
}

// Every word of every page lies inside a frame or one of the free labels
// (title, form number, date made, page number).
void ExpectNothingOutsideFrames(const Printed& printed, const Pages& pages) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        std::vector<QRectF> boxes;
        const LaidOutPage laid = pages[i]->Layout();
        for (const PlacedItem& p : laid.items) {
            const bool frame = p.item->kind == ItemKind::Shape;
            const bool label = p.item->kind == ItemKind::Label;
            if (!frame && !label) continue;
            const QRectF r = p.rect;
            boxes.push_back(
                QRectF(r.x() * 0.75, r.y() * 0.75, r.width() * 0.75, r.height() * 0.75));
        }
        for (const PdfWord& w : printed.pages[i]) {
            bool in = false;
            for (const QRectF& b : boxes)
                in = in || Inside(w, b);
            EXPECT_TRUE(in) << "page " << i + 1 << ": " << w.text.toStdString() << " at " << w.xMin
                            << "," << w.yMin;
        }
    }
}

std::string S(const QString& s) {
    return ToSjis(s);
}
std::string S(const char* utf8) {
    return ToSjis(QString::fromUtf8(utf8));
}

MeetingRecord TokenMeeting() {
    MeetingRecord m;
    m.version.client = S("Mclient");
    m.madeOn = "2026/04/02";
    m.author = S("Mauthor");
    m.heldOn = "2026/04/01";
    m.place = S("Mplace");
    m.startTime = "10:00";
    m.endTime = "11:30";
    m.count = "3";
    for (int i = 0; i < kAttendeesInLine; ++i)
        m.attendees.push_back(
            {S(QStringLiteral("Maff%1").arg(i + 1)), S(QStringLiteral("Mname%1").arg(i + 1))});
    m.topics = S("Mtopics1\r\nMtopics2");
    m.discussion = S("Mdiscussion");
    m.conclusion = S("Mconclusion");
    m.remaining = S("Mremaining");
    return m;
}

} // namespace

TEST(MeetingReport, EveryFieldOnceInItsFrame) {
    const MeetingRecord m = TokenMeeting();
    const Pages pages = MakeMeetingReport(m);
    ASSERT_EQ(pages.size(), 1u);
    const Printed printed = Print(pages);
    const std::pair<const char*, const char*> fields[] = {
        {"Mclient", "Client"},
        {"Mauthor", "Author"},
        {"Mplace", "Place"},
        {"3", "Count"},
        {"Mtopics1", "Topics_1"},
        {"Mtopics2", "Topics_1"},
        {"Mdiscussion", "Discussion_1"},
        {"Mconclusion", "Conclusion_1"},
        {"Mremaining", "Remaining_1"},
    };
    for (auto [word, item] : fields)
        ExpectOnceIn(printed, pages, QString::fromUtf8(word), QString::fromLatin1(item));
    for (int i = 1; i <= kAttendeesInLine; ++i) {
        ExpectOnceIn(printed, pages, QStringLiteral("Maff%1").arg(i),
                     QStringLiteral("Affiliation%1").arg(i));
        ExpectOnceIn(printed, pages, QStringLiteral("Mname%1").arg(i),
                     QStringLiteral("Attendee%1").arg(i));
    }
    // Dates in era form, the time as a range.
    ExpectOnceIn(printed, pages, QString::fromUtf8("令和8年4月1日"), QStringLiteral("HeldOn"));
    ExpectOnceIn(printed, pages, QString::fromUtf8("令和8年4月2日"), QStringLiteral("MadeOn"));
    // The time as a range (the PDF's text gives the wave dash as U+301C).
    ExpectOnceIn(printed, pages, QString::fromUtf8("10:00〜11:30"), QStringLiteral("Time"));
    EXPECT_NE(homeplan::test::FindWord(printed.pages[0], QString::fromUtf8("第4表")), nullptr);
    ExpectNothingOutsideFrames(printed, pages);
}

// A long 検討内容 runs on to a second page under the same header; no line is
// lost or printed twice.
TEST(MeetingReport, LongDiscussionContinuesOnTheNextPage) {
    MeetingRecord m = TokenMeeting();
    QStringList lines;
    for (int i = 1; i <= 50; ++i)
        lines << QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0'));
    m.discussion = S(lines.join(QStringLiteral("\r\n")));
    const Pages pages = MakeMeetingReport(m);
    ASSERT_GE(pages.size(), 2u);
    const Printed printed = Print(pages);
    for (const QString& l : lines)
        EXPECT_EQ(printed.Count(l), 1) << l.toStdString();
    EXPECT_NE(homeplan::test::FindWord(printed.pages[0], QStringLiteral("D001")), nullptr);
    EXPECT_NE(homeplan::test::FindWord(printed.pages[1], QStringLiteral("D050")), nullptr);
    ExpectOnceIn(printed, pages, QStringLiteral("D050"), QStringLiteral("Discussion_2"));
    // The header again on the next page; the attendees only once.
    EXPECT_NE(homeplan::test::FindWord(printed.pages[1], QStringLiteral("Mclient")), nullptr);
    // Every page numbered, the first too.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Item* number = pages[i]->Find(QStringLiteral("PageNumber"));
        ASSERT_NE(number, nullptr) << "page " << i + 1;
        EXPECT_EQ(number->text, QString::number(i + 1) + QString::fromUtf8(" 枚目"));
        EXPECT_NE(homeplan::test::FindWord(printed.pages[i], QString::fromUtf8("枚目")), nullptr)
            << "page " << i + 1;
    }
    EXPECT_EQ(printed.Count(QStringLiteral("Mname1")), 1);
    // The texts after it follow on the second page.
    ExpectOnceIn(printed, pages, QStringLiteral("Mconclusion"), QStringLiteral("Conclusion_1"));
    EXPECT_EQ(Where(pages, QStringLiteral("Conclusion_1")).first, 2);
    ExpectNothingOutsideFrames(printed, pages);
}

// More than twelve attendees: the three groups grow downwards, the texts
// follow below the grid, and a grid longer than a page goes on under the
// header of the next one. Every attendee once, in its own frame, at 7 pt
// or more.
TEST(MeetingReport, EveryAttendeeOnceHoweverMany) {
    const struct {
        int n;
        std::size_t pages;
        bool textsBesideGrid; // else they begin the next page
    } cases[] = {{13, 1, true}, {15, 1, true}, {69, 2, false}, {80, 2, true}};
    for (const auto& c : cases) {
        const int n = c.n;
        SCOPED_TRACE(n);
        MeetingRecord m = TokenMeeting();
        m.attendees.clear();
        for (int i = 1; i <= n; ++i)
            m.attendees.push_back(
                {S(QStringLiteral("Maff%1").arg(i)), S(QStringLiteral("Mname%1").arg(i))});
        const Pages pages = MakeMeetingReport(m);
        ASSERT_EQ(pages.size(), c.pages);
        const Printed printed = Print(pages);
        for (int i = 1; i <= n; ++i) {
            ExpectOnceIn(printed, pages, QStringLiteral("Maff%1").arg(i),
                         QStringLiteral("Affiliation%1").arg(i));
            ExpectOnceIn(printed, pages, QStringLiteral("Mname%1").arg(i),
                         QStringLiteral("Attendee%1").arg(i));
        }
        for (const auto& page : printed.pages)
            for (const PdfWord& w : page)
                EXPECT_GE(w.yMax - w.yMin, 7.0 - 0.01) << w.text.toStdString();
        // The texts start below the grid's last row, or on the next page.
        const auto [gridPage, lastRow] = Where(pages, QStringLiteral("Attendee%1").arg(n));
        const auto [topicsPage, topics] = Where(pages, QStringLiteral("Topics_1"));
        EXPECT_EQ(topicsPage, gridPage + (c.textsBesideGrid ? 0 : 1));
        if (c.textsBesideGrid) {
            EXPECT_GE(topics.top(), lastRow.bottom());
        }
        ExpectOnceIn(printed, pages, QStringLiteral("Mremaining"), QStringLiteral("Remaining_1"));
        ExpectNothingOutsideFrames(printed, pages);
    }
}

// A long 所属（職種） or 氏名 makes its row as high as it needs: every word
// inside its own frame, none cut, the rows below moved down.
TEST(MeetingReport, ALongAttendeeTextMakesItsRowHigher) {
    MeetingRecord m = TokenMeeting();
    QStringList aff, name;
    for (int i = 1; i <= 14; ++i)
        aff << QStringLiteral("Long%1").arg(i);
    for (int i = 1; i <= 6; ++i)
        name << QStringLiteral("Nm%1").arg(i);
    m.attendees[1] = {S(aff.join(QLatin1Char(' '))), S(name.join(QLatin1Char(' ')))};
    m.attendees.push_back({S("Maff13"), S("Mname13")});
    const Pages pages = MakeMeetingReport(m);
    ASSERT_EQ(pages.size(), 1u);
    const Printed printed = Print(pages);
    for (const QString& w : aff)
        ExpectOnceIn(printed, pages, w, QStringLiteral("Affiliation2"));
    for (const QString& w : name)
        ExpectOnceIn(printed, pages, w, QStringLiteral("Attendee2"));
    const QRectF second = Where(pages, QStringLiteral("Affiliation2")).second;
    EXPECT_GT(second.height(), Where(pages, QStringLiteral("Affiliation1")).second.height());
    // The row beside it in the other groups is as high; the next row below.
    EXPECT_EQ(Where(pages, QStringLiteral("Attendee7")).second.height(), second.height());
    EXPECT_GE(Where(pages, QStringLiteral("Affiliation3")).second.top(), second.bottom() - 0.01);
    ExpectOnceIn(printed, pages, QStringLiteral("Mname13"), QStringLiteral("Attendee13"));
    ExpectNothingOutsideFrames(printed, pages);
}

// 60 entries over several pages: every date, category and content once, in
// the frames of its entry; no entry split between halves.
TEST(SupportRecordReport, SixtyEntriesEachOnceInTheirFrames) {
    std::vector<SupportEntry> entries(60);
    for (int i = 0; i < 60; ++i) {
        SupportEntry& e = entries[i];
        e.version.client = S("Kclient");
        e.date = "2026/" + QStringLiteral("%1/%2")
                               .arg(4 + i / 28, 2, 10, QLatin1Char('0'))
                               .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                               .toStdString();
        if (i % 3 == 0) e.time = "09:30";
        e.category = S(QStringLiteral("Cat%1").arg(i + 1));
        QStringList lines;
        for (int l = 0; l <= i % 6; ++l)
            lines << QStringLiteral("E%1L%2").arg(i + 1).arg(l + 1);
        e.content = S(lines.join(QStringLiteral("\r\n")));
    }
    std::vector<const SupportEntry*> list;
    for (const SupportEntry& e : entries)
        list.push_back(&e);
    const Pages pages = MakeSupportRecordReport(S("Kclient"), S("Kauthor"), "2026/07/01", list);
    ASSERT_GE(pages.size(), 2u);
    const Printed printed = Print(pages);
    for (int i = 0; i < 60; ++i) {
        const QString id = QString::number(i + 1);
        EXPECT_EQ(Where(pages, QStringLiteral("Content%1_2").arg(id)).first, 0)
            << "entry " << i + 1 << " was split";
        ExpectOnceIn(printed, pages, QStringLiteral("Cat") + id,
                     QStringLiteral("Category%1_1").arg(id));
        ExpectOnceIn(printed, pages, ShortEraDate(entries[i].date),
                     QStringLiteral("Date%1_1").arg(id));
        for (int l = 0; l <= i % 6; ++l)
            ExpectOnceIn(printed, pages, QStringLiteral("E%1L%2").arg(id).arg(l + 1),
                         QStringLiteral("Content%1_1").arg(id));
    }
    // The header on every page; the entries in order, left half first.
    for (const auto& p : printed.pages)
        EXPECT_NE(homeplan::test::FindWord(p, QStringLiteral("Kclient")), nullptr);
    const QRectF first = Where(pages, QStringLiteral("Content1_1")).second;
    const auto [p2, second] = Where(pages, QStringLiteral("Content2_1"));
    EXPECT_EQ(p2, 1);
    EXPECT_LT(first.top(), second.top());
    ExpectNothingOutsideFrames(printed, pages);
}

// An entry taller than a half page starts where it is and runs on.
TEST(SupportRecordReport, EntryLongerThanAHalfRunsOn) {
    SupportEntry e;
    e.version.client = "c";
    e.date = "2026/04/01";
    e.category = "x";
    QStringList lines;
    for (int l = 1; l <= 80; ++l)
        lines << QStringLiteral("R%1").arg(l);
    e.content = S(lines.join(QStringLiteral("\r\n")));
    const Pages pages = MakeSupportRecordReport("c", "a", "2026/04/01", {&e});
    const Printed printed = Print(pages);
    for (const QString& l : lines)
        EXPECT_EQ(printed.Count(l), 1) << l.toStdString();
    EXPECT_NE(Where(pages, QStringLiteral("Content1_2")).first, 0);
    ExpectNothingOutsideFrames(printed, pages);
}
