/*
 * Takes exchange files from choice to import in three steps that share plans_, choices_ and the
 * rows of the lists. ReadInputs reads the sets and lists their plans and problems, FillClients
 * derives the client rows from the plans ticked at the moment, and ImportCheckedPlans writes first
 * the plan data file and then the client master. plans_ points into sets_, so the two are emptied
 * together in Prepare, and sets_ must not change while plans are listed. Row n of PlanList belongs
 * to plans_[n], and row n of ClientList to choices_[n].
 */
#include "gui/shell/ImportWindow.h"

#include "core/masters/MasterRecords.h"
#include "core/masters/Prefs.h"
#include "core/masters/WorkFolder.h"
#include "core/plan/PlanFile.h"
#include "core/platform/CoreError.h"
#include "gui/shell/ImportChecks.h"
#include "gui/shell/ImportTexts.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <map>
#include <set>

using namespace homeplan;
using namespace homeplan::exchange;

namespace {
std::string Path(const QString& p) {
    return PathBytes(p);
}
// Puts separators into a 14-character time: "20260115093000" becomes "2026/01/15 09:30:00". A text
// of another length is shown as it came.
QString Stamp(const std::string& s) {
    if (s.size() != 14) return QString::fromStdString(s);
    const QString q = QString::fromStdString(s);
    return q.mid(0, 4) + QLatin1Char('/') + q.mid(4, 2) + QLatin1Char('/') + q.mid(6, 2) +
           QLatin1Char(' ') + q.mid(8, 2) + QLatin1Char(':') + q.mid(10, 2) + QLatin1Char(':') +
           q.mid(12, 2);
}
// The item joins the list in its constructor, so setting its flags and check state already raises
// the list's itemChanged. Callers that fill a watched list have to hold off their handler.
QListWidgetItem* Checkable(QListWidget* list, const QString& text, bool checked, bool enabled) {
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(enabled ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}
} // namespace

// Keeps a reference to the settings, which therefore have to outlive the window. ReadInputs takes
// the input colours from them at each reading, so a colour changed in between counts for the next
// one.
ImportWindow::ImportWindow(const AppSettingsData& settings) : settings_(settings) {
    setObjectName(QStringLiteral("F_Torikomi"));
    setWindowTitle(U("連携CSV取込"));
    setFont(GothicFont(12));
    SetOuterGeometry(this, 180, 80, 700, 690);

    MakeLabel(this, QStringLiteral("Label1"), 8, 12, U("取り込むファイル"), font());
    BtnFile = MakeButton(this, QStringLiteral("BtnFile"), 128, 8, 113, 25, U("ファイル選択"));
    BtnFolder = MakeButton(this, QStringLiteral("BtnFolder"), 248, 8, 113, 25, U("フォルダ選択"));
    SetList = new QListWidget(this);
    SetList->setObjectName(QStringLiteral("SetList"));
    SetList->setGeometry(8, 40, 669, 70);
    MakeLabel(this, QStringLiteral("Label2"), 8, 118, U("計画（チェックした計画を取り込みます）"),
              font());
    PlanList = new QListWidget(this);
    PlanList->setObjectName(QStringLiteral("PlanList"));
    PlanList->setGeometry(8, 136, 669, 120);
    MakeLabel(this, QStringLiteral("Label3"), 8, 264,
              U("要確認（チェックした計画はこのとおりに変わります）"), font());
    ProblemList = new QListWidget(this);
    ProblemList->setObjectName(QStringLiteral("ProblemList"));
    ProblemList->setGeometry(8, 282, 669, 150);
    MakeLabel(this, QStringLiteral("Label4"), 8, 440,
              U("利用者マスター（チェックした値を取り込みます）"), font());
    ClientList = new QListWidget(this);
    ClientList->setObjectName(QStringLiteral("ClientList"));
    ClientList->setGeometry(8, 458, 669, 110);
    MakeLabel(this, QStringLiteral("Label5"), 8, 582, U("追加先の計画データ"), font());
    EditDataFile = MakeEdit(this, QStringLiteral("EditDataFile"), 136, 578, 461, 20, font());
    BtnDataFile = MakeButton(this, QStringLiteral("BtnDataFile"), 604, 576, 73, 25, U("参照"));
    BtnImport = MakeButton(this, QStringLiteral("BtnImport"), 496, 616, 89, 25, U("取込"));
    BtnClose = MakeButton(this, QStringLiteral("BtnClose"), 592, 616, 85, 25, U("閉じる"));
    connect(BtnFile, &QPushButton::clicked, this, &ImportWindow::ReadChosenFileSet);
    connect(BtnFolder, &QPushButton::clicked, this, &ImportWindow::ReadChosenFolder);
    connect(BtnDataFile, &QPushButton::clicked, this, &ImportWindow::ChooseDataFile);
    connect(BtnImport, &QPushButton::clicked, this, &ImportWindow::ImportCheckedPlans);
    // Closing just hides the window. What was read stays in memory until the next Prepare.
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::hide);
    connect(PlanList, &QListWidget::itemChanged, this, [this] {
        // A tick changes which clients are concerned, so the client rows are rebuilt. During
        // ReadInputs this has to wait: a new row raises the signal before its plan is in plans_,
        // and CheckedPlans would index past the end.
        if (!filling_) FillClients();
    });
}

void ImportWindow::Prepare() {
    sets_.clear();
    plans_.clear();
    choices_.clear();
    SetList->clear();
    PlanList->clear();
    ProblemList->clear();
    ClientList->clear();
    // A file name already in the box is kept. ReadInputs and a finished import both come through
    // here, and neither may replace the user's choice with the remembered file.
    if (EditDataFile->text().isEmpty()) {
        try {
            EditDataFile->setText(PathFromBytes(LastPlanFile()));
        } catch (const std::exception& e) {
            msg::ReportError(this, e);
        }
    }
}

void ImportWindow::ReadChosenFileSet() {
    const QString file = msg::AskOpenFile(this, U("連携CSV (*.CSV *.csv);;すべてのファイル (*)"));
    if (file.isEmpty()) return;
    // The other files of its set sit beside it.
    const auto name = ParseSetFileName(Path(QFileInfo(file).fileName()));
    // A file whose name does not follow the pattern of a set is read by itself, without looking
    // for companions.
    if (!name) {
        ReadInputs({Path(file)});
        return;
    }
    std::vector<std::string> paths;
    const QDir dir = QFileInfo(file).absoluteDir();
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files)) {
        const auto other = ParseSetFileName(Path(f.fileName()));
        // The chosen file matches its own key too, so the loop picks it up along with the others
        // and it needs no adding.
        if (other && other->setKey() == name->setKey()) paths.push_back(Path(f.filePath()));
    }
    ReadInputs(paths);
}

void ImportWindow::ReadChosenFolder() {
    const QString folder = msg::AskFolder(this, QDir::currentPath());
    if (!folder.isEmpty()) ReadInputs({Path(folder)});
}

void ImportWindow::ChooseDataFile() {
    const QString file = msg::AskOpenFile(this, U("計画データ (*.txt);;すべてのファイル (*)"));
    if (!file.isEmpty()) EditDataFile->setText(file);
}

// Replaces whatever was listed before. When reading throws, the lists stay empty, as Prepare has
// run and rows are added only after all sets were read.
void ImportWindow::ReadInputs(const std::vector<std::string>& paths) {
    Prepare();
    try {
        master_ = ReadClientFile(kClientFileName);
        sets_ = FindSets(paths);
        for (ImportSet& s : sets_)
            // Every set of named files is read, so that one without its
            // sheet 1 says so.
            if (std::any_of(s.paths.begin(), s.paths.end(),
                            [](const std::string& f) { return !f.empty(); })) {
                ReadSet(s, ImportLook{settings_.InputFillColor, settings_.InputTextColor});
                // Runs before the plans are listed below, so that the titles, change counts and
                // pointers are taken from the finished plans.
                FitToEditors(s);
            }
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
        return;
    }
    filling_ = true;
    for (const ImportSet& s : sets_) {
        // Files without a sender in their name get no row among the sets, but their problems,
        // deletions and plans are still listed.
        if (!s.name.sender.empty())
            SetList->addItem(U("送信元 ") + QString::fromStdString(s.name.sender) + U(" → ") +
                             QString::fromStdString(s.name.receiver) + U("（") +
                             QString::fromStdString(s.name.receiverKind) + U("） ") +
                             Stamp(s.name.stamp) + U("  利用者 ") +
                             QString::number(s.plans.size()) + U(" 人"));
        for (const Issue& i : s.issues)
            ProblemList->addItem(U("問題 ") + IssueText(i));
        for (const Deletion& d : s.deletions)
            ProblemList->addItem(
                U("削除の指示（取り込みません。必要なら計画データを確かめてください） ") +
                PathFromBytes(d.file) + U(" ") + KeyText(d.key));
        for (const ImportedPlan& p : s.plans) {
            QString text = PlanTitle(p);
            if (!p.importable())
                text += U("  取り込めません");
            else if (!p.changes.empty())
                text += U("  要確認 %1 件（確かめてからチェック）").arg(p.changes.size());
            // Three cases: a plan without changes starts ticked, one with changes starts unticked
            // until the user has looked at them, and one that cannot be imported is greyed out and
            // unticked.
            Checkable(PlanList, text, p.importable() && p.changes.empty(), p.importable());
            plans_.push_back(&p);
            for (const Issue& i : p.errors)
                ProblemList->addItem(PlanTitle(p) + U(" 取り込めません: ") + IssueText(i));
            for (const Change& c : p.changes)
                ProblemList->addItem(PlanTitle(p) + U(" 要確認 ") + ChangeText(c));
        }
    }
    if (sets_.empty()) ProblemList->addItem(U("連携CSVのファイルが見つかりません。"));
    filling_ = false;
    // Called once here for all the rows, in place of the signals held back by filling_.
    FillClients();
}

// Gives the ticked plans in list order. The pointers lead into sets_ and end with the next
// Prepare.
std::vector<const ImportedPlan*> ImportWindow::CheckedPlans() const {
    std::vector<const ImportedPlan*> out;
    for (int row = 0; row < PlanList->count(); ++row)
        if (PlanList->item(row)->checkState() == Qt::Checked &&
            plans_[static_cast<std::size_t>(row)]->importable())
            out.push_back(plans_[static_cast<std::size_t>(row)]);
    return out;
}

void ImportWindow::FillClients() {
    // Choices made so far stay, by their text.
    std::set<QString> checked, unchecked;
    // The row text is the key, as row numbers shift when plans are ticked or unticked. A client
    // whose row has left the list comes back with its default.
    for (int row = 0; row < ClientList->count(); ++row)
        (ClientList->item(row)->checkState() == Qt::Checked ? checked : unchecked)
            .insert(ClientList->item(row)->text());
    ClientList->clear();
    choices_.clear();
    // One client per 被保険者番号: the latest plan's values.
    std::map<std::string, const ImportedPlan*> latest;
    for (const ImportedPlan* p : CheckedPlans()) {
        if (!p->client) continue;
        // The reference writes straight into the map, where a new number starts as null. Of plans
        // dated 20260115 and 20260201 for one number the second stays, whichever comes first; on
        // equal dates the earlier row stays.
        const ImportedPlan*& slot = latest[p->client->insuredNo];
        if (!slot || slot->key.planDate < p->key.planDate) slot = p;
    }
    // Adds the row and its update together, which keeps ClientList and choices_ in step. A
    // remembered tick or its removal goes before the default.
    auto add = [&](const QString& text, bool byDefault, ClientUpdate u) {
        const bool on = checked.count(text) ? true : unchecked.count(text) ? false : byDefault;
        Checkable(ClientList, text, on, true);
        choices_.push_back({std::move(u)});
    };
    for (const auto& [number, p] : latest) {
        const ClientRecord& c = *p->client;
        const auto at = FindMasterClient(master_, c);
        if (!at) {
            add(U("新しい利用者として追加: ") + FromSjis(c.name) + U("（被保険者番号 ") +
                    FromSjis(c.insuredNo) + U("）"),
                true, ClientUpdate{c, std::nullopt, {}});
            continue;
        }
        // One row per differing field, each with an update for that field alone, so a client
        // differing in two fields can have one taken and the other left. These start unticked,
        // because they overwrite master values; a new client starts ticked.
        for (const ClientDifference& d : CompareClient(master_[*at], c))
            add(FromSjis(master_[*at].name) + U(" の ") + QString::fromUtf8(d.caption) + U(": 「") +
                    FromSjis(d.current) + U("」を「") + FromSjis(d.incoming) + U("」にする"),
                false, ClientUpdate{c, master_[*at], {d.member}});
    }
}

// Gathers plans and client updates before writing anything. The plan file goes first: if it fails,
// the client master is not touched.
void ImportWindow::ImportCheckedPlans() {
    const std::vector<const ImportedPlan*> plans = CheckedPlans();
    if (plans.empty()) {
        msg::Info(this, U("取り込む計画にチェックを付けてください。"));
        return;
    }
    const QString dataFile = EditDataFile->text().trimmed();
    if (dataFile.isEmpty()) {
        msg::Info(this, U("追加先の計画データのファイルを選んでください。"));
        return;
    }
    std::vector<ClientUpdate> updates;
    for (int row = 0; row < ClientList->count(); ++row)
        if (ClientList->item(row)->checkState() == Qt::Checked)
            updates.push_back(choices_[static_cast<std::size_t>(row)].update);
    try {
        // Asked before RecoverCutBatch, so that a refused file is left exactly as it is.
        if (const std::string why = RefusePlanLines(Path(dataFile)); !why.empty()) {
            msg::Info(this, QString::fromUtf8(why.c_str()) + U("何も書き込んでいません。"));
            return;
        }
        // Takes back what an interrupted import left behind before the file is searched for plans
        // already there.
        RecoverCutBatch(Path(dataFile));
        const std::vector<PlanAlreadyThere> again = PlansAlreadyIn(Path(dataFile), plans);
        if (!again.empty()) {
            QString text = U("「") + dataFile + U("」には、次の計画がすでにあります。\n");
            for (const PlanAlreadyThere& t : again)
                text += U("\n%1 行目: ").arg(t.line) + PlanTitle(*t.plan);
            text += U("\n\nそれでも取り込みますか？（同じ利用者・作成日の計画が二つ並びます。"
                      "まったく同じ計画は二度は取り込みません）");
            // いいえ leaves the lists and ticks as they are, so the user can untick plans and try
            // again.
            if (!msg::YesNo(this, text)) return;
        }
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
        return;
    }
    long first = 0;
    std::size_t written = 0, identical = 0;
    try {
        // One batch: what the file holds is looked at again under the lock
        // of the write, so that two imports at once never give two copies.
        PlanBatch batch(Path(dataFile));
        for (const ImportedPlan* p : plans)
            batch.Add({p->recordLine, p->clientName, p->planDate, true});
        const BatchOutcome done = batch.Commit();
        if (!done.notice.empty()) msg::Info(this, QString::fromUtf8(done.notice.c_str()));
        for (std::size_t i = 0; i < plans.size(); ++i) {
            if (done.written[i] && !first) first = done.written[i];
            written += done.written[i] != 0;
            identical += done.identical[i] ? 1 : 0;
        }
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
        return;
    }
    RememberPlanFile(Path(dataFile));
    QString done =
        written ? U("「") + dataFile +
                      U("」に %1 件の計画を追加しました（%2 行目から）。").arg(written).arg(first)
                : U("「") + dataFile + U("」に追加した計画はありません。");
    if (identical)
        done += U("\n%1 件はまったく同じ計画がすでにあるため、取り込んでいません。").arg(identical);
    if (!updates.empty()) {
        try {
            const std::vector<ClientNote> notes = WriteClientMaster(kClientFileName, updates);
            done += U("\n利用者マスターに変更を書き込みました。");
            for (const ClientNote& n : notes)
                done += U("\n") + FromSjis(updates[n.update].incoming.name) + U(": ") +
                        QString::fromUtf8(n.message.c_str());
        } catch (const std::exception& e) {
            // No return here: the plans are already in their file, and the closing message has to
            // report them together with the master left unchanged.
            msg::ReportError(this, e);
            done += U("\n利用者マスターは変更していません。");
        }
    }
    msg::Info(this, done);
    // Empties the lists, so a second click on 取込 finds no plans to add. From here on the pointers
    // in `plans` are invalid.
    Prepare();
}
