#include "gui/shell/DeadlineListWindow.h"

#include "core/Globals.h"
#include "core/MasterRecords.h"
#include "core/PlanFile.h"
#include "core/Prefs.h"
#include "gui/sheets/PlanLoad.h"
#include "gui/shell/MainWindow.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

using namespace homeplan;

namespace {

constexpr const char* kFileKey = kDuePlanFileKey;
constexpr const char* kOrangeKey = "due.orange";
constexpr const char* kYellowKey = "due.yellow";
constexpr const char* kReminderKey = "due.reminder";
constexpr int kReminderDays = 7;

Prefs ReadPrefsQuietly() {
    try {
        return ReadPrefsFile();
    } catch (const std::exception&) {
        return Prefs();
    }
}

std::string FileBytes(const QString& path) {
    return PathBytes(path);
}

QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string StdBytes(const QVariant& v) {
    QByteArray b = v.toByteArray();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

CalDate ToCal(const QDate& d) {
    return {d.year(), d.month(), d.day()};
}

QString DateText(const CalDate& d) {
    return QString::fromStdString(FormatShortDate(d));
}

} // namespace

// ---- remembered choices ---------------------------------------------------

QString DueReminderText(const QDate& today) {
    const Prefs p = ReadPrefsQuietly();
    const std::string file = p.Get(kFileKey);
    if (file.empty() || p.GetInt(kReminderKey, 1) == 0) return QString();
    DueOverview o;
    try {
        o = BuildDueOverview(file, ReadMasterCertDates(kClientFileName));
    } catch (const std::exception&) {
        return QString();
    }
    int past = 0, soon = 0;
    for (const DueLine& l : DueLines(o, ToCal(today), kReminderDays))
        ++(l.daysLeft < 0 ? past : soon);
    if (past == 0 && soon == 0) return QString();
    return U("期限切れ %1 件・%2 日以内 %3 件の期限があります（管理 → 期限一覧）")
        .arg(past)
        .arg(kReminderDays)
        .arg(soon);
}

// ---- the window -------------------------------------------------------------

DeadlineListWindow::DeadlineListWindow() {
    setObjectName(QStringLiteral("F_DueList"));
    setWindowTitle(U("期限一覧"));
    setFont(GothicFont(12));

    MakeLabel(this, QStringLiteral("Label1"), 16, 14, U("ファイル："), GothicFont(12));
    LabelFile =
        MakeLabel(this, QStringLiteral("LabelFile"), 80, 14, QString(), GothicFont(12), 640, 14);
    BtnFile = MakeButton(this, QStringLiteral("BtnFile"), 736, 8, 89, 25, U("ファイル選択"));
    connect(BtnFile, &QPushButton::clicked, this, [this] { BtnFileClick(); });

    MakeLabel(this, QStringLiteral("Label2"), 16, 46, U("利用者名で絞込："), GothicFont(12));
    EditFilter = MakeEdit(this, QStringLiteral("EditFilter"), 120, 42, 137, 21, GothicFont(12));
    connect(EditFilter, &QLineEdit::textChanged, this, [this] { Refill(); });

    struct Spin {
        QSpinBox** slot;
        const char* name;
        const char* caption;
        int x;
    };
    const Spin spins[] = {
        {&SpinOrange, "SpinOrange", "橙：残り日数", 272},
        {&SpinYellow, "SpinYellow", "黄：残り日数", 448},
    };
    for (const Spin& s : spins) {
        MakeLabel(this, QString::fromLatin1(s.name) + QStringLiteral("Label"), s.x, 46,
                  U(s.caption), GothicFont(12));
        auto* spin = new QSpinBox(this);
        spin->setObjectName(QString::fromLatin1(s.name));
        spin->setRange(0, 3650);
        spin->setSuffix(U(" 日以内"));
        spin->setGeometry(s.x + 76, 42, 89, 21);
        connect(spin, &QSpinBox::valueChanged, this, [this] {
            if (loadingPrefs_) return;
            SavePrefs();
            Refill();
        });
        *s.slot = spin;
    }
    ChkReminder = new QCheckBox(U("起動時に知らせる"), this);
    ChkReminder->setObjectName(QStringLiteral("ChkReminder"));
    ChkReminder->setGeometry(632, 42, 137, 21);
    connect(ChkReminder, &QCheckBox::toggled, this, [this] {
        if (!loadingPrefs_) SavePrefs();
    });

    GridDue = new QTableWidget(0, ColumnCount, this);
    GridDue->setObjectName(QStringLiteral("GridDue"));
    GridDue->setGeometry(16, 72, 809, 385);
    GridDue->setHorizontalHeaderLabels({U("利用者名"), U("介護度"), U("作成日"), U("認定有効期限"),
                                        U("残日数"), U("期間の期限"), U("期間"), U("残日数"),
                                        U("日付として読めない期間")});
    GridDue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridDue->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridDue->setSelectionMode(QAbstractItemView::SingleSelection);
    GridDue->verticalHeader()->setVisible(false);
    GridDue->verticalHeader()->setDefaultSectionSize(18);
    const int widths[ColumnCount] = {100, 64, 124, 84, 52, 84, 80, 52, 164};
    for (int c = 0; c < ColumnCount; ++c)
        GridDue->setColumnWidth(c, widths[c]);
    connect(GridDue, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { GridDueDblClick(row); });

    LabelHint =
        MakeLabel(this, QStringLiteral("LabelHint"), 16, 464,
                  U("ダブルクリックでその利用者の最新の計画を読み込みます"), GothicFont(12));

    loadingPrefs_ = true;
    const Prefs p = ReadPrefsQuietly();
    SpinOrange->setValue(p.GetInt(kOrangeKey, 30));
    SpinYellow->setValue(p.GetInt(kYellowKey, 60));
    ChkReminder->setChecked(p.GetInt(kReminderKey, 1) != 0);
    loadingPrefs_ = false;

    SetOuterGeometry(this, 120, 100, 849, 520);
}

QDate DeadlineListWindow::Today() const {
    return today_.isValid() ? today_ : QDate::currentDate();
}

void DeadlineListWindow::SavePrefs() {
    try {
        Prefs p = ReadPrefsFile();
        p.SetInt(kOrangeKey, SpinOrange->value());
        p.SetInt(kYellowKey, SpinYellow->value());
        p.SetInt(kReminderKey, ChkReminder->isChecked() ? 1 : 0);
        WritePrefsFile(p);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

void DeadlineListWindow::Open() {
    ShowModeless(this);
    // The last used file, read afresh: plans may have been saved since.
    const QString last = PathFromBytes(ReadPrefsQuietly().Get(kFileKey));
    if (!last.isEmpty() && QFile::exists(last)) ListFile(last);
}

void DeadlineListWindow::BtnFileClick() {
    const QString path =
        msg::AskOpenFile(this, U("CSVファイル (*.csv);;TXTファイル (*.txt);;すべて (*)"));
    if (path.isEmpty()) return;
    ListFile(path);
}

void DeadlineListWindow::ListFile(const QString& path) {
    DueOverview o;
    try {
        o = BuildDueOverview(FileBytes(path), ReadMasterCertDates(kClientFileName));
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
        return;
    }
    overview_ = std::move(o);
    ListedFile = path;
    SetCaption(LabelFile, path);
    RememberPlanFile(FileBytes(path));
    Refill();
    if (!overview_.badLines.empty())
        msg::Error(this, U("次の行は計画データとして読めないため、一覧に入れていません：\n") +
                             LineList(overview_.badLines));
}

void DeadlineListWindow::Refill() {
    const CalDate today = ToCal(Today());
    const int orange = SpinOrange->value(), yellow = SpinYellow->value();
    const QString filter = EditFilter->text().trimmed();
    GridDue->setUpdatesEnabled(false);
    GridDue->clearContents();
    GridDue->setRowCount(0);
    for (const ClientDue& c : overview_.clients) {
        const QString name = FromSjis(c.name);
        if (!filter.isEmpty() && !name.contains(filter, Qt::CaseInsensitive)) continue;
        const int row = GridDue->rowCount();
        GridDue->insertRow(row);
        auto put = [&](int col, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            if (col == ColCertDays || col == ColPeriodDays)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GridDue->setItem(row, col, item);
            return item;
        };
        QTableWidgetItem* first = put(ColName, name);
        first->setData(kLineRole, QVariant::fromValue<qlonglong>(c.line));
        first->setData(kOffsetRole, QVariant::fromValue<qulonglong>(c.offset));
        first->setData(kNameRole, Bytes(c.name));
        first->setData(kDateRole, Bytes(c.planDateText));
        put(ColLevel, FromSjis(c.level));
        put(ColPlanDate, FromSjis(c.planDateText));
        if (c.certification.end) {
            put(ColCertEnd, DateText(*c.certification.end));
            put(ColCertDays, QString::number(DaysBetween(today, *c.certification.end)));
        } else {
            put(ColCertEnd, FromSjis(c.certification.text)); // shown as written
            put(ColCertDays, QString());
        }
        if (const DueItem* p = c.nearestPeriod()) {
            put(ColPeriodEnd, DateText(*p->end));
            put(ColPeriodKind, FromSjis(p->label()));
            put(ColPeriodDays, QString::number(DaysBetween(today, *p->end)));
        } else {
            for (int col : {ColPeriodEnd, ColPeriodKind, ColPeriodDays})
                put(col, QString());
        }
        QStringList unknown;
        for (const DueItem& p : c.periods)
            if (!p.end) unknown << FromSjis(p.label()) + U("「") + FromSjis(p.text) + U("」");
        put(ColUnknown, unknown.join(U("、")));

        QColor colour;
        if (std::optional<CalDate> n = c.nearest()) {
            const long left = DaysBetween(today, *n);
            colour = left < 0         ? kExpiredColor
                     : left <= orange ? kOrangeColor
                     : left <= yellow ? kYellowColor
                                      : QColor();
        }
        if (colour.isValid())
            for (int col = 0; col < ColumnCount; ++col)
                GridDue->item(row, col)->setBackground(colour);
    }
    GridDue->setUpdatesEnabled(true);
}

void DeadlineListWindow::GridDueDblClick(int row) {
    QTableWidgetItem* item = GridDue->item(row, ColName);
    if (!item) return;
    if (PlanModified &&
        !msg::YesNo(
            this, U("保存していない計画の変更があります。読み込むと失われます。読み込みますか？")))
        return;
    PlanListEntry entry;
    entry.name = StdBytes(item->data(kNameRole));
    entry.date = StdBytes(item->data(kDateRole));
    entry.line = static_cast<long>(item->data(kLineRole).toLongLong());
    entry.offset = item->data(kOffsetRole).toULongLong();
    try {
        if (LoadListedPlan(this, FileBytes(ListedFile), entry) != ListedLoad::Loaded) return;
        hide();
    } catch (const std::exception& e) {
        // Nothing was loaded; the list stays open.
        msg::ReportError(this, e);
    }
}
