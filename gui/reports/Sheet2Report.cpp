#include "gui/reports/PrintForms.h"

#include "core/PlanRecord.h"
#include "gui/widgets/Codec.h"

#include <QRegularExpression>

#include <algorithm>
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
const double kRowY[4] = {88, 224, 360, 496};
const double kRowH[4] = {137, 137, 137, 97};

// Text boxes by text column (x, width) and by row (y, height).
const double kTextX[7] = {24, 164, 340, 520, 732, 828, 924};
const double kTextW[7] = {130, 126, 126, 172, 88, 88, 64};
const double kTextY[4] = {92, 228, 364, 500};
const double kTextH[4] = {129, 129, 129, 88};

// The labels of a row stand at one height.
const double kLabelY[4] = {152, 288, 424, 536};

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

void FillPeriod(Item& label, const PeriodColumn& p, int row, const QString& text) {
    const ItemFont designed = kMincho9;
    label.font = designed;
    label.rect = QRectF(p.x, kLabelY[row], p.w, 17);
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
    const double rowTop = kRowY[row] + 2, rowBottom = kRowY[row] + kRowH[row] - 2;
    const double top =
        std::max(rowTop, std::min(kLabelY[row] + 17.0 / 2 - height / 2, rowBottom - height));
    label.font = f;
    label.rect = QRectF(kColumns[p.cell].x + 2, top, room, height);
    label.SetText(lines.join(QLatin1Char('\n')));
}

} // namespace

namespace homeplan {

Report MakeSheet2Report(const PlanRecord& plan, const PrintSettings&) {
    Report r(U("居宅サービス計画書（２）"));
    const int H = r.AddBand(QStringLiteral("PageHeaderBand1"), 59);
    const int T = r.AddBand(QStringLiteral("TitleBand1"), 640);

    // The sheet's number at the top left, as on the form.
    r.AddShape(H, QStringLiteral("QRShape_Hyo"), 8, 16, 57, 25);
    r.AddLabel(H, QStringLiteral("QRLabel_Hyo"), 14, 21, U("第２表"), kGothic11);

    // The title stands on the paper itself.
    r.AddLabel(kOnPage, QStringLiteral("QRLabel1"), 400, 44, U("居宅サービス計画書（２）"),
               kGothic20);

    // Ruled cells: header, lower header, body; each cell drawn over the last.
    int shape = 1;
    auto cell = [&](double x, double y, double w, double h) {
        r.AddShape(T, Name("QRShape", shape++), x, y, w, h);
    };
    cell(16, 40, 148, 49);
    cell(160, 40, 350, 25);
    cell(508, 40, 525, 25);
    for (int c = 1; c < 11; ++c)
        cell(kColumns[c].x, 64, kColumns[c].w, 25);
    for (int row = 0; row < 4; ++row)
        for (const Column& c : kColumns)
            cell(c.x, kRowY[row], c.w, kRowH[row]);
    // Name caption with its underline.
    r.AddShape(T, Name("QRShape", shape++), 16, 34, 225, 1);

    // Header captions.
    int label = 2;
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
    r.AddRichText(T, QStringLiteral("QRRT_Name"), 96, 16, 121, 17, kMincho10);
    caption(830, 24, U("作成年月日"), kGothic10);
    r.AddLabel(T, QStringLiteral("QRLabel20"), 900, 24, QString(), kGothic10, 129, 14,
               Qt::AlignRight);

    // Footnotes.
    caption(
        40, 600,
        U("*1　「保険給付対象か否かの区分」について、保険給付対象内サービスについては○印を付す。"),
        kGothic9);
    caption(40, 616, U("*2　「当該サービス提供を行う事業所」について記入する。"), kGothic9);

    // Data: the 28 text boxes, then the period labels and the insurance marks.
    for (int t = 0; t < 7; ++t)
        for (int row = 0; row < 4; ++row)
            r.AddRichText(T, Name("QRRichText", 4 * t + row + 1), kTextX[t], kTextY[row], kTextW[t],
                          kTextH[row], kMincho9);
    for (const PeriodColumn& p : kPeriods)
        for (int row = 0; row < 4; ++row)
            r.AddLabel(T, Name("QRlbl_", p.firstLabel + row), p.x, kLabelY[row], QString(),
                       kMincho9, p.w, 17);
    for (int row = 0; row < 4; ++row)
        r.AddLabel(T, Name("QRlbl_", 9 + row), 708, kLabelY[row], QString(), kGothic11, 16, 17);

    // The plan.
    r.Find(QStringLiteral("QRRT_Name"))->SetText(FromSjis(plan.clientName()));
    r.subject =
        (FromSjis(plan.clientName()) + QLatin1Char(' ') + FromSjis(plan.planDate())).trimmed();
    r.Find(QStringLiteral("QRLabel20"))->SetText(FromSjis(plan.planDate()));
    for (int row = 0; row < kSheet2Rows; ++row) {
        const Sheet2Row v = plan.sheet2Row(row + 1);
        for (int t = 0; t < 7; ++t)
            r.Find(Name("QRRichText", 4 * t + row + 1))->SetText(FromSjis(v.*kTextColumns[t]));
        for (const PeriodColumn& p : kPeriods)
            FillPeriod(*r.Find(Name("QRlbl_", p.firstLabel + row)), p, row, FromSjis(v.*p.value));
        r.Find(Name("QRlbl_", 9 + row))->SetText(FromSjis(v.covered));
    }
    return r;
}

} // namespace homeplan
