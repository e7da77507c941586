/*
 * Dialog that checks the plan in hand and writes its exchange files, plus a function that
 * completes interrupted exports. Prepare fills the window and writeFiles exports; both get a fresh
 * Source through Load, so what changed on disk between them is seen. Each office row carries its
 * index in Source::offices, which links the ticks to ExportPlan. ProblemList is shared:
 * ShowFindings clears it and ShowResults adds on top, so they must run in that order. The folder
 * travels between sessions through one key of the preferences.
 */
#include "gui/shell/ExportWindow.h"

#include "core/masters/Prefs.h"
#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"
#include "gui/sheets/PlanSave.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <filesystem>

using namespace homeplan;
using namespace homeplan::exchange;

namespace {
// Prepare, writeFiles and RecoverExportFolder all use this key. Renaming it would lose the folder
// users have already stored.
constexpr const char* kFolderKey = "export.folder";

// The finding's own texts are UTF-8 but its value is Shift_JIS, so the two are decoded
// differently. An empty value gets no brackets.
QString Describe(const Finding& f) {
    QString text = QStringLiteral("[%1] %2: %3")
                       .arg(QString::fromUtf8(f.sheet), QString::fromUtf8(f.field),
                            QString::fromUtf8(f.message));
    if (!f.value.empty()) text += U("「") + FromSjis(f.value) + U("」");
    return text;
}
} // namespace

// Only the reference is kept: the plan must outlive the window, and Load sees edits made after
// construction. The constructor just lays out the controls; the client and the lists stay empty
// until Prepare runs.
ExportWindow::ExportWindow(const PlanInHand& plan) : plan_(plan) {
    setObjectName(QStringLiteral("F_Renkei"));
    setWindowTitle(U("連携CSV出力"));
    setFont(GothicFont(12));
    SetOuterGeometry(this, 200, 100, 640, 560);

    MakeLabel(this, QStringLiteral("Label1"), 8, 12, U("利用者"), font());
    LabelClient =
        MakeLabel(this, QStringLiteral("LabelClient"), 96, 12, QString(), font(), 300, 16);
    MakeLabel(this, QStringLiteral("Label2"), 8, 40, U("送付先の事業所"), font());
    OfficeList = new QListWidget(this);
    OfficeList->setObjectName(QStringLiteral("OfficeList"));
    OfficeList->setGeometry(8, 58, 609, 150);
    MakeLabel(this, QStringLiteral("Label3"), 8, 220, U("出力先フォルダ"), font());
    EditFolder = MakeEdit(this, QStringLiteral("EditFolder"), 112, 216, 425, 20, font());
    BtnFolder = MakeButton(this, QStringLiteral("BtnFolder"), 544, 214, 73, 25, U("参照"));
    MakeLabel(this, QStringLiteral("Label4"), 8, 248, U("確認結果"), font());
    ProblemList = new QListWidget(this);
    ProblemList->setObjectName(QStringLiteral("ProblemList"));
    ProblemList->setFont(FileNameFont(12)); // the names of the files written
    ProblemList->setGeometry(8, 266, 609, 200);
    BtnCheck = MakeButton(this, QStringLiteral("BtnCheck"), 8, 480, 97, 25, U("再確認"));
    BtnOutput = MakeButton(this, QStringLiteral("BtnOutput"), 440, 480, 81, 25, U("出力"));
    BtnClose = MakeButton(this, QStringLiteral("BtnClose"), 528, 480, 89, 25, U("閉じる"));
    connect(BtnCheck, &QPushButton::clicked, this, &ExportWindow::Prepare);
    connect(BtnOutput, &QPushButton::clicked, this, &ExportWindow::writeFiles);
    connect(BtnFolder, &QPushButton::clicked, this, &ExportWindow::pickFolder);
    // Closing only hides the dialog, so the folder text is still there when it is shown again.
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::hide);
}

// src is assigned only on the way to returning true. Each failure has already been shown to the
// user when false comes back, as a message box for an exception or as rows in the list for text
// that cannot be stored.
bool ExportWindow::Load(Source& src) {
    QString unreadable;
    PlanRecord plan;
    try {
        unreadable = UnstorableProblems(plan_);
        plan = plan_.record();
        // Both steps are skipped when there is unstorable text, so the user gets the full list of
        // those places instead of an exception from a later step.
        if (unreadable.isEmpty()) CheckPlanRecord(plan);
        if (unreadable.isEmpty()) src = LoadSource(plan);
    } catch (const std::exception& e) {
        ProblemList->clear();
        msg::ReportError(this, e);
        return false;
    }
    if (!unreadable.isEmpty()) {
        ProblemList->clear();
        // One row per line of the text; blank lines give no row.
        ProblemList->addItems(unreadable.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        return false;
    }
    return true;
}

// The rows come in order of urgency, problems, checks, notes, which is not the order of the
// parameters.
void ExportWindow::ShowFindings(const std::vector<Finding>& problems,
                                const std::vector<Finding>& notes,
                                const std::vector<Finding>& checks) {
    ProblemList->clear();
    for (const Finding& f : problems)
        ProblemList->addItem(U("要修正 ") + Describe(f));
    for (const Finding& f : checks)
        ProblemList->addItem(U("要確認 ") + Describe(f));
    for (const Finding& f : notes)
        ProblemList->addItem(U("参考 ") + Describe(f));
    // Checks and notes do not block the export, so this line appears at the top even when they
    // follow it.
    if (problems.empty()) ProblemList->insertItem(0, U("出力できます。"));
}

void ExportWindow::Prepare() {
    // Looked up only while the field is empty, so a folder the user typed or picked survives a new
    // check.
    if (EditFolder->text().isEmpty()) {
        try {
            EditFolder->setText(FromSjis(ReadPrefsFile().Get(kFolderKey)));
        } catch (const std::exception& e) {
            // Unreadable preferences do not stop the window: the current folder is used instead.
            msg::ReportError(this, e);
        }
        if (EditFolder->text().isEmpty()) EditFolder->setText(QDir::currentPath());
    }
    // Emptied before Load, so that a failed load leaves no client or offices of an earlier reading
    // on screen.
    OfficeList->clear();
    LabelClient->clear();
    Source src;
    if (!Load(src)) return;
    LabelClient->setText(FromSjis(src.plan.clientName()));
    // Runs parallel to src.offices: named[i] tells whether the plan names office i.
    const std::vector<bool> named = OfficesOfPlan(src.plan, src.offices);
    for (std::size_t i = 0; i < src.offices.size(); ++i) {
        const OfficeRecord& o = src.offices[i];
        // Giving the list as parent both appends the item and hands over its ownership.
        auto* item =
            new QListWidgetItem(FromSjis(o.name) + QStringLiteral("  ") + FromSjis(o.officeNo) +
                                    QStringLiteral("  ") + FromSjis(o.kind),
                                OfficeList);
        // Without the selectable flag a row can be ticked but not highlighted, so the tick is the
        // only choice shown.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(named[i] ? Qt::Checked : Qt::Unchecked);
        // writeFiles reads this index back as the receiver.
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    // BuildTables gets the source alone, so the findings listed here do not depend on which
    // offices are ticked.
    const Built built = BuildTables(src);
    ShowFindings(built.problems, built.notes, built.checks);
}

void ExportWindow::pickFolder() {
    const QString folder = msg::AskFolder(this, EditFolder->text());
    // An empty answer leaves the present folder alone.
    if (!folder.isEmpty()) EditFolder->setText(folder);
}

void ExportWindow::writeFiles() {
    Source src;
    if (!Load(src)) {
        // Load has already told the reason; this adds that nothing was output.
        msg::Error(this, U("計画を読み取れないため出力しませんでした。"));
        return;
    }
    // The list shows the office master as it was read when the window was
    // prepared; a master changed since then must be checked again.
    std::vector<std::size_t> receivers;
    for (int row = 0; row < OfficeList->count(); ++row) {
        const QListWidgetItem* item = OfficeList->item(row);
        if (item->checkState() == Qt::Checked)
            receivers.push_back(static_cast<std::size_t>(item->data(Qt::UserRole).toInt()));
    }
    // The ticks are indexes into the master as listed. If 5 rows are shown and 6 offices are read
    // now, the collected receivers are dropped and Prepare rebuilds the rows with the plan's own
    // ticks, so the user has to look again before pressing the button.
    if (static_cast<std::size_t>(OfficeList->count()) != src.offices.size()) {
        Prepare();
        msg::Info(this, U("事業所マスターが変わりました。送付先を確かめてから、もう一度「出力」を押"
                          "してください。"));
        return;
    }
    const QString folder = EditFolder->text();
    Outcome out;
    try {
        const std::string stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
        out = ExportPlan(src, receivers, PathBytes(folder), stamp);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
        return;
    }
    // Must come before ShowResults, since it clears the list.
    ShowFindings(out.problems, out.notes, out.checks);
    if (!out.problems.empty()) {
        msg::Error(this, U("直す必要のある項目があるため、ファイルは出力していません。一覧を確かめ"
                           "てください。"));
        return;
    }
    // all_of is true for an empty range, so the empty case is excluded first; otherwise a run
    // without office results would count as failed throughout.
    if (!out.offices.empty() && std::all_of(out.offices.begin(), out.offices.end(), [](auto& r) {
            return r.state == OfficeResult::State::Failed;
        })) {
        ShowResults(src, out, folder);
        return; // nothing written: the folder is not remembered
    }
    try {
        // Read again just before the change, so the other settings are written back with their
        // current values. ToSjis is the counterpart of FromSjis in Prepare.
        Prefs prefs = ReadPrefsFile();
        prefs.Set(kFolderKey, ToSjis(folder));
        WritePrefsFile(prefs);
    } catch (const std::exception& e) {
        msg::ReportError(this, e); // the files are written; only the folder is not remembered
    }
    ShowResults(src, out, folder);
}

// Expects the src that was passed to ExportPlan, because r.office is an index into its offices.
void ExportWindow::ShowResults(const Source& src, const Outcome& out, const QString& folder) {
    // The list and the message say the same, office by office.
    QStringList lines;
    for (const std::vector<std::string>& set : out.recovered) {
        QStringList names;
        for (const std::string& n : set)
            names << QString::fromStdString(n);
        lines << U("前回途中で止まった出力の組を完成させました: ") + names.join(U(", "));
    }
    int failed = 0;
    for (const OfficeResult& r : out.offices) {
        const OfficeRecord& o = src.offices[r.office];
        const QString office = FromSjis(o.name) + U("（") + FromSjis(o.officeNo) + U("）");
        QStringList names;
        for (const std::string& n : r.names)
            names << QString::fromStdString(n);
        switch (r.state) {
        case OfficeResult::State::Written:
            lines << U("出力しました ") + office + U(": ") + names.join(U(", "));
            break;
        case OfficeResult::State::AlreadyThere:
            lines << U("出力していません ") + office +
                         U(": 同じ内容の組がすでにあります（送信済みか確かめてください）: ") +
                         names.join(U(", "));
            break;
        case OfficeResult::State::Failed:
            ++failed;
            lines << U("失敗しました ") + office + U(": ") + QString::fromUtf8(r.error);
            break;
        }
    }
    // Going backwards while inserting at row 0 keeps the order: of two lines, the second goes in
    // first and the first then lands above it. The findings end up below.
    for (int i = lines.size(); i-- > 0;)
        ProblemList->insertItem(0, lines[i]);
    const QString text = U("出力先「") + folder + U("」\n") + lines.join(QLatin1Char('\n'));
    // One failed office is enough for an error box, though the text still names the sets that were
    // written.
    if (failed > 0)
        msg::Error(this, U("%1 事業所のうち %2 事業所の出力に失敗しました。\n")
                                 .arg(out.offices.size())
                                 .arg(failed) +
                             text);
    else
        msg::Info(this, text);
}

// Works without the dialog, from the stored folder alone. Standard exceptions are shown and not
// passed on, so the caller can carry on.
void RecoverExportFolder(QWidget* parent) {
    try {
        // Kept in Prefs.txt as code page 932 text, like every value there.
        const std::string folder = PathBytes(FromSjis(ReadPrefsFile().Get(kFolderKey)));
        // No folder has been stored yet. Prepare's fallback to the current folder is not applied
        // here.
        if (folder.empty()) return;
        std::error_code ec;
        // With the error code a folder that cannot be reached, such as one on a removed drive,
        // gives false instead of throwing, and the function ends silently.
        if (!std::filesystem::is_directory(platform::NativePath(folder), ec)) return;
        QStringList lines;
        for (const std::vector<std::string>& set : RecoverFileSets(folder)) {
            QStringList names;
            for (const std::string& n : set)
                names << QString::fromStdString(n);
            lines << names.join(U(", "));
        }
        // Nothing is said when no set had to be completed.
        if (!lines.isEmpty())
            msg::Info(parent, U("前回途中で止まった連携CSVの出力を、出力先「") +
                                  QDir::toNativeSeparators(PathFromBytes(folder)) +
                                  U("」で完成させました。\n") + lines.join(QLatin1Char('\n')));
    } catch (const std::exception& e) {
        msg::ReportError(parent, e);
    }
}
