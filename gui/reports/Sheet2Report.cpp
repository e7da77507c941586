#include "gui/reports/PrintForms.h"

#include "core/plan/PlanRecord.h"
#include "core/plan/Sheet2Structure.h"
#include "gui/widgets/Codec.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <vector>

using namespace homeplan;
using namespace homeplan::report;

namespace {

// The eleven columns of the table: cell x and width, the lower header
// caption and its place (column 1 has its header over both rows).
struct Column {
    double x, w;
    const char* caption;
    double captionX;
};
const Column kColumns[11] = {
    {16, 148, nullptr, 0},       {160, 136, "長期目標", 200},    {294, 41, "期間", 302},
    {334, 136, "短期目標", 376}, {468, 41, "期間", 474},         {508, 200, "サービス内容", 560},
    {704, 25, "*1", 708},        {728, 97, "サービス種別", 736}, {824, 97, "＊２", 864},
    {920, 73, "頻度", 944},      {992, 41, "期間", 1000},
};
// The four rows of the form as designed (y, height, the text boxes' height,
// the labels' top). Rows grow with their text and follow each other down to
// the footnotes; a row after the fourth is at least as high as the fourth.
const double kRowY[4] = {88, 224, 360, 496};
const double kRowH[4] = {137, 137, 137, 97};
const double kTextH[4] = {129, 129, 129, 88};
const double kLabelY[4] = {152, 288, 424, 536};
constexpr double kRowsTop = 88;
constexpr double kRowsBottom = 593; // the footnotes follow
constexpr double kTextInset = 4;    // a text box inside its row, above and below

// Text boxes by text column (x, width).
const double kTextX[7] = {24, 164, 340, 520, 732, 828, 924};
const double kTextW[7] = {130, 126, 126, 172, 88, 88, 64};

// Period columns: first label number, x, width; and the editor's first Edit.
struct PeriodColumn {
    int firstLabel;
    double x, w;
    std::string Sheet2Row::*value;
    int cell; // the column of the table the label stands in
};
const PeriodColumn kPeriods[3] = {{1, 298, 33, &Sheet2Row::longPeriod, 2},
                                  {5, 472, 33, &Sheet2Row::shortPeriod, 4},
                                  {13, 998, 30, &Sheet2Row::servicePeriod, 10}};
// The text boxes of a row from left to right: box 4 t + row + 1 is column t.
std::string Sheet2Row::*const kTextColumns[7] = {
    &Sheet2Row::needs, &Sheet2Row::longGoal, &Sheet2Row::shortGoal, &Sheet2Row::services,
    &Sheet2Row::kind,  &Sheet2Row::provider, &Sheet2Row::frequency};

QString Name(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QString::number(n);
}

// The pieces a period may break into lines at: after 年, 月, 日, a "." or a
// "～" (a date written in full, a range), never inside a number.
QStringList PeriodPieces(const QString& text) {
    static const QRegularExpression kAfter(QStringLiteral("[年月日.．～〜~、 　]"));
    QStringList pieces;
    int from = 0;
    for (auto it = kAfter.globalMatch(text); it.hasNext();) {
        const int end = it.next().capturedEnd();
        pieces << text.mid(from, end - from);
        from = end;
    }
    if (from < text.size()) pieces << text.mid(from);
    return pieces;
}

// A period in its narrow box: as designed when it fits on one line.
// Otherwise it takes the width of its cell and prints whole: a range breaks
// after its "～" first and shrinks by half points as far as 7 pt; then the
// "～" takes a line of its own; what still does not fit (dates written in
// full) breaks after 年, 月 and 日 into as many 7 pt lines as it needs. The
// lines stand centred on the label's place, within the row.
constexpr int kPeriodLargestHalfPt = 18;  // 9 pt
constexpr int kPeriodSmallestHalfPt = 14; // 7 pt

// Where a row stands on its page: its top and height and the top of its
// labels.
struct RowBox {
    double y, h, labelY;
};

void FillPeriod(Item& label, const PeriodColumn& p, const RowBox& row, const QString& text) {
    const ItemFont designed = kMincho9;
    label.font = designed;
    label.rect = QRectF(p.x, row.labelY, p.w, 17);
    label.SetText(text);
    if (TextWidth(text, designed) <= p.w) return;
    static const QRegularExpression kBetween(QStringLiteral("[～〜~]"));
    const QRegularExpressionMatch m = kBetween.match(text);
    const double room = kColumns[p.cell].w - 4; // a dot clear of the frame lines
    std::vector<QStringList> tries;
    if (m.hasMatch()) {
        const QString from = text.left(m.capturedStart()).trimmed();
        const QString to = text.mid(m.capturedEnd()).trimmed();
        tries = {{from + m.captured(), to}, {from, m.captured(), to}};
    } else {
        tries = {{text}};
    }
    auto widest = [](const QStringList& lines, const ItemFont& f) {
        double w = 0;
        for (const QString& l : lines)
            w = std::max(w, TextWidth(l, f));
        return w;
    };
    ItemFont f{Face::Mincho, Pt(kPeriodSmallestHalfPt / 2.0)};
    QStringList lines;
    for (const QStringList& t : tries) {
        for (int halfPt = kPeriodLargestHalfPt; halfPt >= kPeriodSmallestHalfPt && lines.isEmpty();
             --halfPt) {
            const ItemFont size{Face::Mincho, Pt(halfPt / 2.0)};
            if (widest(t, size) <= room) {
                lines = t;
                f = size;
            }
        }
        if (!lines.isEmpty()) break;
    }
    if (lines.isEmpty()) lines = PackLines(PeriodPieces(text), f, room);

    const double height = LineHeight(f) * static_cast<double>(lines.size());
    const double rowTop = row.y + 2, rowBottom = row.y + row.h - 2;
    const double top =
        std::max(rowTop, std::min(row.labelY + 17.0 / 2 - height / 2, rowBottom - height));
    label.font = f;
    label.rect = QRectF(kColumns[p.cell].x + 2, top, room, height);
    label.SetText(lines.join(QLatin1Char('\n')));
}

// The names of a row's items: rows 1-4 keep the names of the form's boxes
// (QRRichText1-28, QRlbl_1-16); a later row n names its boxes
// "QRRichText<n>_<column>", "QRlbl_<n>_<period>" and "QRlbl_<n>_mark".
QString TextName(int t, int row) {
    if (row <= kSheet2Rows) return Name("QRRichText", 4 * t + row);
    return QStringLiteral("QRRichText%1_%2").arg(row).arg(t + 1);
}
QString PeriodName(int k, const PeriodColumn& p, int row) {
    if (row <= kSheet2Rows) return Name("QRlbl_", p.firstLabel + row - 1);
    return QStringLiteral("QRlbl_%1_%2").arg(row).arg(k + 1);
}
QString MarkName(int row) {
    if (row <= kSheet2Rows) return Name("QRlbl_", 9 + row - 1);
    return QStringLiteral("QRlbl_%1_mark").arg(row);
}

const QString kGoesOn = QString::fromUtf8("（続き）");

// One row of the sheet as it prints: the lines of each text column, its
// periods and mark, and how it continues the rows above.
struct PrintRow {
    int row = 0; // from 1
    std::array<QStringList, 7> lines;
    std::array<QString, 3> periods;
    QString mark;
    Sheet2Place place;
    // The texts of the need, long-term and short-term goal it belongs to
    // (its own or those of the row that began them), for a page that
    // starts inside them.
    std::array<QString, 3> spanning;
};

// The part of a row on one page.
struct Part {
    const PrintRow* row = nullptr;
    std::array<QStringList, 7> lines;
    bool first = true; // the row's first part: periods and mark print here
    double y = 0, h = 0;
};

double LinesHeight(const QStringList& lines) {
    static const double kLine = LineHeight(kMincho9);
    return kLine * static_cast<double>(lines.size());
}

double MinHeight(int row) {
    return kRowH[std::min(row, kSheet2Rows) - 1];
}

// The height a period needs in its column, laid out as in a row of any
// height.
double PeriodHeight(const PeriodColumn& p, const QString& text) {
    if (text.isEmpty()) return 0;
    Item probe;
    FillPeriod(probe, p, RowBox{0, 1.0e6, 0}, text);
    return probe.rect.height() + 4;
}

double PartHeight(const Part& part) {
    double h = part.first ? MinHeight(part.row->row) : 2 * kTextInset;
    for (const QStringList& l : part.lines)
        h = std::max(h, LinesHeight(l) + 2 * kTextInset + 1);
    if (part.first)
        for (std::size_t k = 0; k < 3; ++k)
            h = std::max(h, PeriodHeight(kPeriods[k], part.row->periods[k]));
    return h;
}

// The columns a page that starts inside a need or goal repeats: need, long-
// and short-term goal.
const int kSpanningColumn[3] = {0, 1, 2};

// The first part on a page after the first: the need and goals it is inside
// are repeated at its top, marked as continued.
void RepeatSpanning(Part& part) {
    const Sheet2Place& at = part.row->place;
    const bool inside[3] = {!part.first || at.needGoesOn, !part.first || at.longGoalGoesOn,
                            !part.first || at.shortGoalGoesOn};
    for (int s = 0; s < 3; ++s) {
        if (!inside[s]) continue;
        QStringList& lines = part.lines[static_cast<std::size_t>(kSpanningColumn[s])];
        if (lines.isEmpty()) {
            const QString& text = part.row->spanning[static_cast<std::size_t>(s)];
            if (text.isEmpty()) continue;
            lines = WrapLines(text, kMincho9, kTextW[kSpanningColumn[s]]);
        }
        lines.prepend(kGoesOn);
    }
}

// Parts of rows placed on pages: a row goes whole onto the page where it
// fits, or onto the next one when it fits there; a row taller than a page
// fills what is left of it and goes on over the pages it needs.
std::vector<std::vector<Part>> PlaceRows(const std::vector<PrintRow>& rows) {
    static const double kLine = LineHeight(kMincho9);
    std::vector<std::vector<Part>> pages(1);
    double y = kRowsTop;
    auto newPage = [&] {
        pages.emplace_back();
        y = kRowsTop;
    };
    for (const PrintRow& row : rows) {
        Part part;
        part.row = &row;
        part.lines = row.lines;
        for (;;) {
            Part here = part;
            if (pages.size() > 1 && pages.back().empty()) RepeatSpanning(here);
            here.h = PartHeight(here);
            const double room = kRowsBottom - y;
            if (here.h <= room) {
                here.y = y;
                pages.back().push_back(here);
                y += here.h - 1; // neighbouring rows share their rule
                break;
            }
            const bool fitsAPage = [&] {
                Part alone = part;
                RepeatSpanning(alone);
                return PartHeight(alone) <= kRowsBottom - kRowsTop;
            }();
            // Lines of every column that fit in what is left of the page.
            const int fit = static_cast<int>((room - 2 * kTextInset - 1) / kLine);
            double periods = 0;
            if (here.first)
                for (std::size_t k = 0; k < 3; ++k)
                    periods = std::max(periods, PeriodHeight(kPeriods[k], row.periods[k]));
            if (!pages.back().empty() && (fitsAPage || fit < 3 || periods > room)) {
                newPage();
                continue;
            }
            // The row fills the page and goes on: what of its own lines
            // did not fit (a repeat that did not is not carried on).
            Part rest = part;
            rest.first = false;
            for (std::size_t t = 0; t < 7; ++t) {
                const qsizetype repeated = here.lines[t].size() - part.lines[t].size();
                rest.lines[t] = part.lines[t].mid(std::max<qsizetype>(0, fit - repeated));
                here.lines[t] = here.lines[t].mid(0, fit);
            }
            here.h = room;
            here.y = y;
            pages.back().push_back(here);
            part = rest;
            newPage();
        }
    }
    return pages;
}

} // namespace

namespace homeplan {

namespace {

// The page without its rows: header, title, client, date, column header
// and footnotes, as on every page of the sheet.
Report Sheet2Page(const PlanRecord& plan, int& shape, int& label) {
    Report r(U("居宅サービス計画書（２）"));
    const int H = r.AddBand(QStringLiteral("PageHeaderBand1"), 59);
    const int T = r.AddBand(QStringLiteral("TitleBand1"), 640);

    // The sheet's number at the top left, as on the form.
    r.AddShape(H, QStringLiteral("QRShape_Hyo"), 8, 16, 57, 25);
    r.AddLabel(H, QStringLiteral("QRLabel_Hyo"), 14, 21, U("第２表"), kGothic11);

    // The title stands on the paper itself.
    r.AddLabel(kOnPage, QStringLiteral("QRLabel1"), 400, 44, U("居宅サービス計画書（２）"),
               kGothic20);

    // Ruled cells of the header; each cell drawn over the last.
    auto cell = [&](double x, double y, double w, double h) {
        r.AddShape(T, Name("QRShape", shape++), x, y, w, h);
    };
    cell(16, 40, 148, 49);
    cell(160, 40, 350, 25);
    cell(508, 40, 525, 25);
    for (int c = 1; c < 11; ++c)
        cell(kColumns[c].x, 64, kColumns[c].w, 25);
    // Name caption with its underline.
    r.AddShape(T, QStringLiteral("QRShape_NameLine"), 16, 34, 225, 1);

    // Header captions.
    auto caption = [&](double x, double y, const QString& text, ItemFont f) {
        r.AddLabel(T, Name("QRLabel", label++), x, y, text, f);
    };
    caption(32, 46, U("生活全般の解決す"), kGothic10);
    caption(32, 66, U("べき課題（ニーズ）"), kGothic10);
    caption(312, 46, U("援助目標"), kGothic11);
    caption(736, 46, U("援助内容"), kGothic11);
    for (const Column& c : kColumns)
        if (c.caption) caption(c.captionX, 70, U(c.caption), kGothic10);

    // Client name over the blanks of its caption, and the plan date.
    r.AddLabel(T, Name("QRLabel", label++), 16, 16,
               U("利用者氏名") + QString(16, QChar(0x3000)) + U("殿"), kGothic10, 233, 17);
    r.AddRichText(T, QStringLiteral("QRRT_Name"), 96, 16, 121, 17, kMincho10)
        .SetText(FromSjis(plan.clientName()));
    caption(830, 24, U("作成年月日"), kGothic10);
    r.AddLabel(T, QStringLiteral("QRLabel20"), 900, 24, FromSjis(plan.planDate()), kGothic10, 129,
               14, Qt::AlignRight);

    // Footnotes.
    caption(
        40, 600,
        U("*1　「保険給付対象か否かの区分」について、保険給付対象内サービスについては○印を付す。"),
        kGothic9);
    caption(40, 616, U("*2　「当該サービス提供を行う事業所」について記入する。"), kGothic9);
    r.subject =
        (FromSjis(plan.clientName()) + QLatin1Char(' ') + FromSjis(plan.planDate())).trimmed();
    return r;
}

// The rows of the plan as they print: every row of the plan, the four of
// the form at least.
std::vector<PrintRow> PrintRows(const PlanRecord& plan) {
    std::vector<Sheet2Row> values = plan.sheet2Rows();
    for (int row = static_cast<int>(values.size()) + 1; row <= kSheet2Rows; ++row)
        values.push_back(plan.sheet2Row(row));
    const std::vector<Sheet2Place> places = Sheet2Places(values);
    std::vector<PrintRow> rows(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Sheet2Row& v = values[i];
        PrintRow& p = rows[i];
        p.row = static_cast<int>(i) + 1;
        p.place = places[i];
        for (std::size_t t = 0; t < 7; ++t) {
            const QString text = FromSjis(v.*kTextColumns[t]);
            if (!text.isEmpty()) p.lines[t] = WrapLines(text, kMincho9, kTextW[t]);
        }
        for (std::size_t k = 0; k < 3; ++k)
            p.periods[k] = FromSjis(v.*kPeriods[k].value);
        // A row with no text prints no mark; the stored mark stays.
        if (Sheet2RowHasText(v)) p.mark = FromSjis(v.covered);
        const bool goesOn[3] = {p.place.needGoesOn, p.place.longGoalGoesOn,
                                p.place.shortGoalGoesOn};
        const QString own[3] = {FromSjis(v.needs), FromSjis(v.longGoal), FromSjis(v.shortGoal)};
        for (std::size_t s = 0; s < 3; ++s)
            p.spanning[s] = goesOn[s] && i > 0 ? rows[i - 1].spanning[s] : own[s];
    }
    return rows;
}

// Whether a part's cell in table column `c` is one with the cell above it
// on the page (a need or goal that goes on): it is drawn as one cell.
bool JoinsAbove(const Part& part, const Sheet2Row& v, int c) {
    if (!part.first) return false;
    const Sheet2Place& at = part.row->place;
    switch (c) {
    case 0:
        return at.needGoesOn;
    case 1:
        return at.longGoalGoesOn;
    case 2:
        return at.longGoalGoesOn && v.longPeriod.empty();
    case 3:
        return at.shortGoalGoesOn;
    case 4:
        return at.shortGoalGoesOn && v.shortPeriod.empty();
    default:
        return false;
    }
}

void FillRows(Report& r, const PlanRecord& plan, const std::vector<Part>& parts, int& shape) {
    const int T = 1;
    // Cells: a column's cells of rows that go on are one cell.
    for (int c = 0; c < 11; ++c)
        for (std::size_t i = 0; i < parts.size();) {
            std::size_t j = i + 1;
            while (j < parts.size() && JoinsAbove(parts[j], plan.sheet2Row(parts[j].row->row), c))
                ++j;
            const double top = parts[i].y, bottom = parts[j - 1].y + parts[j - 1].h;
            r.AddShape(T, Name("QRShape", shape++), kColumns[c].x, top, kColumns[c].w,
                       bottom - top);
            i = j;
        }
    for (const Part& part : parts) {
        const int row = part.row->row;
        const bool designed = row <= kSheet2Rows && part.first && part.y == kRowY[row - 1] &&
                              part.h == kRowH[row - 1];
        for (int t = 0; t < 7; ++t) {
            const double h = designed ? kTextH[row - 1] : part.h - 2 * kTextInset;
            r.AddRichText(T, TextName(t, row), kTextX[t], part.y + kTextInset, kTextW[t], h,
                          kMincho9)
                .SetText(part.lines[static_cast<std::size_t>(t)].join(QLatin1Char('\n')));
        }
        if (!part.first) continue;
        const RowBox box{part.y, part.h,
                         designed ? kLabelY[row - 1] : part.y + std::max(2.0, (part.h - 17) / 2)};
        for (int k = 0; k < 3; ++k) {
            Item& l = r.AddLabel(T, PeriodName(k, kPeriods[k], row), kPeriods[k].x, box.labelY,
                                 QString(), kMincho9, kPeriods[k].w, 17);
            FillPeriod(l, kPeriods[k], box, part.row->periods[static_cast<std::size_t>(k)]);
        }
        r.AddLabel(T, MarkName(row), 708, box.labelY, part.row->mark, kGothic11, 16, 17);
    }
}

} // namespace

std::vector<Report> MakeSheet2Reports(const PlanRecord& plan, const PrintSettings&) {
    const std::vector<PrintRow> rows = PrintRows(plan);
    const std::vector<std::vector<Part>> pages = PlaceRows(rows);
    std::vector<Report> out;
    out.reserve(pages.size());
    for (std::size_t n = 0; n < pages.size(); ++n) {
        int shape = 1, label = 2;
        Report r = Sheet2Page(plan, shape, label);
        FillRows(r, plan, pages[n], shape);
        // Every page says where it stands, a single one too ("1 / 1"), so
        // that a sheet never lacks the foot a longer one has.
        r.AddLabel(1, QStringLiteral("QRLabel_Page"), 900, 616,
                   QStringLiteral("%1 / %2").arg(n + 1).arg(pages.size()), kGothic9, 133, -1,
                   Qt::AlignRight);
        out.push_back(std::move(r));
    }
    return out;
}

Report MakeSheet2Report(const PlanRecord& plan, const PrintSettings& settings) {
    return MakeSheet2Reports(plan, settings).front();
}

} // namespace homeplan
