/*
 * Shows one client's monthly service ticket as an editable grid, checks its cost against the
 * benefit limit at each change of a line, and saves, prints or reopens versions of it. A ticket
 * comes from the file, the plan or the history through ShowTicket, which fills ticket_ and lines_;
 * Refill draws the grid from them and ends in Recheck, which recomputes check_ and the totals.
 * Edits go into lines_ first and then to the screen. The lines inside ticket_ are therefore out of
 * date until setLines puts the edited ones into a copy. filling_ marks writes by the program, so
 * that they do not count as edits.
 */
#include "gui/records/TicketWindow.h"

#include "core/plan/Deadlines.h"
#include "core/platform/CoreError.h"
#include "core/text/EraDate.h"
#include "gui/records/RecordControls.h"
#include "gui/reports/TicketReports.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace homeplan;

namespace {

// Monday first, to be indexed with WeekdayOf() - 1: 1 gives 月 and 7 gives 日.
const char* const kWeekdays[] = {"月", "火", "水", "木", "金", "土", "日"};

// Names the lines of the ticket file that were not read, never left out in
// silence.
void NameLinesNotRead(QWidget* parent, const TicketFile& file) {
    QStringList text;
    // These messages are UTF-8, while the text fields of the records are Shift_JIS and go through
    // FromSjis and ToSjis. Mixing the two garbles the Japanese text.
    for (const std::string& why : LinesNotRead(file, kTicketFileName))
        text << QString::fromUtf8(why.c_str());
    if (!text.isEmpty())
        msg::Info(parent,
                  U("利用票のファイルに、読み込んでいない行があります。\n") + text.join(U("\n")));
}

// Sets the flags outright because a new QTableWidgetItem is editable by default. A cell that is
// not editable opens no editor on a double click, which leaves that gesture to PickFromMaster in
// the office and code columns. The grid owns the item once it is passed to setItem.
QTableWidgetItem* Cell(const QString& text, bool editable) {
    auto* item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

// Groups the digits by the Japanese locale whatever the system's locale is: 1234567 becomes
// 1,234,567.
QString Yen(long n) {
    return QLocale(QLocale::Japanese).toString(static_cast<qlonglong>(n));
}

} // namespace

// Builds the controls from top to bottom and connects them; no ticket is open yet, so the grid
// starts with no rows. The column layout is fixed here for kMonthDays days, and Refill later fits
// the headers and the hidden columns to the month.
TicketWindow::TicketWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Riyouhyo"));
    setWindowTitle(U("サービス利用票"));
    setFont(GothicFont(13));
    auto* top = new QVBoxLayout(this);
    auto label = [&](QHBoxLayout* l, const char* text) {
        auto* lb = new QLabel(U(text), this);
        lb->setTextFormat(Qt::PlainText);
        l->addWidget(lb);
    };
    // Returns the widget with its own type, so that naming fits into the assignment to the member.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    auto* head = new QHBoxLayout;
    label(head, "利用者");
    ComboClient = named(new QComboBox(this), "ComboClient");
    ComboClient->setMinimumWidth(140);
    head->addWidget(ComboClient);
    label(head, "対象年月");
    EditMonth = named(new QLineEdit(this), "EditMonth");
    EditMonth->setPlaceholderText(QStringLiteral("YYYYMM"));
    EditMonth->setMaximumWidth(80);
    head->addWidget(EditMonth);
    BtnLoad = named(new QPushButton(U("読込"), this), "BtnLoad");
    BtnMake = named(new QPushButton(U("計画から作成"), this), "BtnMake");
    BtnBatch = named(new QPushButton(U("翌月分を一括作成"), this), "BtnBatch");
    head->addWidget(BtnLoad);
    head->addWidget(BtnMake);
    head->addStretch();
    head->addWidget(BtnBatch);
    top->addLayout(head);

    auto* level = new QHBoxLayout;
    LabelLevel = named(new QLabel(this), "LabelLevel");
    LabelLevel->setTextFormat(Qt::PlainText);
    level->addWidget(LabelLevel);
    label(level, "変更後の要介護状態区分");
    ComboChangedLevel = named(new QComboBox(this), "ComboChangedLevel");
    ComboChangedLevel->addItems({QString(), U("要支援１"), U("要支援２"), U("要介護１"),
                                 U("要介護２"), U("要介護３"), U("要介護４"), U("要介護５")});
    level->addWidget(ComboChangedLevel);
    label(level, "変更日");
    EditChangedOn = named(new QLineEdit(this), "EditChangedOn");
    label(level, "交付日");
    EditIssued = named(new QLineEdit(this), "EditIssued");
    for (QLineEdit* e : {EditChangedOn, EditIssued}) {
        e->setPlaceholderText(QStringLiteral("YYYY/MM/DD"));
        e->setMaximumWidth(100);
    }
    // The loop of labels above has already put the label 交付日 last in the row, so the field for the
    // date of change goes in one place before the end, right after its own label 変更日.
    level->insertWidget(level->count() - 1, EditChangedOn);
    level->addWidget(EditIssued);
    level->addStretch();
    top->addLayout(level);

    // One column more than kTotalColumn, since that is the index of the last column, the sum after
    // the days.
    GridLines = named(new QTableWidget(0, kTotalColumn + 1, this), "GridLines");
    QStringList headers = {QString(),   U("サービス内容"), U("事業所番号"),
                           U("コード"), U("提供時間帯"),   U("超過")};
    for (int d = 1; d <= kMonthDays; ++d)
        headers << QString::number(d);
    headers << U("合計");
    GridLines->setHorizontalHeaderLabels(headers);
    GridLines->verticalHeader()->hide();
    for (int c = ColFirstDay; c <= kTotalColumn; ++c)
        GridLines->setColumnWidth(c, 28);
    GridLines->setColumnWidth(ColKind, 36);
    GridLines->setColumnWidth(ColExcess, 36);
    GridLines->setMinimumSize(1100, 260);
    top->addWidget(GridLines, 1);

    auto* buttons = new QHBoxLayout;
    BtnAddLine = named(new QPushButton(U("行追加"), this), "BtnAddLine");
    BtnRemoveLine = named(new QPushButton(U("行削除"), this), "BtnRemoveLine");
    BtnActual = named(new QPushButton(U("実績に予定を写す"), this), "BtnActual");
    BtnSave = named(new QPushButton(U("保存"), this), "BtnSave");
    BtnHistory = named(new QPushButton(U("履歴"), this), "BtnHistory");
    BtnPrint = named(new QPushButton(U("印刷（PDF）"), this), "BtnPrint");
    BtnPrintOffice = named(new QPushButton(U("提供票"), this), "BtnPrintOffice");
    BtnClose = named(new QPushButton(U("閉じる"), this), "BtnClose");
    for (QPushButton* b : {BtnAddLine, BtnRemoveLine, BtnActual})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnHistory);
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnPrintOffice);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnClose);
    top->addLayout(buttons);

    auto* bottom = new QHBoxLayout;
    LabelTotals = named(new QLabel(this), "LabelTotals");
    LabelTotals->setTextFormat(Qt::PlainText);
    LabelTotals->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    LabelTotals->setMinimumWidth(300);
    ListCosts = named(new QListWidget(this), "ListCosts");
    ListProblems = named(new QListWidget(this), "ListProblems");
    for (QListWidget* l : {ListCosts, ListProblems}) {
        l->setWordWrap(true);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    ListProblems->setToolTip(U("問題（行と日）"));
    ListCosts->setToolTip(U("事業所・サービス種類ごとの費用"));
    bottom->addWidget(LabelTotals);
    bottom->addWidget(ListCosts, 1);
    bottom->addWidget(ListProblems, 1);
    top->addLayout(bottom);

    connect(BtnLoad, &QPushButton::clicked, this, [this] { LoadTicket(); });
    connect(BtnMake, &QPushButton::clicked, this, [this] { MakeFromPlan(); });
    connect(BtnBatch, &QPushButton::clicked, this, [this] { MakeForAllClients(); });
    connect(BtnAddLine, &QPushButton::clicked, this, [this] { AddLine(); });
    connect(BtnRemoveLine, &QPushButton::clicked, this, [this] { RemoveSelectedLine(); });
    connect(BtnActual, &QPushButton::clicked, this, [this] { CopyPlannedToActual(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { SaveTicket(); });
    connect(BtnHistory, &QPushButton::clicked, this, [this] { ShowMonthHistory(); });
    // The lambdas also keep the bool that clicked() carries away from the methods; connected
    // directly, PrintTicket would take the button's checked state for oneOffice.
    connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintTicket(false); });
    connect(BtnPrintOffice, &QPushButton::clicked, this, [this] { PrintTicket(true); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
    // A single click sets day marks and a double click picks from the masters; each handler checks
    // the column itself and ignores cells that are not its own.
    connect(GridLines, &QTableWidget::cellClicked, this,
            [this](int row, int column) { ToggleDayMark(row, column); });
    connect(GridLines, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { PickFromMaster(row, column); });
    // cellChanged also fires when the program sets an item or its text, hence the test of filling_
    // in TakeEditedCell.
    connect(GridLines, &QTableWidget::cellChanged, this,
            [this](int row, int column) { TakeEditedCell(row, column); });
    // For the fields that bear on the check. The guard matters for the combo box, whose
    // currentTextChanged also fires when ShowTicket selects a level; textEdited comes from typing
    // only.
    auto changed = [this] {
        if (filling_) return;
        SetModified(true);
        Recheck();
    };
    connect(ComboChangedLevel, &QComboBox::currentTextChanged, this, changed);
    connect(EditChangedOn, &QLineEdit::textEdited, this, changed);
    // The date of issue only marks the ticket as changed: Recheck does not read this field, so
    // there is nothing to compute again.
    connect(EditIssued, &QLineEdit::textEdited, this, [this] {
        if (!filling_) SetModified(true);
    });
}

// Reads the masters again at each opening, so that changes made to them elsewhere are taken up. If
// one reading throws, that list and those after it keep their former contents, and the window
// still opens after the message.
void TicketWindow::Open() {
    try {
        clients_ = ReadClientFile(kClientFileName);
        offices_ = ReadOfficeFile(kOfficeFileName);
        codes_ = ReadServiceCodeFile(kServiceCodeFileName);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
    RefillNames(ComboClient, ClientNames());
    // Proposes next month only when the field is empty, so a month typed earlier survives
    // reopening. addMonths stops at the end of a shorter month, so 2027/01/31 gives 2027/02/28 and
    // thus 202702, not March.
    if (EditMonth->text().isEmpty()) {
        const QDate next = QDate::currentDate().addMonths(1);
        EditMonth->setText(next.toString(QStringLiteral("yyyyMM")));
    }
    ShowModeless(this);
}

// Reports a month that cannot be read by itself; callers just return on an empty result and must
// not show a second message. The const_cast is there because the message needs a non-const parent.
std::optional<CalMonth> TicketWindow::Month() const {
    const std::optional<CalMonth> m = ParseYearMonth(EditMonth->text().toStdString());
    if (!m)
        msg::Error(const_cast<TicketWindow*>(this),
                   U("対象年月は YYYYMM（例 202702）で入力してください。"));
    return m;
}

// True when the caller may replace or close the ticket. Ask before ShowTicket, which overwrites
// ticket_ and lines_ without a question.
bool TicketWindow::AskToDiscard() {
    return MayDropChanges(this, modified_, U("サービス利用票"));
}

void TicketWindow::LoadTicket() {
    const std::optional<CalMonth> month = Month();
    if (!month || !AskToDiscard()) return;
    try {
        const std::string client = ToSjis(ComboClient->currentText());
        const TicketFile file = ReadTicketFile(kTicketFileName, client, FormatYearMonth(*month));
        NameLinesNotRead(this, file);
        const TicketRecord* t = FindTicket(file, client, FormatYearMonth(*month));
        // No ticket for the month: the one on screen stays as it is, along with its mark of
        // unsaved changes.
        if (!t) {
            msg::Info(this, U("この月の利用票はまだありません。「計画から作成」で作れます。"));
            return;
        }
        // t points into file, which has to live until ShowTicket has taken its copies. lines() is
        // evaluated before ShowTicket starts, so lines that cannot be read throw while the shown
        // ticket is still whole.
        ShowTicket(*t, t->lines());
        SetModified(false);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

// Makes the ticket in memory only: it needs the client in the master and a plan in force in the
// month, and nothing reaches the file until SaveTicket. Both conditions are checked before the
// shown ticket is touched.
void TicketWindow::MakeFromPlan() {
    const std::optional<CalMonth> month = Month();
    if (!month || !AskToDiscard()) return;
    const std::string client = ToSjis(ComboClient->currentText());
    try {
        const std::optional<ClientRecord> c = FindClient(clients_, client);
        if (!c) {
            msg::Error(this, U("利用者マスターにこの利用者がいません。"));
            return;
        }
        std::vector<std::pair<std::string, std::string>> unreadable;
        const std::vector<PlanInForce> plans = PlansInForce(PlanFilesIn("."), *month, unreadable);
        // Points into plans, which must stay unchanged while it is used. Should the client occur
        // more than once, the last one counts.
        const PlanInForce* plan = nullptr;
        for (const PlanInForce& p : plans)
            if (p.client == client) plan = &p;
        if (!plan) {
            msg::Error(this,
                       U("作業フォルダの計画データに、この月に使える計画（作成日が月末まで）が"
                         "ありません。"));
            return;
        }
        // Read without a client and month, unlike in LoadTicket, because RememberCodes works from
        // the file as a whole and not just from the month being made.
        const TicketFile file = ReadTicketFile(kTicketFileName);
        NameLinesNotRead(this, file);
        TicketRecord made =
            MakeTicket(plan->plan, *c, *month, offices_, codes_, RememberCodes(file));
        made.madeOn = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toStdString();
        // Saved, it replaces the month's ticket the file holds.
        if (const TicketRecord* old = FindTicket(file, client, made.month)) {
            // The new record has to name the version it supersedes, and SaveTicket leaves this
            // value alone as long as the ticket has no id of its own. The date of issue was
            // entered by hand and cannot come from the plan, so it is carried over.
            made.version.replaces = old->version.id;
            made.issuedOn = old->issuedOn;
        }
        ShowTicket(made, made.lines());
        // Set after ShowTicket, so that closing or loading asks before the unsaved ticket is lost.
        SetModified(true);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

// Works on the files and leaves ticket_ and lines_ alone, so there is no question about unsaved
// changes, only one about the batch itself.
void TicketWindow::MakeForAllClients() {
    const std::optional<CalMonth> month = Month();
    if (!month) return;
    if (!msg::YesNo(this, U("%1年%2月分の利用票を、計画のある利用者全員分作りますか？\n"
                            "（すでにある利用者は飛ばします）")
                              .arg(month->year)
                              .arg(month->month)))
        return;
    try {
        const MonthBatch b = MakeMonthTickets(
            ".", *month, QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toStdString());
        // The counts of made and skipped tickets appear even when they are 0; failures and the
        // notice appear only when there are some. Names of clients are Shift_JIS, while the
        // reasons and the notice are UTF-8.
        QStringList text;
        text << U("作成: %1 件").arg(b.made.size());
        for (const TicketRecord& t : b.made)
            text << U("　") + FromSjis(t.version.client);
        text << U("作成済み（飛ばしました）: %1 件").arg(b.skipped.size());
        for (const std::string& c : b.skipped)
            text << U("　") + FromSjis(c);
        if (!b.failed.empty()) text << U("作成できなかった利用者: %1 件").arg(b.failed.size());
        for (const auto& [c, why] : b.failed)
            text << U("　") + FromSjis(c) + U("：") + QString::fromUtf8(why.c_str());
        if (!b.notice.empty()) text << QString::fromUtf8(b.notice.c_str());
        msg::Info(this, text.join(QLatin1Char('\n')));
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

// Puts a ticket into the window. It does not touch modified_: callers set that afterwards, to
// false for a version read from the file and to true for one just made. The lines come separately
// because the caller has already parsed them and lines_ is the copy that gets edited.
void TicketWindow::ShowTicket(const TicketRecord& t, const std::vector<TicketLine>& lines) {
    ticket_ = t;
    lines_ = lines;
    filling_ = true;
    const int at = ComboClient->findText(FromSjis(t.version.client));
    if (at >= 0) ComboClient->setCurrentIndex(at);
    EditMonth->setText(QString::fromLatin1(t.month.c_str()));
    ComboChangedLevel->setCurrentText(FromSjis(t.changedLevel));
    EditChangedOn->setText(FromSjis(t.changedOn));
    EditIssued->setText(FromSjis(t.issuedOn));
    // Cleared before Refill, which sets and clears the flag itself; it is a plain flag and does
    // not count nested uses.
    filling_ = false;
    Refill();
}

// Rebuilds the whole grid from lines_ and then rechecks. Line i takes two rows, planned in 2i and
// actual in 2i + 1, so row / 2 gives the line and row % 2 tells which of the two. Call it when
// lines are added or removed or when cells change that the caller has not redrawn itself.
void TicketWindow::Refill() {
    // Each setItem below fires cellChanged. Without the flag, TakeEditedCell would mark the ticket
    // as changed and run the check again and again over a half-filled grid.
    filling_ = true;
    const std::optional<CalMonth> month = ParseYearMonth(ticket_.month);
    // For 202702 this is 28, and the header of day 1 reads 1 over 月. Without a readable month all
    // kMonthDays columns stay visible and their headers are empty.
    const int days = month ? DaysInMonth(month->year, month->month) : kMonthDays;
    QStringList headers = {QString(),   U("サービス内容"), U("事業所番号"),
                           U("コード"), U("提供時間帯"),   U("超過")};
    for (int d = 1; d <= kMonthDays; ++d)
        headers << (d <= days && month
                        ? QString::number(d) + QLatin1Char('\n') +
                              U(kWeekdays[WeekdayOf({month->year, month->month, d}) - 1])
                        : QString());
    headers << U("合計");
    GridLines->setHorizontalHeaderLabels(headers);
    GridLines->setRowCount(static_cast<int>(lines_.size()) * 2);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const TicketLine& l = lines_[i];
        const int r = static_cast<int>(i) * 2;
        GridLines->setItem(r, ColKind, Cell(U("予定"), false));
        GridLines->setItem(r + 1, ColKind, Cell(U("実績"), false));
        GridLines->setItem(r, ColService, Cell(FromSjis(l.service), true));
        GridLines->setItem(r, ColOffice, Cell(FromSjis(l.office), false));
        GridLines->setItem(r, ColCode, Cell(FromSjis(l.code), false));
        GridLines->setItem(r, ColHours, Cell(FromSjis(l.hours), true));
        // The tick box needs its flag added, as Cell leaves it out. Ticking it fires cellChanged,
        // and that is how TakeEditedCell learns of it.
        auto* excess = Cell(QString(), false);
        excess->setFlags(excess->flags() | Qt::ItemIsUserCheckable);
        excess->setCheckState(l.carriesExcess ? Qt::Checked : Qt::Unchecked);
        GridLines->setItem(r, ColExcess, excess);
        for (int c : {ColService, ColOffice, ColCode, ColHours, ColExcess})
            GridLines->setItem(r + 1, c, Cell(QString(), false));
        // Fills the days past the end of the month too. ToggleDayMark uses the item of a day cell
        // without testing for null, so no day cell may be left without one.
        for (int d = 1; d <= kMonthDays; ++d) {
            // A count of 0 is shown as an empty cell.
            const int p = l.PlannedOn(d), a = l.ActualOn(d);
            GridLines->setItem(r, ColFirstDay + d - 1,
                               Cell(p ? QString::number(p) : QString(), false));
            GridLines->setItem(
                r + 1, ColFirstDay + d - 1,
                Cell(l.actual.empty() || !a ? QString() : QString::number(a), false));
        }
        // An empty actual string means that no actual days are recorded yet, and its sum stays
        // blank; a recorded string of zeros shows 0 instead.
        GridLines->setItem(r, kTotalColumn, Cell(QString::number(l.PlannedTotal()), false));
        GridLines->setItem(
            r + 1, kTotalColumn,
            Cell(l.actual.empty() ? QString() : QString::number(l.ActualTotal()), false));
    }
    // Called for all days and not just the surplus ones, so that going from a month of 28 days to
    // one of 31 brings days 29 to 31 back.
    for (int d = 1; d <= kMonthDays; ++d)
        GridLines->setColumnHidden(ColFirstDay + d - 1, d > days);
    // Must come before Recheck, which ends with the flag cleared in any case.
    filling_ = false;
    Recheck();
}

// Checks the ticket as it stands on screen and redraws the totals, costs and problems. It works on
// a copy, so ticket_ keeps the values it was opened with, and it leaves the result in check_ for
// PrintTicket. It changes no day cells and does not set modified_.
void TicketWindow::Recheck() {
    TicketRecord t = ticket_;
    t.version.client = ToSjis(ComboClient->currentText());
    t.changedLevel = ToSjis(ComboChangedLevel->currentText());
    t.changedOn = ToSjis(EditChangedOn->text());
    t.setLines(lines_);
    // A client missing from the master goes to the check as a null pointer instead of stopping it.
    const std::optional<ClientRecord> client = FindClient(clients_, t.version.client);
    check_ = CheckTicket(t, client ? &*client : nullptr, codes_, offices_);
    const BenefitResult& r = check_.result;
    // The label shows the level stored in the ticket, while the totals show the level the check
    // used; the two can differ when the level changes within the month.
    LabelLevel->setText(U("要介護状態区分: ") + FromSjis(ticket_.careLevel));
    QStringList totals;
    totals << U("要介護状態区分: ") + FromSjis(check_.levelUsed) +
                  (t.changedLevel.empty() ? QString() : U("（月の途中の変更で高い方）"));
    totals << U("区分支給限度基準額: %1 単位").arg(check_.limit);
    totals << U("合計単位数: %1 単位（限度額管理の対象）").arg(r.countedUnits);
    totals << U("区分支給限度基準を超える単位数: %1 単位").arg(r.over);
    if (r.over > 0) {
        QStringList carriers;
        // Carriers are indexes from 0, and people count lines from 1: index 2 is shown as 3 行目.
        for (std::size_t i : r.carriers)
            carriers << U("%1 行目 %2 単位").arg(i + 1).arg(r.lines[i].over);
        // With no line ticked, the excess was placed by the default rule, and the text says so.
        const bool chosen = std::any_of(lines_.begin(), lines_.end(),
                                        [](const TicketLine& l) { return l.carriesExcess; });
        totals << (chosen ? U("超過の負担: ") : U("超過の負担（既定: 最後の行から）: ")) +
                      carriers.join(U("、"));
    }
    totals << U("費用総額 %1 円 / 保険給付額 %2 円（給付率 %3%）")
                  .arg(Yen(r.total.cost), Yen(r.total.benefit))
                  .arg(check_.benefitRate);
    totals << U("利用者負担 保険対象分 %1 円 / 全額負担分 %2 円")
                  .arg(Yen(r.total.userInsured), Yen(r.total.userFull));
    LabelTotals->setText(totals.join(QLatin1Char('\n')));
    ListCosts->clear();
    for (const CostRow& c : r.rows) {
        QString name = FromSjis(c.office);
        // The cost rows hold only the office number, which stays as the name if the master has no
        // such office.
        for (const OfficeRecord& o : offices_)
            if (o.officeNo == c.office) name = FromSjis(o.name);
        ListCosts->addItem(U("%1 %2: 基準内 %3 単位、超過 %4 単位、単価 %5、費用総額 %6 円、"
                             "給付 %7 円、負担 %8 円＋%9 円")
                               .arg(name, FromSjis(c.kindCode))
                               .arg(c.within)
                               .arg(c.over)
                               .arg(QString::fromLatin1(FormatUnitPrice(c.priceHundredths).c_str()),
                                    Yen(c.cost), Yen(c.benefit), Yen(c.userInsured),
                                    Yen(c.userFull)));
    }
    ListProblems->clear();
    for (const TicketProblem& p : check_.problems)
        ListProblems->addItem(QString::fromUtf8(p.text().c_str()));
    // Totals of the rows.
    filling_ = true;
    // ToggleDayMark and TakeEditedCell call Recheck without Refill, so the sums are brought up to
    // date here. The second condition keeps to rows the grid really has: 3 lines need 6 rows, and
    // i = 2 uses rows 4 and 5.
    for (std::size_t i = 0; i < lines_.size() && static_cast<int>(i) * 2 < GridLines->rowCount();
         ++i) {
        const int r2 = static_cast<int>(i) * 2;
        if (QTableWidgetItem* it = GridLines->item(r2, kTotalColumn))
            it->setText(QString::number(lines_[i].PlannedTotal()));
        if (QTableWidgetItem* it = GridLines->item(r2 + 1, kTotalColumn))
            it->setText(lines_[i].actual.empty() ? QString()
                                                 : QString::number(lines_[i].ActualTotal()));
    }
    filling_ = false;
}

// Changes one day's count in the planned or the actual string of a line. Row 3 and the fifth day
// column mean the second line, actual, day 5, held at index 4 of the string.
void TicketWindow::ToggleDayMark(int row, int column) {
    if (column < ColFirstDay || column >= kTotalColumn) return;
    const std::size_t i = static_cast<std::size_t>(row / 2);
    if (i >= lines_.size()) return;
    const int day = column - ColFirstDay + 1;
    TicketLine& l = lines_[i];
    const bool actual = row % 2 == 1;
    std::string& counts = actual ? l.actual : l.planned;
    // The first click in a row without counts gives it a full month of zeros, so that the index
    // below is in range. For the actual row this also means that actual days are recorded from now
    // on.
    if (counts.empty()) counts.assign(kMonthDays, '0');
    // One digit per day, from 0 to 9. With Ctrl, 1 becomes 2 and 9 goes round to 0; a plain click
    // turns 0 into 1 and any other count, such as 3, back into 0.
    char& c = counts[static_cast<std::size_t>(day - 1)];
    // A click puts the day on or off; with Ctrl it counts one more in the day.
    if (QApplication::keyboardModifiers() & Qt::ControlModifier)
        c = static_cast<char>(c == '9' ? '0' : c + 1);
    else
        c = c == '0' ? '1' : '0';
    filling_ = true;
    GridLines->item(row, column)->setText(c == '0' ? QString() : QString(QLatin1Char(c)));
    filling_ = false;
    SetModified(true);
    Recheck();
}

// Takes typed text and the tick box from the grid into lines_. Only planned rows carry these
// fields, so odd rows are ignored, as are the day and sum columns through the default case.
void TicketWindow::TakeEditedCell(int row, int column) {
    if (filling_ || row % 2 != 0) return;
    const std::size_t i = static_cast<std::size_t>(row / 2);
    if (i >= lines_.size()) return;
    QTableWidgetItem* item = GridLines->item(row, column);
    if (!item) return;
    TicketLine& l = lines_[i];
    const std::string text = ToSjis(item->text().trimmed());
    switch (column) {
    case ColService:
        l.service = text;
        break;
    case ColOffice:
        l.office = text;
        break;
    case ColCode:
        l.code = text;
        break;
    case ColHours:
        l.hours = text;
        break;
    case ColExcess:
        l.carriesExcess = item->checkState() == Qt::Checked;
        break;
    default:
        return;
    }
    SetModified(true);
    // Recheck and not Refill: Refill would replace the items of the grid, among them the one whose
    // change is being reported right now.
    Recheck();
}

// Lets the user choose an office or a service code for a planned row from the masters instead of
// typing it. items and values are filled in step, so the index chosen in the list is also the
// index of the value to store.
void TicketWindow::PickFromMaster(int row, int column) {
    const std::size_t i = static_cast<std::size_t>(row / 2);
    if (row % 2 != 0 || i >= lines_.size() || (column != ColOffice && column != ColCode)) return;
    TicketLine& l = lines_[i];
    QStringList items;
    std::vector<std::string> values;
    if (column == ColOffice) {
        for (const OfficeRecord& o : offices_) {
            items << FromSjis(o.officeNo) + U("　") + FromSjis(o.name) + U("（") +
                         FromSjis(o.kind) + U("）");
            values.push_back(o.officeNo);
        }
    } else {
        // The codes that apply in the month, those of the line's office's
        // kind of service first.
        std::string kind;
        for (const OfficeRecord& o : offices_)
            if (o.officeNo == l.office) kind = ServiceKindCode(o.kind);
        // Two passes over the codes put the matching kind first and keep the master's order within
        // each group. For an office of kind 15, codes of kinds 15, 11, 15 are listed as first,
        // third, second.
        for (int pass = 0; pass < 2; ++pass)
            for (const ServiceCodeRecord& c : codes_) {
                // Skips codes that do not apply in the ticket's month, then those that belong to
                // the other pass: a matching kind passes only when pass is 0, a different one only
                // when it is 1.
                if (!c.AppliesIn(ticket_.month) || (c.kindCode() == kind) != (pass == 0)) continue;
                items << FromSjis(c.code) + U("　") + FromSjis(c.name) + U("　") +
                             FromSjis(c.units);
                values.push_back(c.code);
            }
    }
    if (items.isEmpty()) {
        msg::Info(this, column == ColOffice ? U("事業所マスターに事業所がありません。")
                                            : U("この月に使えるサービスコードがありません。"));
        return;
    }
    const int chosen = msg::AskItem(this,
                                    column == ColOffice ? U("事業所を選んでください。")
                                                        : U("サービスコードを選んでください。"),
                                    items);
    // A negative index means nothing was chosen; it has to be caught before the cast to an
    // unsigned index below.
    if (chosen < 0) return;
    (column == ColOffice ? l.office : l.code) = values[static_cast<std::size_t>(chosen)];
    SetModified(true);
    Refill();
}

// Lists the saved versions for the client and month in the fields above, which need not be those
// of the ticket on screen, and opens the chosen one.
void TicketWindow::ShowMonthHistory() {
    const std::optional<CalMonth> month = Month();
    if (!month) return;
    try {
        const std::string client = ToSjis(ComboClient->currentText());
        const TicketFile file = ReadTicketFile(kTicketFileName, client, FormatYearMonth(*month));
        NameLinesNotRead(this, file);
        if (file.versions.empty()) {
            msg::Info(this, U("この月の利用票はまだありません。"));
            return;
        }
        QStringList items;
        for (const TicketRecord& t : file.versions) {
            std::size_t count = 0;
            // A version whose lines cannot be read is still listed, with 0 lines, so that it does
            // not hide the others. Choosing it throws again at lines() further down, and the outer
            // handler reports it.
            try {
                count = t.lines().size();
            } catch (const CoreError&) {
            }
            // latest holds pointers into versions, so the comparison is by address; the loop has
            // to go by reference, as a copy would never match.
            const bool latest =
                std::find(file.latest.begin(), file.latest.end(), &t) != file.latest.end();
            items << FromSjis(t.version.writtenAt) + U("　%1 行").arg(count) +
                         (t.issuedOn.empty() ? QString() : U("　交付 ") + FromSjis(t.issuedOn)) +
                         (latest ? U("　（最新）") : QString());
        }
        const int chosen =
            msg::AskItem(this, U("保存した版（古い順）です。開く版を選んでください。"), items);
        // Asks about unsaved changes only once a version is chosen, so looking through the history
        // and cancelling costs nothing.
        if (chosen < 0 || !AskToDiscard()) return;
        const TicketRecord& t = file.versions[static_cast<std::size_t>(chosen)];
        ShowTicket(t, t.lines());
        SetModified(false);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

void TicketWindow::AddLine() {
    // With no ticket open, the first line starts an empty one from the client and month fields.
    // SaveTicket and PrintTicket take an empty month to mean that there is no ticket, so the month
    // must be set here.
    if (ticket_.month.empty()) {
        const std::optional<CalMonth> month = Month();
        if (!month) return;
        ticket_.month = FormatYearMonth(*month);
        ticket_.version.client = ToSjis(ComboClient->currentText());
        if (const std::optional<ClientRecord> c = FindClient(clients_, ticket_.version.client))
            ticket_.careLevel = c->careLevel;
    }
    lines_.push_back(TicketLine{});
    SetModified(true);
    Refill();
    // Goes to the planned row of the new line: with 3 lines that is row 4, ready for the service
    // to be typed.
    GridLines->setCurrentCell(static_cast<int>(lines_.size()) * 2 - 2, ColService);
}

void TicketWindow::RemoveSelectedLine() {
    // -1 when no cell is current. Either row of a pair stands for its line: rows 4 and 5 both
    // remove the third one, planned and actual together.
    const int row = GridLines->currentRow();
    if (row < 0 || static_cast<std::size_t>(row / 2) >= lines_.size()) {
        msg::Info(this, U("削除する行を選んでください。"));
        return;
    }
    const std::size_t i = static_cast<std::size_t>(row / 2);
    if (!msg::YesNo(this,
                    U("%1 行目（%2）を削除しますか？").arg(i + 1).arg(FromSjis(lines_[i].service))))
        return;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
    SetModified(true);
    Refill();
}

// Overwrites the actual days of all lines, including those already entered. The day cells of the
// actual rows change, so the grid is filled again.
void TicketWindow::CopyPlannedToActual() {
    for (TicketLine& l : lines_)
        l.actual = l.planned;
    SetModified(true);
    Refill();
}

// The ticket as SaveTicket and PrintTicket use it. Starting from ticket_ keeps what has no field
// on screen, such as the version data, the care level and the date it was made; the fields and
// lines_ then replace the rest.
TicketRecord TicketWindow::Gathered() const {
    TicketRecord t = ticket_;
    t.version.client = ToSjis(ComboClient->currentText());
    t.changedLevel = ToSjis(ComboChangedLevel->currentText());
    t.changedOn = ToSjis(EditChangedOn->text().trimmed());
    t.issuedOn = ToSjis(EditIssued->text().trimmed());
    t.setLines(lines_);
    return t;
}

void TicketWindow::PrintTicket(bool oneOffice) {
    if (ticket_.month.empty()) {
        msg::Info(this,
                  U("印刷する利用票がありません。「計画から作成」か「読込」で開いてください。"));
        return;
    }
    std::string office;
    if (oneOffice) {
        QStringList names;
        std::vector<std::string> numbers;
        // Offers each office once, in the order of the lines: lines of offices A, B, A give A and
        // B. Lines without an office are passed over, and names and numbers stay in step for the
        // index chosen below.
        for (const TicketLine& l : lines_) {
            if (l.office.empty() ||
                std::find(numbers.begin(), numbers.end(), l.office) != numbers.end())
                continue;
            numbers.push_back(l.office);
            QString name = FromSjis(l.office);
            for (const OfficeRecord& o : offices_)
                if (o.officeNo == l.office) name += U("　") + FromSjis(o.name);
            names << name;
        }
        if (numbers.empty()) {
            msg::Info(this, U("事業所のある行がありません。"));
            return;
        }
        const int chosen = msg::AskItem(this, U("提供票を印刷する事業所を選んでください。"), names);
        if (chosen < 0) return;
        office = numbers[static_cast<std::size_t>(chosen)];
    }
    try {
        report::TicketPaper paper;
        // Prints what is on screen, saved or not, with check_ as the last Recheck left it.
        paper.ticket = Gathered();
        paper.lines = lines_;
        paper.check = check_;
        paper.client = FindClient(clients_, paper.ticket.version.client);
        paper.offices = offices_;
        paper.codes = codes_;
        const report::Pages pages = report::MakeTicketReport(paper, office);
        report::Preview(report::PagePointers(pages), this);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

// Appends the ticket as a new version and never rewrites the old one. A ticket that has an id
// names it as the one replaced; one made from the plan has none and keeps the value MakeFromPlan
// gave it.
void TicketWindow::SaveTicket() {
    if (ticket_.month.empty()) {
        msg::Info(this,
                  U("保存する利用票がありません。「計画から作成」か「読込」で開いてください。"));
        return;
    }
    TicketRecord t = Gathered();
    // A ticket read from the file is replaced by the new version.
    if (!t.version.id.empty()) t.version.replaces = t.version.id;
    // The id and time belong to the version that was opened and must not pass into the new one.
    // Clearing deleted makes the saved version a live one even if it was opened from one marked as
    // deleted.
    t.version.id.clear();
    t.version.writtenAt.clear();
    t.version.deleted = false;
    try {
        const std::string notice = AppendVersion(kTicketFileName, t);
        if (!notice.empty()) msg::Info(this, QString::fromUtf8(notice.c_str()));
        // Only after the append has succeeded. If it throws, ticket_ and the mark of unsaved
        // changes stay as they were, and saving can be tried again.
        ticket_ = t;
        SetModified(false);
        msg::Info(this, U("保存しました。"));
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

// Escape calls reject(), which in QDialog hides the window without a close event. Going through
// close() brings the question about unsaved changes here too.
void TicketWindow::reject() {
    close();
}

// Does not call QDialog::closeEvent, since that calls reject() and would lead back to close().
// Ignoring the event keeps the window open with its changes.
void TicketWindow::closeEvent(QCloseEvent* e) {
    if (!AskToDiscard()) {
        e->ignore();
        return;
    }
    SetModified(false);
    e->accept();
}
