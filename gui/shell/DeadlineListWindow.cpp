#include "gui/shell/DeadlineListWindow.h"

#include "core/DueReminder.h"
#include "core/HistoryCache.h"
#include "core/MasterRecords.h"
#include "core/MonthRecords.h"
#include "core/PlanFile.h"
#include "core/Prefs.h"
#include "core/TextHelpers.h"
#include "gui/sheets/PlanLoad.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"
#include "gui/widgets/PlanFileDialog.h"

#include <QCheckBox>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>

using namespace homeplan;

namespace {

constexpr const char* kOrangeKey = "due.orange";
constexpr const char* kYellowKey = "due.yellow";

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

CalDate ToCal(const QDate& d) {
    return {d.year(), d.month(), d.day()};
}

// A deadline in the era form of the plans ("令和8年1月10日"); the western
// date goes into the tooltip.
QString DateText(const CalDate& d) {
    try {
        return FromSjis(FormatEraDate(d));
    } catch (const std::exception&) {
        return QString::fromStdString(FormatShortDate(d)); // before the first era
    }
}

} // namespace

// ---- the window -------------------------------------------------------------

DeadlineListWindow::DeadlineListWindow(PlanInHand& plan) : plan_(plan) {
    setObjectName(QStringLiteral("F_DueList"));
    setWindowTitle(U("期限一覧"));
    setFont(GothicFont(12));

    MakeLabel(this, QStringLiteral("Label1"), 16, 14, U("ファイル："), GothicFont(12));
    LabelFile =
        MakeLabel(this, QStringLiteral("LabelFile"), 80, 14, QString(), GothicFont(12), 552, 14);
    BtnFile = MakeButton(this, QStringLiteral("BtnFile"), 640, 8, 89, 25, U("ファイル選択"));
    connect(BtnFile, &QPushButton::clicked, this, [this] { chooseFile(); });
    BtnFolder = MakeButton(this, QStringLiteral("BtnFolder"), 736, 8, 89, 25, U("フォルダ追加"));
    connect(BtnFolder, &QPushButton::clicked, this, [this] { addFolder(); });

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
                                        U("日付として読めない期間"), U("最終モニタリング"),
                                        U("今月の訪問"), U("アセスメント")});
    GridDue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridDue->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridDue->setSelectionMode(QAbstractItemView::SingleSelection);
    GridDue->verticalHeader()->setVisible(false);
    GridDue->verticalHeader()->setDefaultSectionSize(18);
    const int widths[ColumnCount] = {100, 64, 124, 84, 52, 84, 80, 52, 164, 100, 90, 180};
    for (int c = 0; c < ColumnCount; ++c)
        GridDue->setColumnWidth(c, widths[c]);
    connect(GridDue, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { loadPlanOfRow(row); });

    LabelHint =
        MakeLabel(this, QStringLiteral("LabelHint"), 16, 464,
                  U("ダブルクリックでその利用者の最新の計画を読み込みます"), GothicFont(12));

    MakeLabel(this, QStringLiteral("SpinMonitorDayLabel"), 480, 464, U("モニタリング：毎月"),
              GothicFont(12));
    SpinMonitorDay = new QSpinBox(this);
    SpinMonitorDay->setObjectName(QStringLiteral("SpinMonitorDay"));
    SpinMonitorDay->setRange(1, 31);
    SpinMonitorDay->setSuffix(U(" 日を過ぎたら橙"));
    SpinMonitorDay->setGeometry(600, 460, 137, 21);
    connect(SpinMonitorDay, &QSpinBox::valueChanged, this, [this] {
        if (loadingPrefs_) return;
        SavePrefs();
        Refill();
    });

    MakeLabel(this, QStringLiteral("SpinAssessmentIntervalLabel"), 480, 492,
              U("アセスメントの間隔："), GothicFont(12));
    SpinAssessmentInterval = new QSpinBox(this);
    SpinAssessmentInterval->setObjectName(QStringLiteral("SpinAssessmentInterval"));
    SpinAssessmentInterval->setRange(1, 60);
    SpinAssessmentInterval->setSuffix(U(" か月を超えたら赤"));
    SpinAssessmentInterval->setGeometry(600, 488, 137, 21);
    connect(SpinAssessmentInterval, &QSpinBox::valueChanged, this, [this] {
        if (loadingPrefs_) return;
        SavePrefs();
        Refill();
    });

    loadingPrefs_ = true;
    const Prefs p = ReadPrefsQuietly();
    SpinMonitorDay->setValue(p.GetInt(kMonitoringDayKey, kDefaultMonitoringDay));
    SpinAssessmentInterval->setValue(p.GetInt(kAssessmentIntervalKey, kDefaultAssessmentInterval));
    SpinOrange->setValue(p.GetInt(kOrangeKey, 30));
    SpinYellow->setValue(p.GetInt(kYellowKey, 60));
    ChkReminder->setChecked(p.GetInt(kDueReminderKey, 1) != 0);
    loadingPrefs_ = false;

    SetOuterGeometry(this, 120, 100, 849, 548);
}

QDate DeadlineListWindow::Today() const {
    return today_.isValid() ? today_ : QDate::currentDate();
}

void DeadlineListWindow::SavePrefs() {
    try {
        Prefs p = ReadPrefsFile();
        p.SetInt(kOrangeKey, SpinOrange->value());
        p.SetInt(kYellowKey, SpinYellow->value());
        p.SetInt(kDueReminderKey, ChkReminder->isChecked() ? 1 : 0);
        p.SetInt(kMonitoringDayKey, SpinMonitorDay->value());
        p.SetInt(kAssessmentIntervalKey, SpinAssessmentInterval->value());
        WritePrefsFile(p);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

void DeadlineListWindow::Open() {
    ShowModeless(this);
    // Read afresh: plans may have been saved since.
    ListAll();
}

void DeadlineListWindow::ListAll() {
    const Prefs p = ReadPrefsQuietly();
    if (const std::string last = LastPlanFile(p); !last.empty()) ListedFile = PathFromBytes(last);
    WorkOverview o;
    std::vector<std::string> files;
    try {
        files = DuePlanFiles(p);
        o = ReadWorkOverview(files, true);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
        return;
    }
    overview_ = std::move(o.due);
    visits_ = std::move(o.visits);
    if (!o.visitsError.empty()) msg::Error(this, QString::fromUtf8(o.visitsError.c_str()));
    try {
        assessments_ = ReadLastAssessments(kAssessmentFileName);
    } catch (const std::exception& e) {
        assessments_.clear();
        msg::ReportError(this, e);
    }
    QStringList names;
    for (const std::string& f : files)
        names << QDir::toNativeSeparators(PathFromBytes(f));
    const std::size_t folders = DueAddedFolders(p).size();
    SetCaption(LabelFile, U("作業フォルダ%1の計画データ %2 ファイル")
                              .arg(folders ? U("ほか %1 フォルダ").arg(folders) : QString())
                              .arg(files.size()));
    LabelFile->setToolTip(names.join(QLatin1Char('\n')));
    Refill();
    QStringList problems;
    for (const auto& [file, lines] : overview_.badLinesOf)
        problems << QDir::toNativeSeparators(PathFromBytes(file)) + U("：") + LineList(lines);
    if (!problems.isEmpty())
        msg::Error(this, U("次の行は計画データとして読めないため、一覧に入れていません：\n") +
                             problems.join(QLatin1Char('\n')));
    QStringList unreadable;
    for (const auto& [file, why] : overview_.unreadable)
        unreadable << QString::fromUtf8(why.c_str());
    if (!unreadable.isEmpty())
        msg::Error(this,
                   U("次のファイルを読めませんでした：\n") + unreadable.join(QLatin1Char('\n')));
}

void DeadlineListWindow::addFolder() {
    const QString folder = msg::AskFolder(this, QDir::currentPath());
    if (folder.isEmpty()) return;
    try {
        Prefs p = ReadPrefsFile();
        AddDueFolder(p, FileBytes(folder));
        WritePrefsFile(p);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
        return;
    }
    ListAll();
}

void DeadlineListWindow::chooseFile() {
    const QString path = AskPlanFileToOpen(this);
    if (path.isEmpty()) return;
    ListFile(path);
}

void DeadlineListWindow::ListFile(const QString& path) {
    // A file picked here joins the list wherever it is, as the last used.
    try {
        history::Listing(FileBytes(path)); // refused when it holds no plan
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
        return;
    }
    RememberPlanFile(FileBytes(path));
    ListAll();
}

void DeadlineListWindow::Refill() {
    const CalDate today = ToCal(Today());
    const int orange = SpinOrange->value(), yellow = SpinYellow->value();
    const QString filter = EditFilter->text().trimmed();
    GridDue->setUpdatesEnabled(false);
    GridDue->clearContents();
    GridDue->setRowCount(0);
    const int assessmentInterval = SpinAssessmentInterval->value();
    std::vector<ClientMonitoring> monitoring;
    if (visits_)
        monitoring = MonitoringOverview(overview_, *visits_, today, SpinMonitorDay->value());
    // The rows the filter keeps, made at once (one insertion a row costs
    // what the rows before it cost).
    std::vector<std::size_t> kept;
    for (std::size_t ci = 0; ci < overview_.clients.size(); ++ci)
        if (filter.isEmpty() ||
            FromSjis(overview_.clients[ci].name).contains(filter, Qt::CaseInsensitive))
            kept.push_back(ci);
    GridDue->setRowCount(static_cast<int>(kept.size()));
    for (int row = 0; row < static_cast<int>(kept.size()); ++row) {
        const std::size_t ci = kept[static_cast<std::size_t>(row)];
        const ClientDue& c = overview_.clients[ci];
        const QString name = FromSjis(c.name);
        auto put = [&](int col, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            if (col == ColCertDays || col == ColPeriodDays)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GridDue->setItem(row, col, item);
            return item;
        };
        QTableWidgetItem* first = put(ColName, name);
        PlanListEntry listedPlan;
        listedPlan.line = c.line;
        listedPlan.offset = c.offset;
        listedPlan.name = c.name;
        listedPlan.date = c.planDateText;
        listed::Put(*first, listedPlan);
        first->setData(kFileRole, QBytes(c.file));
        put(ColLevel, FromSjis(c.level));
        put(ColPlanDate, FromSjis(c.planDateText));
        auto putDate = [&](int col, const CalDate& d) {
            put(col, DateText(d))->setToolTip(QString::fromStdString(FormatShortDate(d)));
        };
        if (c.certification.end) {
            putDate(ColCertEnd, *c.certification.end);
            put(ColCertDays, QString::number(DaysBetween(today, *c.certification.end)));
        } else {
            put(ColCertEnd, FromSjis(c.certification.text)); // shown as written
            put(ColCertDays, QString());
        }
        if (const DueItem* p = c.nearestPeriod()) {
            putDate(ColPeriodEnd, *p->end);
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
        // The monthly visit: its own cells and colours.
        QColor visitColour;
        if (ci < monitoring.size()) {
            const MonitoringStatus& m = monitoring[ci].status;
            if (m.lastVisit)
                putDate(ColMonitorLast, *m.lastVisit);
            else
                put(ColMonitorLast, U("なし"));
            using S = MonitoringState;
            const QString month = QString::fromStdString(FormatCalMonth(m.month));
            put(ColMonitorMonth, m.state == S::Done        ? U("済")
                                 : m.state == S::Missed    ? month + U(" 訪問なし")
                                 : m.state == S::PlanMonth ? U("計画作成月")
                                 : m.state == S::Ended     ? U("認定期間外")
                                                           : U("未"));
            visitColour = m.state == S::Missed ? kExpiredColor
                          : m.state == S::Late ? kOrangeColor
                                               : QColor();
        } else {
            put(ColMonitorLast, QString());
            put(ColMonitorMonth, QString());
        }
        if (colour.isValid())
            for (int col = 0; col < ColMonitorLast; ++col)
                GridDue->item(row, col)->setBackground(colour);
        if (visitColour.isValid())
            for (int col : {ColMonitorLast, ColMonitorMonth})
                GridDue->item(row, col)->setBackground(visitColour);
        // The last assessment, flagged when the plan is made without a
        // fitting one.
        const auto last = std::find_if(assessments_.begin(), assessments_.end(),
                                       [&](const LastAssessment& a) { return a.client == c.name; });
        const LastAssessment* assessed = last == assessments_.end() ? nullptr : &*last;
        const PlanAssessmentCheck check =
            CheckPlanAgainstAssessment(c.planDate, c.level, assessed, assessmentInterval);
        QString text = U("なし");
        if (assessed) try {
                text = DateText(ParseShortDate(assessed->date));
            } catch (const CoreError&) {
                text = FromSjis(assessed->date);
            }
        if (check.tooOld) text += U("（%1か月超）").arg(assessmentInterval);
        if (check.levelChanged) text += U("（介護度変更）");
        QTableWidgetItem* cell = put(ColAssessment, text);
        if (check.flagged()) cell->setBackground(kExpiredColor);
    }
    GridDue->setUpdatesEnabled(true);
}

void DeadlineListWindow::loadPlanOfRow(int row) {
    QTableWidgetItem* item = GridDue->item(row, ColName);
    if (!item) return;
    if (plan_.modified() &&
        !msg::YesNo(
            this, U("保存していない計画の変更があります。読み込むと失われます。読み込みますか？")))
        return;
    const PlanListEntry entry = listed::Entry(*item);
    try {
        if (LoadListedPlan(this, plan_, StdBytes(item->data(kFileRole)), entry) !=
            ListedLoad::Loaded)
            return;
        hide();
    } catch (const std::exception& e) {
        // Nothing was loaded; the list stays open.
        msg::ReportError(this, e);
    }
}
