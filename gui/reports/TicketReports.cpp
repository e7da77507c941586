/*
 * Turns one service ticket into printable pages: first the monthly calendar form 第6表, then the
 * cost table 第7表. TicketPaperOf gathers the ticket, its lines, the office, code and client records
 * and the result of CheckTicket into a TicketPaper, and MakeTicketReport lays that out without
 * reading files or working out costs itself. An empty office number prints the client's own copy
 * with every line; a given one prints that office's copy with its lines and cost rows alone. The
 * small helpers place named items at absolute positions on a page, so the column widths and
 * heights set as constants must add up to the paper area.
 */
#include "gui/reports/TicketReports.h"

#include "core/platform/CoreError.h"
#include "core/text/EraDate.h"
#include "gui/widgets/Codec.h"

#include <QLocale>

#include <algorithm>

namespace homeplan::report {

namespace {

// The paper in dots: A4 landscape, items placed from its corner inside
// margins of about 10 mm.
constexpr double kLeft = 40, kRight = 1083, kBottom = 760;
// 1043 dots. The three rows of header boxes, the columns of 第6表 and the columns of 第7表 each add up
// to this width, so a change to one box or column must be made good in another to keep the right
// edge straight.
constexpr double kWidth = kRight - kLeft;
const ItemFont kTitle{Face::Gothic, Pt(14)};
const ItemFont k9{Face::Gothic, Pt(9)};
const ItemFont k8{Face::Gothic, Pt(8)};
const ItemFont k7{Face::Gothic, Pt(7)};
constexpr double kPad = 3;

// Monday first, to be indexed with WeekdayOf less one.
const char* const kWeekdays[] = {"月", "火", "水", "木", "金", "土", "日"};

// The Japanese locale groups the digits, so 12345 prints as 12,345.
QString Number(long n) {
    return QLocale(QLocale::Japanese).toString(static_cast<qlonglong>(n));
}

// An empty date gives an empty text, which leaves its box blank. A date that ToEraDate refuses
// with an exception is printed as it was stored, so one bad date doesn't stop the whole report.
QString Era(const std::string& date) {
    if (date.empty()) return {};
    try {
        return FromSjis(ToEraDate(date));
    } catch (const std::exception&) {
        return FromSjis(date);
    }
}

// "令和9年2月分" of a ticket's month.
QString MonthCaption(const std::string& yyyymm) {
    // A month that can't be parsed, or that lies in no known era, is printed as stored.
    const std::optional<CalMonth> m = ParseYearMonth(yyyymm);
    if (!m) return FromSjis(yyyymm);
    const CalDate first{m->year, m->month, 1};
    // The function Era above hides the type of the same name here, hence the full qualification.
    // The era is that of the 1st, so a month in which the era changes later still carries the old
    // one.
    const homeplan::Era* era = EraOf(first);
    if (!era) return FromSjis(yyyymm);
    // The first year of an era counts as 1: for 2027 in an era that began in 2019, 2027 - 2019 + 1
    // = 9.
    return FromSjis(era->name) + QString::number(m->year - era->first.year + 1) + U("年") +
           QString::number(m->month) + U("月分");
}

// "R8.11" of a date "yyyy/mm/dd".
QString EraMonth(const std::string& date) {
    const QString full = ShortEraDate(date);
    // Cuts the day off at the last dot, so R8.11.05 becomes R8.11. A text without a dot is
    // returned whole.
    const qsizetype dot = full.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? full.left(dot) : full;
}

// A frame with a text inside.
void Cell(Report& r, const QString& name, double x, double y, double w, double h,
          const QString& text, const ItemFont& font, Qt::Alignment align = Qt::AlignLeft) {
    // The frame is drawn even for an empty text, so blank cells keep the grid closed. The frame
    // gets the suffix Frame and the text item the plain name; a blank cell therefore has no item
    // under the plain name.
    r.AddShape(kOnPage, name + QStringLiteral("Frame"), x, y, w, h);
    if (text.isEmpty()) return;
    Item& t = r.AddRichText(kOnPage, name, x + kPad, y + 1, w - 2 * kPad, h - 2, font);
    t.alignment = align | Qt::AlignVCenter;
    t.SetText(text);
}

// A box of the header: its caption small on top, the value below.
void HeadBox(Report& r, const QString& name, double x, double y, double w, double h,
             const char* caption, const QString& value) {
    // Of a 36 dot box the caption takes the top 13 and the value the 21 from y + 14 down. The
    // caption is printed even when there is no value, leaving room to fill it in by hand.
    r.AddShape(kOnPage, name + QStringLiteral("Frame"), x, y, w, h);
    r.AddRichText(kOnPage, name + QStringLiteral("Caption"), x + kPad, y + 1, w - 2 * kPad, 13, k7)
        .SetText(U(caption));
    if (!value.isEmpty())
        r.AddRichText(kOnPage, name, x + kPad, y + 14, w - 2 * kPad, h - 15, k9).SetText(value);
}

// An empty number matches nothing, not even a record whose own number is empty. If a number occurs
// twice the first record wins. The pointer leads into p.offices and is valid only as long as that
// list is unchanged.
const OfficeRecord* OfficeOf(const TicketPaper& p, const std::string& no) {
    for (const OfficeRecord& o : p.offices)
        if (!no.empty() && o.officeNo == no) return &o;
    return nullptr;
}
// An office that isn't in the list is shown by its number, so the cell still tells whose line it
// is.
QString OfficeName(const TicketPaper& p, const std::string& no) {
    const OfficeRecord* o = OfficeOf(p, no);
    return o ? FromSjis(o->name) : FromSjis(no);
}
// The ticket's month goes into the search along with the code. Null means no code on the line or
// none found, and callers then fall back to the line's own service text.
const ServiceCodeRecord* CodeOf(const TicketPaper& p, const TicketLine& l) {
    return l.code.empty() ? nullptr : FindCode(p.codes, l.code, p.ticket.month, true);
}
QString KindName(std::string_view kind) {
    for (const ServiceKind& k : kServiceKinds)
        if (kind == k.code) return QString::fromUtf8(k.nameUtf8);
    return FromSjis(std::string(kind));
}

// The lines printed: all of them, or one office's.
std::vector<std::size_t> LinesOf(const TicketPaper& p, const std::string& office) {
    // Indexes are returned rather than copies, because the same index also finds the line's entry
    // in the check's input and results and gives the line its number in item names.
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < p.lines.size(); ++i)
        if (office.empty() || p.lines[i].office == office) out.push_back(i);
    return out;
}

// The page is counted from 1, and the page label appears only when there is more than one. The
// title is inset by 180 on both sides, so it centres on the paper and stays clear of the form
// number at the left.
void Title(Report& r, const char* number, const QString& title, int page, int pages) {
    r.AddLabel(kOnPage, QStringLiteral("FormNumber"), kLeft, 30, U(number), k9);
    r.AddLabel(kOnPage, QStringLiteral("Title"), kLeft + 180, 24, title, kTitle, kWidth - 360, -1,
               Qt::AlignHCenter)
        .background = Qt::transparent;
    if (pages > 1)
        r.AddLabel(kOnPage, QStringLiteral("PageNumber"), kRight - 100, kBottom + 6,
                   U("%1 / %2 枚").arg(page).arg(pages), k8, 100, -1, Qt::AlignRight);
}

// ---- 第6表 ----------------------------------------------------------------

constexpr double kBodyTop = 176, kHeadRow = 16, kLineRow = 18;
constexpr double kColHours = 60, kColService = 120, kColOffice = 130, kColKind = 30, kColDay = 21,
                 kColTotal = 52;
// Each line takes two rows, planned above actual: (760 - 176 - 32) / 36 = 15.3, cut to 15 lines a
// page.
constexpr std::size_t kLinesPerPage =
    static_cast<std::size_t>((kBottom - kBodyTop - 2 * kHeadRow) / (2 * kLineRow));

// Without a client record the boxes fed from it stay blank, but the name still prints because it
// comes from the ticket.
void UseHeader(Report& r, const TicketPaper& p, bool forOffice) {
    const TicketRecord& t = p.ticket;
    const ClientRecord* c = p.client ? &*p.client : nullptr;
    // 認定済・申請中, the state of the client circled.
    const QString state = c ? FromSjis(c->certState) : QString();
    double x = kRight - 130;
    for (const char* word : {"認定済", "・", "申請中"}) {
        Item& w = r.AddLabel(kOnPage, QStringLiteral("CertState") + U(word), x, 30, U(word), k9);
        // The dot between the two words is a separator and is never circled. If the state is
        // neither word, nothing is circled.
        w.circled = word != std::string("・") && state == U(word);
        x += TextWidth(U(word), k9) + 4;
    }
    double y = 56;
    const double h = 36;
    struct Box {
        const char* name;
        const char* caption;
        double w;
        QString value;
    };
    // Lays boxes side by side from the left margin, then moves y down by one box height. Since y
    // is captured by reference, the order of the calls is the order on paper; three rows end at 56
    // + 3 * 36 = 164, just above the table at 176.
    auto row = [&](const std::vector<Box>& boxes) {
        double bx = kLeft;
        for (const Box& b : boxes) {
            HeadBox(r, QString::fromLatin1(b.name), bx, y, b.w, h, b.caption, b.value);
            bx += b.w;
        }
        y += h;
    };
    // When the care level changed, the new level and the date of the change follow the old one
    // after an arrow.
    const QString level = FromSjis(t.careLevel) +
                          (t.changedLevel.empty() ? QString()
                                                  : U(" → ") + FromSjis(t.changedLevel) + U("（") +
                                                        ShortEraDate(t.changedOn) + U("）"));
    row({{"Month", "対象年月", 130, MonthCaption(t.month)},
         {"InsurerNo", "保険者番号", 120, c ? FromSjis(c->insurerNo) : QString()},
         {"InsurerName", "保険者名", 150, QString()},
         {"InsuredNo", "被保険者番号", 140, c ? FromSjis(c->insuredNo) : QString()},
         {"Name", "フリガナ　被保険者氏名", 260,
          (c && !c->kana.empty() ? FromSjis(c->kana) + U("　") : QString()) +
              FromSjis(t.version.client)},
         {"Birth", "生年月日", 150, c ? Era(c->birthDate) : QString()},
         {"Sex", "性別", 93, c ? FromSjis(c->sex) : QString()}});
    row({{"Level", "要介護状態区分", 260, level},
         {"Limit", "区分支給限度基準額", 200,
          p.check.limit ? Number(p.check.limit) + U(" 単位／月") : QString()},
         {"LimitPeriod", "限度額適用期間", 260,
          c ? EraMonth(c->certFrom) + U(" から ") + EraMonth(c->certUntil) + U(" まで")
            : QString()},
         {"ShortStay", "前月までの短期入所利用日数", 323, QString()}});
    row({{"CareOffice", "居宅介護支援事業者事業所名", 330, FromSjis(t.careOffice)},
         {"Author", "担当者名", 180, FromSjis(t.author)},
         {"MadeOn", "作成年月日", 170, Era(t.madeOn)},
         {"Notified", "届出年月日", 150, QString()},
         {"Confirm", forOffice ? "保険者確認印" : "利用者確認", 213, QString()}});
    // The issue date belongs to the client's copy only. It sits in the narrow gap between the
    // header boxes and the table.
    if (!forOffice && !t.issuedOn.empty())
        r.AddLabel(kOnPage, QStringLiteral("Issued"), kRight - 200, 164 - 2,
                   U("交付日 ") + Era(t.issuedOn), k7, 200, -1, Qt::AlignRight);
}

// Draws the table head and the lines at positions from up to, but not including, to. These are
// positions in the list of selected lines, whose values are in turn indexes into p.lines.
void UseBody(Report& r, const TicketPaper& p, const std::vector<std::size_t>& lines,
             std::size_t from, std::size_t to) {
    const std::optional<CalMonth> month = ParseYearMonth(p.ticket.month);
    // If the month can't be parsed this count only stands in: the test below also asks for a
    // month, so the day and weekday cells are all left blank.
    const int days = month ? DaysInMonth(month->year, month->month) : kMonthDays;
    double x = kLeft;
    const double y = kBodyTop;
    Cell(r, QStringLiteral("HeadHours"), x, y, kColHours, 2 * kHeadRow, U("提供時間帯"), k7,
         Qt::AlignHCenter);
    x += kColHours;
    Cell(r, QStringLiteral("HeadService"), x, y, kColService, 2 * kHeadRow, U("サービス内容"), k7,
         Qt::AlignHCenter);
    x += kColService;
    Cell(r, QStringLiteral("HeadOffice"), x, y, kColOffice, 2 * kHeadRow,
         U("サービス事業者事業所名"), k7, Qt::AlignHCenter);
    x += kColOffice;
    Cell(r, QStringLiteral("HeadKind"), x, y, kColKind, kHeadRow, U("日付"), k7, Qt::AlignHCenter);
    Cell(r, QStringLiteral("HeadWeek"), x, y + kHeadRow, kColKind, kHeadRow, U("曜日"), k7,
         Qt::AlignHCenter);
    x += kColKind;
    const double daysLeft = x;
    for (int d = 1; d <= kMonthDays; ++d) {
        // Every day column is framed whatever the month, to keep the width fixed. In a February of
        // 28 days the cells from 29 on have no number and no weekday.
        const bool in = d <= days && month;
        Cell(r, QStringLiteral("Day%1").arg(d), x, y, kColDay, kHeadRow,
             in ? QString::number(d) : QString(), k7, Qt::AlignHCenter);
        Cell(r, QStringLiteral("Week%1").arg(d), x, y + kHeadRow, kColDay, kHeadRow,
             in ? U(kWeekdays[WeekdayOf({month->year, month->month, d}) - 1]) : QString(), k7,
             Qt::AlignHCenter);
        x += kColDay;
    }
    Cell(r, QStringLiteral("HeadTotal"), x, y, kColTotal, 2 * kHeadRow, U("合計回数"), k7,
         Qt::AlignHCenter);

    double ly = y + 2 * kHeadRow;
    for (std::size_t k = from; k < to; ++k) {
        const TicketLine& l = p.lines[lines[k]];
        // Numbered by place in the whole ticket, not on this page. An office with the second and
        // fifth lines gets items Hours2 and Hours5, so names don't repeat across pages.
        const QString n = QString::number(lines[k] + 1);
        const ServiceCodeRecord* code = CodeOf(p, l);
        double lx = kLeft;
        // Nine characters are read as two times of four digits with one separator, which is
        // skipped: 0900-1030 becomes 09:00～10:30. Text of any other length is printed unchanged.
        const QString hours = l.hours.size() == 9 ? FromSjis(l.hours.substr(0, 2)) + U(":") +
                                                        FromSjis(l.hours.substr(2, 2)) + U("～") +
                                                        FromSjis(l.hours.substr(5, 2)) + U(":") +
                                                        FromSjis(l.hours.substr(7, 2))
                                                  : FromSjis(l.hours);
        Cell(r, QStringLiteral("Hours") + n, lx, ly, kColHours, 2 * kLineRow, hours, k7);
        lx += kColHours;
        Cell(r, QStringLiteral("Service") + n, lx, ly, kColService, 2 * kLineRow,
             code ? FromSjis(code->name) : FromSjis(l.service), k7);
        lx += kColService;
        Cell(r, QStringLiteral("Office") + n, lx, ly, kColOffice, 2 * kLineRow,
             OfficeName(p, l.office), k7);
        lx += kColOffice;
        Cell(r, QStringLiteral("Plan") + n, lx, ly, kColKind, kLineRow, U("予定"), k7,
             Qt::AlignHCenter);
        Cell(r, QStringLiteral("Actual") + n, lx, ly + kLineRow, kColKind, kLineRow, U("実績"), k7,
             Qt::AlignHCenter);
        // Planned counts go in the upper row and actual ones in the lower. A zero is left blank so
        // that the days with a service stand out.
        for (int d = 1; d <= kMonthDays; ++d) {
            const double dx = daysLeft + (d - 1) * kColDay;
            const int pl = l.PlannedOn(d), ac = l.ActualOn(d);
            Cell(r, QStringLiteral("P%1_%2").arg(n).arg(d), dx, ly, kColDay, kLineRow,
                 pl ? QString::number(pl) : QString(), k8, Qt::AlignHCenter);
            Cell(r, QStringLiteral("A%1_%2").arg(n).arg(d), dx, ly + kLineRow, kColDay, kLineRow,
                 ac ? QString::number(ac) : QString(), k8, Qt::AlignHCenter);
        }
        const double tx = daysLeft + kMonthDays * kColDay;
        Cell(r, QStringLiteral("PlanTotal") + n, tx, ly, kColTotal, kLineRow,
             QString::number(l.PlannedTotal()), k8, Qt::AlignRight);
        // With no actual record at all the total stays blank; once there is one, a total of 0 is
        // printed. The planned total is printed in either case.
        Cell(r, QStringLiteral("ActualTotal") + n, tx, ly + kLineRow, kColTotal, kLineRow,
             l.actual.empty() ? QString() : QString::number(l.ActualTotal()), k8, Qt::AlignRight);
        ly += 2 * kLineRow;
    }
}

// ---- 第7表 ----------------------------------------------------------------

struct Col {
    const char* caption;
    double w;
};
constexpr Col kCols[] = {{"事業所名", 100},
                         {"事業所番号", 66},
                         {"サービス内容／種類", 100},
                         {"サービスコード", 48},
                         {"単位数", 40},
                         {"割引適用後（率％, 単位数）", 56},
                         {"回数", 30},
                         {"サービス単位／金額", 50},
                         {"給付管理単位数", 50},
                         {"種類支給限度基準を超える単位数", 50},
                         {"種類支給限度基準内単位数", 50},
                         {"区分支給限度基準を超える単位数", 52},
                         {"区分支給限度基準内単位数", 52},
                         {"単位数単価", 42},
                         {"費用総額（保険対象分）", 58},
                         {"給付率（％）", 36},
                         {"保険給付額", 56},
                         {"利用者負担（保険対象分）", 56},
                         {"利用者負担（全額負担分）", 51}};
// Must equal the number of entries in kCols: it bounds every loop over them and sizes RowValues,
// whose indexes are the column order above.
constexpr int kColCount = 19;
constexpr double kTableTop = 80, kTableHead = 58, kRow = 26;

void TableHead(Report& r) {
    double x = kLeft;
    for (int c = 0; c < kColCount; ++c) {
        Cell(r, QStringLiteral("Col%1").arg(c), x, kTableTop, kCols[c].w, kTableHead,
             U(kCols[c].caption), k7, Qt::AlignHCenter);
        x += kCols[c].w;
    }
}

using RowValues = std::array<QString, kColCount>;

// Values are matched to columns by index alone, so inserting a column means renumbering the places
// that fill a RowValues. An entry never set is a null string and gives an empty frame.
void TableRow(Report& r, const QString& name, double y, const RowValues& v) {
    double x = kLeft;
    for (int c = 0; c < kColCount; ++c) {
        const bool number = c >= 4 && c != 5;
        // Names wrap onto two lines; figures and codes stay on one.
        Cell(r, name + QStringLiteral("_%1").arg(c), x, y, kCols[c].w, kRow, v[c], c <= 3 ? k7 : k8,
             number ? Qt::AlignRight : Qt::AlignLeft);
        x += kCols[c].w;
    }
}

} // namespace

// The records are read from their files on each call, so the paper shows their present state. The
// check comes last because it needs the client, codes and offices; a client that isn't found is
// passed to it as null.
TicketPaper TicketPaperOf(const TicketRecord& ticket) {
    TicketPaper p;
    p.ticket = ticket;
    p.lines = ticket.lines();
    p.offices = ReadOfficeFile(kOfficeFileName);
    p.codes = ReadServiceCodeFile(kServiceCodeFileName);
    p.client = FindClient(ReadClientFile(kClientFileName), ticket.version.client);
    p.check = CheckTicket(ticket, p.client ? &*p.client : nullptr, p.codes, p.offices);
    return p;
}

// The caller gets the pages in print order, 第6表 before 第7表. A number no line carries still gives
// both forms, with no service lines.
Pages MakeTicketReport(const TicketPaper& p, const std::string& office) {
    Pages pages;
    const bool forOffice = !office.empty();
    const std::vector<std::size_t> lines = LinesOf(p, office);

    // 第6表: as many pages as the lines need.
    const std::size_t usePages =
        std::max<std::size_t>(1, (lines.size() + kLinesPerPage - 1) / kLinesPerPage);
    for (std::size_t page = 0; page < usePages; ++page) {
        auto r = std::make_unique<Report>(QStringLiteral("TicketUse"));
        r->subject = FromSjis(p.ticket.version.client) + QLatin1Char(' ') +
                     MonthCaption(p.ticket.month) +
                     (forOffice ? QLatin1Char(' ') + OfficeName(p, office) : QString());
        Title(*r, "第6表",
              forOffice ? U("サービス提供票")
                        : U("サービス利用票（兼居宅（介護予防）サービス計画）"),
              static_cast<int>(page + 1), static_cast<int>(usePages));
        UseHeader(*r, p, forOffice);
        UseBody(*r, p, lines, page * kLinesPerPage,
                std::min(lines.size(), (page + 1) * kLinesPerPage));
        pages.push_back(std::move(r));
    }

    // 第7表: a row per line, a row per office and kind after its lines, the totals.
    std::vector<RowValues> rows;
    const BenefitResult& res = p.check.result;
    // These point into the check result inside p, which stays unchanged while the pages are built.
    std::vector<const CostRow*> groups;
    for (const CostRow& g : res.rows)
        if (!forOffice || g.office == office) groups.push_back(&g);
    long sumUnits = 0;
    CostRow total;
    for (const CostRow* g : groups) {
        long groupUnits = 0;
        for (std::size_t i : lines) {
            // The check's input runs parallel to the ticket's lines; a line beyond its end has no
            // figures and gets no row here. The results are read with the same index, so they must
            // be at least as long as the input.
            if (i >= p.check.input.size()) continue;
            const BenefitLine& b = p.check.input[i];
            // A line goes under the group that shares both its office and its kind of service. Two
            // kinds from one office thus form two groups, each with its own subtotal.
            if (b.office != g->office || b.kindCode != g->kindCode) continue;
            const TicketLine& l = p.lines[i];
            const ServiceCodeRecord* code = CodeOf(p, l);
            const LineResult& lr = res.lines[i];
            RowValues v;
            v[0] = OfficeName(p, l.office);
            v[1] = FromSjis(l.office);
            v[2] = code ? FromSjis(code->name) : FromSjis(l.service);
            v[3] = FromSjis(l.code);
            v[4] = code ? FromSjis(code->units) : QString();
            v[6] = QString::number(b.count);
            v[7] = Number(lr.serviceUnits);
            // Lines not counted leave the columns for over and within the limit blank, though
            // their units still enter the group's sum.
            if (b.counted) {
                v[11] = lr.over ? Number(lr.over) : QString();
                v[12] = Number(lr.within);
            }
            groupUnits += lr.serviceUnits;
            rows.push_back(v);
        }
        // The units in the subtotal are added up from the rows just printed, while the limit split
        // and the money come ready from the check and aren't recomputed from the lines.
        RowValues s;
        s[0] = OfficeName(p, g->office);
        s[1] = FromSjis(g->office);
        s[2] = KindName(g->kindCode) + U("計");
        s[7] = Number(groupUnits);
        s[8] = Number(g->within);
        s[11] = g->over ? Number(g->over) : QString();
        s[12] = Number(g->within);
        s[13] = QString::fromLatin1(FormatUnitPrice(g->priceHundredths).c_str());
        s[14] = Number(g->cost);
        s[15] = QString::number(p.check.benefitRate);
        s[16] = Number(g->benefit);
        s[17] = Number(g->userInsured);
        s[18] = Number(g->userFull);
        rows.push_back(s);
        sumUnits += groupUnits;
        total.within += g->within;
        total.over += g->over;
        total.cost += g->cost;
        total.benefit += g->benefit;
        total.userInsured += g->userInsured;
        total.userFull += g->userFull;
    }
    // This row and the totals are added even when there are no groups, so there are always at
    // least two rows.
    RowValues limitRow;
    limitRow[0] = U("区分支給限度基準額（単位）");
    limitRow[7] = p.check.limit ? Number(p.check.limit) : QString();
    rows.push_back(limitRow);
    RowValues t;
    t[0] = U("合計");
    t[7] = Number(sumUnits);
    t[8] = Number(total.within);
    t[11] = total.over ? Number(total.over) : QString();
    t[12] = Number(total.within);
    t[14] = Number(total.cost);
    t[16] = Number(total.benefit);
    t[17] = Number(total.userInsured);
    t[18] = Number(total.userFull);
    rows.push_back(t);

    // The kinds of service of the ticket, for 種類別支給限度管理.
    std::vector<std::string> kinds;
    // Keeps each kind once, in order of first appearance: two offices with the same kind of
    // service share one row in the small box.
    for (const CostRow* g : groups)
        if (std::find(kinds.begin(), kinds.end(), g->kindCode) == kinds.end())
            kinds.push_back(g->kindCode);
    // The two small boxes need this much below the table on the last page.
    const double kBoxes =
        12 + 16 + 30 + kRow * static_cast<double>(std::max<std::size_t>(kinds.size(), 1)) + 4;
    // (760 - 80 - 58) / 26 = 23.9, so 23 rows a page.
    const std::size_t perPage = static_cast<std::size_t>((kBottom - kTableTop - kTableHead) / kRow);
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    // Each part is a half-open range of rows: 30 rows give 0 to 23 and 23 to 30. As rows is never
    // empty there is always a last part to measure below.
    for (std::size_t at = 0; at < rows.size(); at += perPage)
        parts.emplace_back(at, std::min(rows.size(), at + perPage));
    const double lastBottom = kTableTop + kTableHead +
                              kRow * static_cast<double>(parts.back().second - parts.back().first);
    // With one kind, 20 rows on the last page end at 658 and the boxes at 746, which fits within
    // 760. With 21 rows they would end at 772, so the boxes move to a page of their own.
    const bool boxesApart = lastBottom + kBoxes > kBottom;
    const int sheetPages = static_cast<int>(parts.size()) + (boxesApart ? 1 : 0);
    for (std::size_t part = 0; part < parts.size() + (boxesApart ? 1 : 0); ++part) {
        auto r = std::make_unique<Report>(QStringLiteral("TicketSheet"));
        r->subject = pages.front()->subject;
        Title(*r, "第7表", forOffice ? U("提供票別表") : U("サービス利用票別表"),
              static_cast<int>(part + 1), sheetPages);
        r->AddLabel(kOnPage, QStringLiteral("Subtitle"), kLeft, 58,
                    U("区分支給限度管理・利用者負担計算"), k9);
        r->AddLabel(kOnPage, QStringLiteral("Client"), kRight - 400, 58,
                    U("被保険者氏名　") + FromSjis(p.ticket.version.client) + U("　　") +
                        MonthCaption(p.ticket.month),
                    k9, 400, -1, Qt::AlignRight);
        double y = kTableTop;
        // The extra page for the boxes has no part and so no table; its boxes start near the top
        // instead.
        if (part < parts.size()) {
            TableHead(*r);
            y += kTableHead;
            for (std::size_t k = parts[part].first; k < parts[part].second; ++k) {
                TableRow(*r, QStringLiteral("Row%1").arg(k + 1), y, rows[k]);
                y += kRow;
            }
        }
        // Every page but the last is finished here, since the small boxes are printed once.
        if (part + 1 != parts.size() + (boxesApart ? 1 : 0)) {
            pages.push_back(std::move(r));
            continue;
        }
        // 種類別支給限度管理 and 要介護認定期間中の短期入所利用日数.
        y += 12;
        r->AddLabel(kOnPage, QStringLiteral("KindLimitTitle"), kLeft, y, U("種類別支給限度管理"),
                    k8);
        r->AddLabel(kOnPage, QStringLiteral("ShortStayTitle"), kLeft + 640, y,
                    U("要介護認定期間中の短期入所利用日数"), k8);
        y += 16;
        const char* kindHead[] = {"サービス種類", "種類支給限度基準額（単位）", "合計単位数",
                                  "種類支給限度基準を超える単位数"};
        const double kindW[] = {160, 140, 100, 150};
        double x = kLeft;
        for (int c = 0; c < 4; ++c) {
            Cell(*r, QStringLiteral("KindHead%1").arg(c), x, y, kindW[c], 30, U(kindHead[c]), k7,
                 Qt::AlignHCenter);
            x += kindW[c];
        }
        const char* stayHead[] = {"前月まで", "当月", "累積"};
        for (int c = 0; c < 3; ++c) {
            Cell(*r, QStringLiteral("StayHead%1").arg(c), kLeft + 640 + c * 80, y, 80, 30,
                 U(stayHead[c]), k7, Qt::AlignHCenter);
            Cell(*r, QStringLiteral("Stay%1").arg(c), kLeft + 640 + c * 80, y + 30, 80, kRow,
                 QString(), k8);
        }
        y += 30;
        // One row per kind of service on the ticket (the kind's own limits are
        // not known here: left blank).
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            // Adds the units within and over the limit across all printed groups of this kind, so
            // the figure covers several offices when they share it.
            long units = 0;
            for (const CostRow* g : groups)
                if (g->kindCode == kinds[k]) units += g->within + g->over;
            const QString vals[] = {KindName(kinds[k]), QString(), Number(units), QString()};
            x = kLeft;
            for (int c = 0; c < 4; ++c) {
                Cell(*r, QStringLiteral("Kind%1_%2").arg(k).arg(c), x, y, kindW[c], kRow, vals[c],
                     k8, c == 0 ? Qt::AlignLeft : Qt::AlignRight);
                x += kindW[c];
            }
            y += kRow;
        }
        pages.push_back(std::move(r));
    }
    return pages;
}

} // namespace homeplan::report
