/*
 * Builds the landscape pages of the meeting summary and of the support record. Both builders keep
 * a current page and a running height `y`, measure each text with Wrap, and draw as many lines as
 * fit before they go on elsewhere. A local `newPage` function adds a page with its full header, so
 * content can continue at a fixed height below it. The meeting places its attendee grid first and
 * stacks the text boxes under it; the support record fills a left and a right column on each page
 * before it opens another.
 */
#include "gui/reports/MonthReports.h"

#include "core/text/EraDate.h"
#include "gui/reports/FormText.h"
#include "gui/widgets/Codec.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace homeplan::report {

namespace {

using namespace form;

// The paper in dots: A4 landscape, items placed from its corner inside
// margins of about 10 mm.
constexpr double kLeft = 40, kRight = 1083, kBottom = 756;
constexpr double kWidth = kRight - kLeft;
const ItemFont kTitleFont{Face::Gothic, Pt(16)};
const ItemFont kFont{Face::Gothic, Pt(9)};
const ItemFont kSmall{Face::Gothic, Pt(8)};
// The title line of a page: form number, title, date made.
void TitleLine(Report& r, const char* number, const char* title, const std::string& madeOn) {
    // The title is centred between them and paints no background, so the
    // form number and the date stay visible.
    r.AddLabel(kOnPage, QStringLiteral("Title"), kLeft + 200, 26, U(title), kTitleFont,
               kWidth - 400, -1, Qt::AlignHCenter)
        .background = Qt::transparent;
    r.AddLabel(kOnPage, QStringLiteral("FormNumber"), kLeft, 34, U(number), kFont);
    r.AddLabel(kOnPage, QStringLiteral("MadeOn"), kRight - 200, 34, U("作成年月日　") + Era(madeOn),
               kFont, 200, -1, Qt::AlignRight);
}

// 利用者名 … 殿 and the author, on one row of frames at `y`.
void ClientRow(Report& r, double y, const std::string& client, const char* authorCaption,
               const std::string& author) {
    // The first three frames take 80 + 300 + 260 = 640 dots, and the author's name gets the
    // remaining 403.
    const double h = 24;
    Cell(r, QStringLiteral("ClientCaption"), kLeft, y, 80, h, U("利用者名"));
    Cell(r, QStringLiteral("Client"), kLeft + 80, y, 300, h, FromSjis(client) + U("　殿"));
    Cell(r, QStringLiteral("AuthorCaption"), kLeft + 380, y, 260, h, U(authorCaption));
    Cell(r, QStringLiteral("Author"), kLeft + 640, y, kWidth - 640, h, FromSjis(author));
}

} // namespace

QString ShortEraDate(const std::string& date) {
    try {
        const CalDate d = ParseShortDate(date);
        const homeplan::Era* era = EraOf(d);
        if (!era) return FromSjis(date);
        // Years count from 1 within an era: 2026 in an era that began in 2019 gives 2026 - 2019 +
        // 1 = 8.
        return QChar::fromLatin1(era->letter) + QString::number(d.year - era->first.year + 1) +
               QLatin1Char('.') + QString::number(d.month) + QLatin1Char('.') +
               QString::number(d.day);
    } catch (const std::exception&) {
        return FromSjis(date);
    }
}

// The pointers are borrowed; `pages` keeps the ownership and must outlive them.
std::vector<const Report*> PagePointers(const Pages& pages) {
    std::vector<const Report*> out;
    for (const auto& p : pages)
        out.push_back(p.get());
    return out;
}

// ---- 第4表 -------------------------------------------------------------

namespace {

// The attendee grid below the header of `page`: three groups of 所属（職種）
// and 氏名 side by side, each group filled from the top (four rows for up to
// twelve attendees, as many as they need beyond), each row as high as its
// longest text. A grid longer than the page goes on under the header of
// the next one (`newPage`). Returns the top of what follows, on `page`.
template <class NewPage>
double AddAttendeeGrid(const MeetingRecord& m, Report*& page, NewPage newPage) {
    const double top = 120, headH = 22, rowH = 26, capW = 90;
    // Each group is (1043 - 90) / 3, about 317 dots wide, of which the name gets what the 190 of
    // the affiliation leave.
    const double groupW = (kWidth - capW) / 3, affW = 190, nameW = groupW - affW;
    constexpr std::size_t kGroups = 3, kMinRows = 4;
    // The height for rows alone, without the heading: 756 - 120 - 22 = 614 dots.
    const double space = kBottom - top - headH;
    const std::size_t n = m.attendees.size();
    // The height each attendee's texts need.
    std::vector<double> needs(n, rowH);
    for (std::size_t i = 0; i < n; ++i)
        for (auto [text, w] : {std::pair{&m.attendees[i].affiliation, affW},
                               std::pair{&m.attendees[i].name, nameW}}) {
            if (text->empty()) continue;
            // Measured in the small font and inner width the cells are drawn with; a change to one
            // must be made to the other, or the rows come out too low for their texts.
            const Wrapped lines = Wrap(FromSjis(*text), kSmall, w - 2 * kPad);
            needs[i] = std::max(needs[i], lines.lines.size() * lines.lineHeight + kPad);
        }
    // The rows of `here` attendees from `first`, group after group.
    const auto rowHeights = [&](std::size_t first, std::size_t here) {
        // Rounds up to whole rows, at least four: 14 attendees give 5 rows, so the groups hold 5,
        // 5 and 4, while 5 attendees stay at 4 rows, with 4 in the first group and 1 in the
        // second.
        const std::size_t rows = std::max(kMinRows, (here + kGroups - 1) / kGroups);
        std::vector<double> h(rows, rowH);
        for (std::size_t j = 0; j < here; ++j)
            h[j % rows] = std::max(h[j % rows], needs[first + j]);
        return h;
    };
    const auto sum = [](const std::vector<double>& h) {
        return std::accumulate(h.begin(), h.end(), 0.0);
    };
    std::size_t first = 0;
    double below = top;
    do {
        // `page` is a reference to the caller's pointer, so the caller goes on drawing on the page
        // where the grid ended.
        if (first > 0) page = &newPage();
        Report& r = *page;
        // An upper bound, reached when each row has the least height: 614 / 26 gives 23 rows, so
        // 69 attendees at most.
        std::size_t here = std::min(n - first, kGroups * static_cast<std::size_t>(space / rowH));
        std::vector<double> heights = rowHeights(first, here);
        // Attendees are given up one at a time and the rows worked out again, because a smaller
        // count can also change who shares a row: going from 13 to 12 turns 5 rows into 4. At
        // least one attendee stays, so the loop over the pages moves on each time.
        while (here > 1 && sum(heights) > space)
            heights = rowHeights(first, --here);
        if (sum(heights) > space) heights[0] = space; // one attendee taller than a page
        const std::size_t rows = heights.size();
        Cell(r, QStringLiteral("AttendeesCaption"), kLeft, top, capW, headH + sum(heights),
             first > 0 ? U("会議出席者\n（続き）") : U("会議出席者"));
        for (std::size_t g = 0; g < kGroups; ++g) {
            const double gx = kLeft + capW + static_cast<double>(g) * groupW;
            Cell(r, QStringLiteral("AffiliationHead%1").arg(g + 1), gx, top, affW, headH,
                 U("所属（職種）"), kFont, Qt::AlignHCenter);
            Cell(r, QStringLiteral("NameHead%1").arg(g + 1), gx + affW, top, nameW, headH,
                 U("氏名"), kFont, Qt::AlignHCenter);
            double y = top + headH;
            for (std::size_t row = 0; row < rows; ++row) {
                // The position counts down one group before the next starts: with 5 rows, row 2 of
                // the second group is 1 * 5 + 2 = 7, the eighth attendee of this page.
                const std::size_t j = g * rows + row, i = first + j;
                // Places past the last attendee get empty frames, and the list is not read for
                // them.
                const bool held = j < here;
                Cell(r, QStringLiteral("Affiliation%1").arg(i + 1), gx, y, affW, heights[row],
                     held ? FromSjis(m.attendees[i].affiliation) : QString(), kSmall);
                Cell(r, QStringLiteral("Attendee%1").arg(i + 1), gx + affW, y, nameW, heights[row],
                     held ? FromSjis(m.attendees[i].name) : QString(), kSmall);
                y += heights[row];
            }
        }
        first += here;
        // Leaves 4 dots between the grid and the first text box.
        below = top + headH + sum(heights) + 4;
    } while (first < n);
    // Without attendees the loop has still run once, so a grid of four empty rows is drawn and its
    // lower edge returned.
    return below;
}

} // namespace

Pages MakeMeetingReport(const MeetingRecord& m) {
    Pages pages;
    const double sectionsTopN = 124;
    auto newPage = [&]() -> Report& {
        pages.push_back(std::make_unique<Report>(U("サービス担当者会議の要点")));
        Report& r = *pages.back();
        // The subject takes the date the meeting was held, or the date the record was made when
        // that is empty.
        r.subject = FromSjis(m.version.client) + QLatin1Char(' ') +
                    Era(m.heldOn.empty() ? m.madeOn : m.heldOn);
        TitleLine(r, "第4表", "サービス担当者会議の要点", m.madeOn);
        ClientRow(r, 64, m.version.client, "居宅サービス計画作成者（担当者）氏名", m.author);
        const double y = 88, h = 24;
        QString time = FromSjis(m.startTime);
        // One of the two times is enough for the range sign, so a meeting with only a start prints
        // as the start followed by "～".
        if (!m.startTime.empty() || !m.endTime.empty()) time += U("～") + FromSjis(m.endTime);
        struct C {
            const char* name;
            double w;
            QString text;
        };
        // The eight widths add up to 1043, the full width of the page; widening one frame means
        // narrowing another.
        const C cells[] = {
            {"HeldOnCaption", 70, U("開催日")},  {"HeldOn", 170, Era(m.heldOn)},
            {"PlaceCaption", 80, U("開催場所")}, {"Place", 303, FromSjis(m.place)},
            {"TimeCaption", 80, U("開催時間")},  {"Time", 160, time},
            {"CountCaption", 80, U("開催回数")}, {"Count", 100, FromSjis(m.count)},
        };
        double x = kLeft;
        for (const C& c : cells) {
            Cell(r, QString::fromLatin1(c.name), x, y, c.w, h, c.text);
            x += c.w;
        }
        return r;
    };

    Report* page = &newPage();
    // The grid may have opened further pages, so the sections start at the height it returns, on
    // the page it left in `page`.
    double y = AddAttendeeGrid(m, page, newPage);

    // The four texts, each box as high as its text, continuing on the next
    // page when the page is full.
    struct Section {
        const char* name;
        const char* caption;
        const std::string* text;
    };
    const Section sections[] = {
        {"Topics", "検討した項目", &m.topics},
        {"Discussion", "検討内容", &m.discussion},
        {"Conclusion", "結論", &m.conclusion},
        {"Remaining", "残された課題\n（次回の開催時期）", &m.remaining},
    };
    const double capW = 130, textW = kWidth - capW;
    constexpr std::size_t kMinLines = 3;
    for (const Section& s : sections) {
        const Wrapped w = Wrap(FromSjis(*s.text), kFont, textW - 2 * kPad);
        std::size_t done = 0;
        int part = 1;
        do {
            const std::size_t left = w.lines.size() - done;
            const auto fit = LinesThatFit(kBottom - y - kPad, w.lineHeight);
            // A long text needs room for three lines before a part of it starts, and a shorter
            // rest only for its own lines. With 10 lines left and room for 2, it moves to the next
            // page; with 2 lines left, it stays.
            if (fit < std::min<std::size_t>(std::max<std::size_t>(left, 1), kMinLines)) {
                page = &newPage();
                y = sectionsTopN;
                continue;
            }
            const std::size_t n = std::min(fit, left);
            // The box is at least three lines high for the look of the form, but never passes the
            // bottom margin. Two last lines in a space for two get a box cut at the margin, and
            // both still fit, since `n` is no more than `fit`.
            const double h = std::min(std::max(n, kMinLines) * w.lineHeight + kPad, kBottom - y);
            const QString name = QString::fromLatin1(s.name);
            QString caption = U(s.caption);
            if (part > 1) caption += U("\n（続き）");
            Cell(*page, name + QStringLiteral("Caption_%1").arg(part), kLeft, y, capW, h, caption);
            Cell(*page, name + QStringLiteral("_%1").arg(part), kLeft + capW, y, textW, h,
                 Join(w.lines, done, done + n));
            done += n;
            y += h;
            ++part;
        } while (done < w.lines.size());
    }
    // Pages numbered when the meeting takes more than one, the first too.
    if (pages.size() > 1)
        for (std::size_t i = 0; i < pages.size(); ++i)
            pages[i]->AddLabel(kOnPage, QStringLiteral("PageNumber"), kRight - 100, kBottom + 4,
                               QString::number(i + 1) + U(" 枚目"), kSmall, 100, -1,
                               Qt::AlignRight);
    return pages;
}

// ---- 第5表 -------------------------------------------------------------

Pages MakeSupportRecordReport(const std::string& client, const std::string& author,
                              const std::string& madeOn,
                              const std::vector<const SupportEntry*>& entries) {
    Pages pages;
    // The client row ends at 60 + 24 = 84, the column headings stand at 92, and the entries start
    // at 92 + 22 = 114.
    const double headTop = 92, headH = 22, top = headTop + headH;
    // Two halves of 516.5 dots with a gap of 10 between them; the content gets the 338.5 that date
    // and category leave.
    const double halfW = (kWidth - 10) / 2, dateW = 78, catW = 100, textW = halfW - dateW - catW;
    // The client and the dates the entries span.
    QString subject = FromSjis(client);
    if (!entries.empty()) {
        // Taken from the first and last entry without sorting, so the printed span is right only
        // when the entries come in date order. Two equal dates print as one.
        const std::string& from = entries.front()->date;
        const std::string& to = entries.back()->date;
        subject += QLatin1Char(' ') + Era(from) + (to == from ? QString() : U("～") + Era(to));
    }
    auto newPage = [&]() -> Report& {
        pages.push_back(std::make_unique<Report>(U("居宅介護支援経過")));
        Report& r = *pages.back();
        r.subject = subject;
        TitleLine(r, "第5表", "居宅介護支援経過", madeOn);
        ClientRow(r, 60, client, "居宅サービス計画作成者氏名", author);
        for (int half = 0; half < 2; ++half) {
            const double x = kLeft + half * (halfW + 10);
            const QString n = QString::number(half + 1);
            Cell(r, QStringLiteral("DateHead") + n, x, headTop, dateW, headH, U("年月日"), kFont,
                 Qt::AlignHCenter);
            Cell(r, QStringLiteral("CategoryHead") + n, x + dateW, headTop, catW, headH, U("項目"),
                 kFont, Qt::AlignHCenter);
            Cell(r, QStringLiteral("ContentHead") + n, x + dateW + catW, headTop, textW, headH,
                 U("内容"), kFont, Qt::AlignHCenter);
        }
        // The page was just added, so the size of the vector is its own number; no total is shown,
        // and no second pass is needed.
        r.AddLabel(kOnPage, QStringLiteral("PageNumber"), kRight - 100, kBottom + 4,
                   QString::number(pages.size()) + U(" 枚目"), kSmall, 100, -1, Qt::AlignRight);
        return r;
    };
    Report* page = &newPage();
    int half = 0;
    double y = top;
    // Goes from the left half to the right half of the same page, and from the right half to the
    // left of a new one; `y` returns to the top in both cases.
    auto nextColumn = [&] {
        if (half == 0) {
            half = 1;
        } else {
            page = &newPage();
            half = 0;
        }
        y = top;
    };
    int index = 0;
    for (const SupportEntry* e : entries) {
        // Counts through all pages, which keeps the item names of different entries apart.
        ++index;
        QString date = ShortEraDate(e->date);
        if (!e->time.empty()) date += QLatin1Char('\n') + FromSjis(e->time);
        const Wrapped d = Wrap(date, kFont, dateW - 2 * kPad);
        const Wrapped c = Wrap(FromSjis(e->category), kFont, catW - 2 * kPad);
        const Wrapped t = Wrap(FromSjis(e->content), kFont, textW - 2 * kPad);
        const double lh = t.lineHeight;
        // The longest of the three cells sets the height of the entry: 2 lines of date, 1 of
        // category and 7 of content make 7 lines.
        const std::size_t lines =
            std::max({d.lines.size(), c.lines.size(), t.lines.size(), std::size_t{1}});
        const double full = lines * lh + kPad;
        // A whole column is 756 - 114 = 642 dots high.
        const double column = kBottom - top;
        // An entry moves to the next column whole, unless it is taller than
        // a column: then it starts here and runs on.
        if (full > kBottom - y && full <= column) nextColumn();
        std::size_t done = 0;
        int part = 1;
        do {
            const auto fit = LinesThatFit(kBottom - y - kPad, lh);
            if (fit < 1) {
                nextColumn();
                continue;
            }
            // The first part counts the lines of all three cells, so a 2-line date beside 1 line
            // of content gets a frame of two lines. Later parts carry only content and count what
            // is left of it.
            const std::size_t rest =
                part == 1 ? lines : std::max<std::size_t>(t.lines.size() - done, 1);
            const std::size_t n = std::min(fit, rest);
            const double h = n * lh + kPad;
            const double x = kLeft + half * (halfW + 10);
            const QString id = QString::number(index);
            const QString suffix = QStringLiteral("_%1").arg(part);
            // Date and category are printed in the first part only; the parts that follow keep
            // their frames empty.
            Cell(*page, QStringLiteral("Date") + id + suffix, x, y, dateW, h,
                 part == 1 ? Join(d.lines, 0, std::min(n, d.lines.size())) : QString());
            Cell(*page, QStringLiteral("Category") + id + suffix, x + dateW, y, catW, h,
                 part == 1 ? Join(c.lines, 0, std::min(n, c.lines.size())) : QString());
            // `n` can be larger than the content when the date or category is longer, so it is
            // limited to the lines that exist; Join would otherwise read past the end.
            const std::size_t textN = std::min(n, t.lines.size() - std::min(done, t.lines.size()));
            Cell(*page, QStringLiteral("Content") + id + suffix, x + dateW + catW, y, textW, h,
                 Join(t.lines, done, done + textN));
            done += textN;
            // After a split the column is full, so the next round finds no room for a line and
            // changes column. At a line height of 18, a column takes 638 / 18 = 35 lines: a
            // content of 50 lines begun at the top puts 35 there and 15 in the next.
            y += h;
            ++part;
        } while (done < t.lines.size());
    }
    return pages;
}

} // namespace homeplan::report
