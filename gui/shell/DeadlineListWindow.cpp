/*
 * Builds the deadline list window, reads what it shows and hands a double-clicked plan to the plan
 * in hand. ListAll does the reading: it collects the plan files named by the preferences and the
 * assessments, and keeps the results in overview_, visits_ and assessments_. Refill turns these
 * into coloured rows for the DueListModel without touching a file, so the filter and the
 * thresholds call it directly. The rows hold pointers into the kept results, which is why the
 * model has to be cleared before those are replaced. Changed settings go back to the preferences
 * file through SavePrefs.
 */
#include "gui/shell/DeadlineListWindow.h"

#include "core/masters/MasterRecords.h"
#include "core/masters/Prefs.h"
#include "core/plan/DueReminder.h"
#include "core/plan/HistoryCache.h"
#include "core/plan/PlanFile.h"
#include "core/records/MonthRecords.h"
#include "core/text/TextHelpers.h"
#include "gui/sheets/PlanLoad.h"
#include "gui/shell/DueListModel.h"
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
#include <QTableView>
#include <algorithm>
#include <string_view>
#include <unordered_map>

using namespace homeplan;

namespace {

constexpr const char* kOrangeKey = "due.orange";
constexpr const char* kYellowKey = "due.yellow";

// An empty Prefs makes each GetInt below fall back to its default, so a missing or broken file
// does not stop the window from opening. The result is for reading: code that writes the file
// calls ReadPrefsFile instead and reports the failure.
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

// QDate gives 0 for each part of an invalid date. Today() hands over valid dates only, so no zero
// date reaches the day counts.
CalDate ToCal(const QDate& d) {
    return {d.year(), d.month(), d.day()};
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
    // Each keystroke rebuilds the rows from memory. The filter is not a preference, so nothing is
    // saved here.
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
            // Under Qt's default keyboard tracking a typed 45 arrives as 4 and then 45, so both
            // values are saved and drawn in turn.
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
        // The list does not depend on this box, so it is saved without a Refill.
        if (!loadingPrefs_) SavePrefs();
    });

    GridDue = new QTableView(this);
    GridDue->setObjectName(QStringLiteral("GridDue"));
    rows_ = new DueListModel(GridDue);
    GridDue->setModel(rows_);
    GridDue->setGeometry(16, 72, 809, 385);
    GridDue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridDue->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridDue->setSelectionMode(QAbstractItemView::SingleSelection);
    GridDue->verticalHeader()->setVisible(false);
    // Rows of one height: the view never measures a row's contents.
    GridDue->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridDue->verticalHeader()->setDefaultSectionSize(18);
    // In the order of the Column enum; a column added there without a width here would get 0. The
    // twelve widths add up to 1174 pixels, more than the 809 of the grid, so the view scrolls
    // sideways.
    const int widths[ColumnCount] = {100, 64, 124, 84, 52, 84, 80, 52, 164, 100, 90, 180};
    for (int c = 0; c < ColumnCount; ++c)
        GridDue->setColumnWidth(c, widths[c]);
    connect(GridDue, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& at) { loadPlanOfRow(at.row()); });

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

    // setValue emits valueChanged, and SavePrefs writes all five controls at once. Without the
    // flag, a stored monitoring day of 20 would trigger a save while SpinOrange still stands at 0,
    // and the stored orange days would be lost before they are read.
    loadingPrefs_ = true;
    const Prefs p = ReadPrefsQuietly();
    // A stored number outside a spin box's range is clamped by Qt: a day of 40 shows as 31, and
    // the next save writes 31.
    SpinMonitorDay->setValue(p.GetInt(kMonitoringDayKey, kDefaultMonitoringDay));
    SpinAssessmentInterval->setValue(p.GetInt(kAssessmentIntervalKey, kDefaultAssessmentInterval));
    SpinOrange->setValue(p.GetInt(kOrangeKey, 30));
    SpinYellow->setValue(p.GetInt(kYellowKey, 60));
    ChkReminder->setChecked(p.GetInt(kDueReminderKey, 1) != 0);
    loadingPrefs_ = false;

    SetOuterGeometry(this, 120, 100, 849, 548);
}

// The system clock is asked at each call, so a window left open over midnight counts from the new
// day at its next Refill.
QDate DeadlineListWindow::Today() const {
    return today_.isValid() ? today_ : QDate::currentDate();
}

void DeadlineListWindow::SavePrefs() {
    try {
        // Read again before writing, so that keys this window does not handle keep their values.
        // An unreadable file throws here and is reported; starting from an empty Prefs would
        // replace the whole file with these five values.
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
    // Without a remembered file ListedFile keeps its former value.
    if (const std::string last = LastPlanFile(p); !last.empty()) ListedFile = PathFromBytes(last);
    WorkOverview o;
    std::vector<std::string> files;
    try {
        files = DuePlanFiles(p);
        // Has to run before ReadWorkOverview, which would otherwise take the lines of such a batch
        // into the list.
        for (const std::string& f : files) // no line of a batch a kill cut off
            TakeBackCutBatch(f);
        o = ReadWorkOverview(files, true);
    } catch (const std::exception& e) {
        // Nothing has been replaced yet, so the rows of the last successful reading stay on the
        // screen.
        msg::ReportError(this, e);
        return;
    }
    // Trouble with the visits is told, but the deadlines are still listed; RunDueCommand gives up
    // in the same case.
    if (!o.visitsError.empty()) msg::Error(this, QString::fromUtf8(o.visitsError.c_str()));
    std::vector<LastAssessment> assessments;
    try {
        assessments = ReadLastAssessments(kAssessmentFileName);
    } catch (const std::exception& e) {
        // The list goes on with no assessments, and the clients' assessment cells then read なし.
        msg::ReportError(this, e);
    }
    // The rows point into what was read before: gone before it goes.
    rows_->Clear();
    overview_ = std::move(o.due);
    visits_ = std::move(o.visits);
    assessments_ = std::move(assessments);
    QStringList names;
    for (const std::string& f : files)
        names << QDir::toNativeSeparators(PathFromBytes(f));
    const std::size_t folders = DueAddedFolders(p).size();
    // With 2 added folders and 5 files the caption reads 作業フォルダほか 2 フォルダの計画データ 5 ファイル; without
    // added folders the first placeholder becomes empty. The folder count is that of the
    // preferences, whether or not a folder holds plans.
    SetCaption(LabelFile, U("作業フォルダ%1の計画データ %2 ファイル")
                              .arg(folders ? U("ほか %1 フォルダ").arg(folders) : QString())
                              .arg(files.size()));
    LabelFile->setToolTip(names.join(QLatin1Char('\n')));
    Refill();
    QStringList problems;
    // Both reports come after Refill, so the readable plans are already in the list when the
    // messages appear.
    for (const auto& [file, lines] : overview_->badLinesOf)
        problems << QDir::toNativeSeparators(PathFromBytes(file)) + U("：") + LineList(lines);
    if (!problems.isEmpty())
        msg::Error(this, U("次の行は計画データとして読めないため、一覧に入れていません：\n") +
                             problems.join(QLatin1Char('\n')));
    QStringList unreadable;
    for (const auto& [file, why] : overview_->unreadable)
        unreadable << QString::fromUtf8(why.c_str());
    if (!unreadable.isEmpty())
        msg::Error(this,
                   U("次のファイルを読めませんでした：\n") + unreadable.join(QLatin1Char('\n')));
}

// An empty answer means the dialog was cancelled. When the preferences cannot be read or written,
// the error is reported and the list is not read again.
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
        history::SharedListing(FileBytes(path)); // refused when it holds no plan
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
        return;
    }
    // ListAll takes its files from the preferences, so the path has to be remembered first. The
    // check above keeps a file that was refused from becoming the last used one.
    RememberPlanFile(FileBytes(path));
    ListAll();
}

// Works before the first ListAll too: overview_ starts as an empty overview, not as null, and
// gives no rows.
void DeadlineListWindow::Refill() {
    const CalDate today = ToCal(Today());
    const int orange = SpinOrange->value(), yellow = SpinYellow->value();
    const QString filter = EditFilter->text().trimmed();
    const int assessmentInterval = SpinAssessmentInterval->value();
    std::vector<ClientMonitoring> monitoring;
    // Without a support record the vector stays empty, the index test in the loop fails for each
    // client, and the visit cells stay blank.
    if (visits_)
        monitoring = MonitoringOverview(*overview_, *visits_, today, SpinMonitorDay->value());
    // Each client's last assessment by name (the first one read of a name).
    std::unordered_map<std::string_view, const LastAssessment*> assessedOf;
    // The keys are views of the names inside assessments_, so the map is good only while that
    // vector is unchanged; it ends with this call. emplace leaves an entry alone when the name is
    // already there.
    for (const LastAssessment& a : assessments_)
        assessedOf.emplace(a.client, &a);
    std::vector<DueListModel::Row> rows;
    // ci counts the clients the filter skips as well, because monitoring is matched to the clients
    // by position. Counting shown rows instead would give clients the visits of others.
    for (std::size_t ci = 0; ci < overview_->clients.size(); ++ci) {
        const ClientDue& c = overview_->clients[ci];
        if (!filter.isEmpty() && !FromSjis(c.name).contains(filter, Qt::CaseInsensitive)) continue;
        DueListModel::Row row;
        row.client = &c;
        if (std::optional<CalDate> n = c.nearest()) {
            const long left = DaysBetween(today, *n);
            // The first test that holds wins. With 30 and 60 days, -1 is red, 0 (ending today) to
            // 30 orange, 31 to 60 yellow, and 61 has no colour. If the yellow days are not above
            // the orange ones, yellow does not appear. A client without a nearest date keeps the
            // invalid colour, which the model draws as no background.
            row.colour = left < 0         ? kExpiredColor
                         : left <= orange ? kOrangeColor
                         : left <= yellow ? kYellowColor
                                          : QColor();
        }
        // The monthly visit: its own cells and colours.
        if (ci < monitoring.size()) {
            const MonitoringStatus& m = monitoring[ci].status;
            row.monitoring = m;
            using S = MonitoringState;
            // The other states, a visit already made among them, stay uncoloured.
            row.visitColour = m.state == S::Missed ? kExpiredColor
                              : m.state == S::Late ? kOrangeColor
                                                   : QColor();
        }
        // The last assessment, flagged when the plan is made without a
        // fitting one.
        const auto last = assessedOf.find(c.name);
        // Points into assessments_, as row.client points into overview_; ListAll clears the model
        // before it replaces either. A null means no assessment under this name.
        row.assessed = last == assessedOf.end() ? nullptr : last->second;
        row.check =
            CheckPlanAgainstAssessment(c.planDate, c.level, row.assessed, assessmentInterval);
        rows.push_back(std::move(row));
    }
    // The day and the interval go along so that the day counts and the "か月超" text made later in
    // the model match the colours and checks worked out here.
    rows_->SetRows(std::move(rows), today, assessmentInterval);
}

void DeadlineListWindow::loadPlanOfRow(int row) {
    // The name cell carries the data that identifies the plan, whichever column was
    // double-clicked. index() gives an invalid index for a row that does not exist.
    const QModelIndex item = rows_->index(row, ColName);
    if (!item.isValid()) return;
    if (plan_.modified() &&
        !msg::YesNo(
            this, U("保存していない計画の変更があります。読み込むと失われます。読み込みますか？")))
        return;
    // The entry and the file name come from the model, not from a fresh reading of the plan file;
    // LoadListedPlan gets both to find the plan.
    const PlanListEntry entry = listed::Entry(item);
    try {
        // With any result but Loaded the window stays open, so another row can be tried.
        if (LoadListedPlan(this, plan_, StdBytes(item.data(kFileRole)), entry) !=
            ListedLoad::Loaded)
            return;
        hide();
    } catch (const std::exception& e) {
        // Nothing was loaded; the list stays open.
        msg::ReportError(this, e);
    }
}
