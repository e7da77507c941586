#include "gui/reports/PrintForms.h"

#include "core/plan/PlanRecord.h"
#include "core/plan/TimeBands.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"

#include <algorithm>

using namespace homeplan;
using namespace homeplan::report;

namespace {

QString Name(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QString::number(n);
}

// Cell geometry by size: 0 full, 1 upper half, 2 lower half.
struct CellGeometry {
    int topOffset; // top = 19 * row + offset
    int height;
    int fontDots; // font height in dots
};
const CellGeometry kCellGeometry[3] = {{18, 16, 12}, {18, 8, 7}, {26, 8, 7}};
// A half cell standing alone prints its name in this size, within its hour.
constexpr double kLoneHalfFontDots = Pt(7);

// Grid rows of the title band: row r (1..24) has its frames at this top.
constexpr double RowFrameTop(int row) {
    return 35 + 19 * (row - 1);
}

constexpr int kFirstCellLabel = 40;

// Whether cell b (the next row of the same day) carries on the service of
// cell a: the same name, both coloured, and a meeting at the row line (a
// full or lower-half cell followed by a full or upper-half one).
bool ContinuesRun(const WeeklyValues& week, int a, int b) {
    const WeekCellState& x = week.cells[static_cast<std::size_t>(a)];
    const WeekCellState& y = week.cells[static_cast<std::size_t>(b)];
    if (x.Text.empty() || x.Text != y.Text || x.Color == kColorWhite || y.Color == kColorWhite)
        return false;
    return CellSizeOf(x.Top, x.Height) != 1 && CellSizeOf(y.Top, y.Height) != 2;
}
constexpr int kFirstDailyLabel = 208;

} // namespace

namespace homeplan {

namespace {

// The page header: the sheet's number, the client and the creation date.
void AddWeeklyHeader(Report& r, int H) {
    r.AddShape(H, QStringLiteral("QRShape_Hyo"), 8, 16, 57, 25);
    r.AddLabel(H, QStringLiteral("QRLabel_Hyo"), 14, 21, U("第３表"), kGothic11);
    r.AddLabel(H, QStringLiteral("QRLabel1"), 400, 16, U("週間サービス計画表"), kGothic20);
    r.AddLabel(H, QStringLiteral("QRLabel2"), 24, 76,
               U("利用者名") + QString(16, QChar(0x3000)) + U("殿"), kGothic11);
    r.AddLabel(H, QStringLiteral("QRLabel3"), 112, 76, QString(), kMincho11, 121, 16,
               Qt::AlignRight);
    r.AddShape(H, QStringLiteral("QRShape210"), 24, 96, 241, 1);
    // The creation date at the top right, and under it, on the line of the
    // client's name, the month the schedule runs from, written by hand.
    r.AddLabel(H, QStringLiteral("QRLabel38"), 840, 52, U("作成年月日"), kGothic10);
    r.AddLabel(H, QStringLiteral("QRLabel39"), 920, 52, QString(), kGothic10, 121, 14,
               Qt::AlignRight);
    r.AddLabel(H, QStringLiteral("QRLabel_Yori"), 840, 76, U("　年　月分より"), kGothic11, 201, 16,
               Qt::AlignRight);
}

// The frames of the grid, the daily activities and the memo.
void AddWeeklyFrames(Report& r, int T) {
    int shape = 1;
    auto frame = [&](double x, double y, double w, double h) {
        r.AddShape(T, Name("QRShape", shape++), x, y, w, h);
    };
    frame(8, 16, 33, 20); // corner
    // The time-of-day column: one frame per band of the day, its two
    // characters one above the other in it.
    for (const TimeBand& b : kTimeBands)
        frame(8, RowFrameTop(FirstRow(b)), 33, 19 * RowCount(b) + 1);
    frame(40, 16, 73, 476); // hour captions
    for (int d = 0; d < 7; ++d)
        frame(112 + 103 * d, 16, 104, 20);
    frame(833, 16, 208, 20);
    for (int row = 1; row <= 24; ++row) {
        for (int d = 0; d < 7; ++d)
            frame(112 + 103 * d, 35 + 19 * (row - 1), 104, 20);
        frame(833, 35 + 19 * (row - 1), 208, 20);
    }
    frame(8, 504, 105, 49);
    frame(112, 504, 929, 49);
}

// Fixed captions: the time bands (QRLabel4 to QRLabel13, then QRLabel232
// and QRLabel233), day names, the activity header, the hours and the memo
// caption.
void AddWeeklyCaptions(Report& r, int T) {
    int label = 4;
    for (const TimeBand& b : kTimeBands) {
        const QString name = FromSjis(b.name);
        const double top = RowFrameTop(FirstRow(b)), height = 19.0 * RowCount(b) + 1;
        const double apart = std::min(height / 2, 32.0); // from one character to the next
        const double middle = top + height / 2 - LineHeight(kGothic9) / 2;
        for (int i = 0; i < 2; ++i) {
            r.AddLabel(T, Name("QRLabel", label), 18, middle + (i - 0.5) * apart, name.mid(i, 1),
                       kGothic9);
            label = label == 13 ? 232 : label + 1;
        }
    }
    const char* days[7] = {"月", "火", "水", "木", "金", "土", "日"};
    const double dayLeft[7] = {160, 264, 360, 464, 568, 672, 776};
    for (int d = 0; d < 7; ++d)
        r.AddLabel(T, Name("QRLabel", 30 + d), dayLeft[d], 20, U(days[d]), kGothic10);
    r.AddLabel(T, QStringLiteral("QRLabel37"), 872, 20, U("主な日常生活上の活動"), kGothic10);
    const char* hours[13] = {"４：００",   "６：００",   "８：００",   "１０：００", "１２：００",
                             "１４：００", "１６：００", "１８：００", "２０：００", "２２：００",
                             "２４：００", "２：００",   "４：００"};
    const double hourTop[13] = {30, 68, 106, 144, 180, 220, 258, 295, 334, 372, 410, 447, 478};
    for (int j = 0; j < 13; ++j)
        r.AddLabel(T, Name("QRLabel", 17 + j), 48, hourTop[j], U(hours[j]), kGothic9, 63, -1,
                   Qt::AlignRight);
    r.AddLabel(T, QStringLiteral("QRLabel14"), 26, 512, U("週単位以外"), kGothic10);
    r.AddLabel(T, QStringLiteral("QRLabel15"), 26, 528, U("のサービス"), kGothic10);
}

// The 168 cells, the 24 daily activities and the memo, empty.
void AddWeeklyBoxes(Report& r, int T) {
    for (int k = 0; k < kCellCount; ++k) {
        const int d = k / 24, row = k % 24 + 1;
        const CellGeometry& g = kCellGeometry[0];
        Item& cell = r.AddLabel(T, Name("QRLabel", kFirstCellLabel + k), 116 + 103 * d,
                                19 * row + g.topOffset, QString(),
                                {Face::Mincho, double(g.fontDots)}, 97, g.height, Qt::AlignHCenter);
        cell.tag = row;
        cell.wordWrap = true;
    }
    for (int i = 1; i <= kDailyCount; ++i) {
        Item& daily = r.AddLabel(T, Name("QRLabel", kFirstDailyLabel - 1 + i), 836,
                                 38 + 19 * (i - 1), QString(), kMincho9, 200, 15, Qt::AlignHCenter);
        daily.wordWrap = true;
    }
    Item& memo = r.AddLabel(T, QStringLiteral("QRLabel16"), 120, 512, QString(), kMincho9, 913, 33);
    memo.wordWrap = true;
}

// A service over several cells of a day (halves included) prints as one
// block with its name once, in the size of a full cell; only a half cell
// standing alone keeps its small print.
void JoinRuns(Report& r, const WeeklyValues& week) {
    for (int day = 0; day < 7; ++day) {
        for (int row = 0; row < 24;) {
            const int first = day * 24 + row;
            int last = first;
            while (last + 1 < (day + 1) * 24 && ContinuesRun(week, last, last + 1))
                ++last;
            row += last - first + 1;
            if (last == first) continue;
            Item* head = r.Find(Name("QRLabel", kFirstCellLabel + first));
            const Item* tail = r.Find(Name("QRLabel", kFirstCellLabel + last));
            const QRectF from = head->fill.isEmpty() ? head->rect : head->fill;
            const QRectF to = tail->fill.isEmpty() ? tail->rect : tail->fill;
            head->fill = QRectF();
            head->rect = QRectF(from.left(), from.top(), from.width(), to.bottom() - from.top());
            head->SetFontDots(kCellGeometry[0].fontDots);
            for (int k = first + 1; k <= last; ++k) {
                Item* covered = r.Find(Name("QRLabel", kFirstCellLabel + k));
                covered->SetText(QString());
                covered->fill = QRectF();
                covered->SetHeight(0);
            }
        }
    }
}

} // namespace

Report MakeWeeklyReport(const PlanRecord& plan, const PrintSettings& settings) {
    Report r(U("週間サービス計画表"));
    const int H = r.AddBand(QStringLiteral("PageHeaderBand1"), 99);
    const int T = r.AddBand(QStringLiteral("TitleBand1"), 616);
    AddWeeklyHeader(r, H);
    AddWeeklyFrames(r, T);
    AddWeeklyCaptions(r, T);
    AddWeeklyBoxes(r, T);

    // The plan.
    r.Find(QStringLiteral("QRLabel3"))->SetText(FromSjis(plan.clientName()));
    r.subject =
        (FromSjis(plan.clientName()) + QLatin1Char(' ') + FromSjis(plan.planDate())).trimmed();
    r.Find(QStringLiteral("QRLabel39"))->SetText(FromSjis(plan.planDate()));
    const WeeklyValues week = plan.weekly();
    const QColor fill = settings.cellFill;
    const QColor ink = settings.cellText;
    for (int k = 0; k < kCellCount; ++k) {
        const WeekCellState& c = week.cells[static_cast<std::size_t>(k)];
        Item* cell = r.Find(Name("QRLabel", kFirstCellLabel + k));
        cell->SetText(FromSjis(c.Text));
        cell->background = c.Color != kColorWhite ? fill : QColor(Qt::white);
        cell->color = c.FontColor != 0 ? ink : QColor(Qt::black);
        const std::uint8_t size = CellSizeOf(c.Top, c.Height);
        const CellGeometry& g = kCellGeometry[size];
        cell->SetTop(19 * cell->tag + g.topOffset);
        cell->SetHeight(g.height);
        cell->SetFontDots(g.fontDots);
        cell->fill = QRectF();
        if (size != 0) {
            // The colour fills the half; the name, too small to read in
            // it, takes the hour, against the top or the bottom of it.
            cell->fill = cell->rect;
            const CellGeometry& full = kCellGeometry[0];
            const double line = LineHeight({Face::Mincho, kLoneHalfFontDots});
            const double hourTop = 19.0 * cell->tag + full.topOffset;
            cell->SetFontDots(kLoneHalfFontDots);
            cell->SetHeight(line);
            cell->SetTop(size == 1 ? hourTop : hourTop + full.height - line);
        }
    }
    JoinRuns(r, week);
    for (int i = 1; i <= kDailyCount; ++i)
        r.Find(Name("QRLabel", kFirstDailyLabel - 1 + i))
            ->SetText(FromSjis(week.daily[static_cast<std::size_t>(i - 1)]));
    r.Find(QStringLiteral("QRLabel16"))->SetText(FromSjis(week.otherServices));
    return r;
}

} // namespace homeplan
