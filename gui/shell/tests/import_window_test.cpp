// "連携CSV取込" through the main window's menu and the command line for
// scripts: a set written by the export is read back, appended to a plan
// file, loaded into the editors and printed.
#include "core/exchange/CareplanCsv.h"
#include "core/masters/MasterRecords.h"
#include "core/masters/Prefs.h"
#include "core/plan/PlanFile.h"
#include "gui/sheets/PlanSave.h"
#include "gui/shell/ImportWindow.h"
#include "gui/shell/MainWindow.h"
#include "tests/ExchangePlans.h"
#include "tests/GuiFixture.h"
#include "tests/RunProgram.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <random>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace homeplan;
using namespace homeplan::exchange;
using homeplan::test::S;
using homeplan::test::WriteBytes;

namespace {

using namespace PlanField;

const char* const kTail = "1300000043_43_1300000111_11_20261217093000.CSV";

// Two generated plans written as one set into `folder`; the first one's
// weekly sheet gains a service off the half-hour grid (a 要確認). `edit`
// may change the plans before they are written.
std::vector<Source> WriteSet(const QString& folder,
                             const std::function<void(std::vector<Source>&)>& edit = {}) {
    std::mt19937 rng(27);
    std::vector<Source> sources = {test::GeneratedExchangeSource(rng, 1),
                                   test::GeneratedExchangeSource(rng, 2)};
    if (edit) edit(sources);
    std::array<std::string, 4> bytes;
    for (const Source& src : sources) {
        const Built b = BuildTables(src);
        bytes[0] += FormatLines({b.tables.supplement});
        bytes[1] += FormatLines({b.tables.sheet1});
        bytes[2] += FormatLines(b.tables.sheet2);
        bytes[3] += FormatLines(b.tables.weekly);
    }
    Line extra = BuildTables(sources[0]).tables.supplement; // the key columns
    bytes[3] += "202407," + extra[1].value + "," + extra[2].value + "," + extra[3].value + "," +
                extra[3].value + ",\"" + S("訪問") + "\",2,0915,1015,\"\",,,\"\"\r\n";
    const char* prefixes[4] = {"UPHOSOKU_000000_", "UP1KYO_", "UP2KYO_", "UP3KYO_"};
    for (std::size_t k = 0; k < 4; ++k)
        WriteBytes(folder + QLatin1Char('/') + QString::fromLatin1(prefixes[k]) +
                       QString::fromLatin1(kTail),
                   bytes[k]);
    return sources;
}

// Twelve rows of sheet (2) for a plan, a need going on over three rows and
// goals over two: rows 5 on come in after the 927 fields.
void GiveTwelveRows(Source& src) {
    std::vector<Sheet2Row> rows;
    for (int n = 1; n <= 12; ++n) {
        const std::string k = std::to_string(n);
        Sheet2Row r;
        r.needs = n % 3 == 1 ? S("課題") + k : "";
        r.longGoal = n % 2 ? S("長期目標") + k : "";
        r.shortGoal = n % 4 == 3 ? "" : S("短期目標") + k;
        r.services = S("サービス") + k + "\r\n" + S("二行目");
        r.covered = S("○");
        r.frequency = S("週") + k + S("回");
        rows.push_back(r);
    }
    src.plan.setSheet2Rows(rows);
}

// The client of plan `index` as the import reads it from the set in `folder`.
ClientRecord ImportedClient(const QString& folder, std::size_t index) {
    std::vector<ImportSet> sets = FindSets({QFile::encodeName(folder).toStdString()});
    EXPECT_EQ(sets.size(), 1u);
    ReadSet(sets.at(0));
    return sets.at(0).plans.at(index).client.value();
}

class ImportWindowTest : public test::WindowsTest {
  protected:
    ImportWindow* open() {
        Windows().main->findChild<QAction*>(QStringLiteral("NTorikomi"))->trigger();
        EXPECT_NE(Windows().importWindow.make(), nullptr);
        EXPECT_TRUE(Windows().importWindow.make() && Windows().importWindow.make()->isVisible());
        return Windows().importWindow.make();
    }
    static QStringList items(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

TEST_F(ImportWindowTest, MenuReadsASetAppendsThePlansAndTheClients) {
    QDir().mkdir(QStringLiteral("in"));
    const std::vector<Source> sources =
        WriteSet(file(QStringLiteral("in")), [](auto& s) { GiveTwelveRows(s[0]); });
    // The master knows the second client with another address.
    ClientRecord known = ImportedClient(file(QStringLiteral("in")), 1);
    known.address = S("古い住所");
    WriteBytes(QStringLiteral("Riyou.txt"), known.Line() + "\r\n");
    // The last used plan file is the default.
    WriteBytes(QStringLiteral("Plans.txt"), BuildRecordLine(PlanRecord::Blank()) + "\r\n");
    RememberPlanFile("Plans.txt");

    ImportWindow* w = open();
    EXPECT_EQ(w->EditDataFile->text(), QStringLiteral("Plans.txt"));
    // One file of the set chosen: the window finds the other three.
    msg::QueueFileName(file(QStringLiteral("in/UP2KYO_")) + QString::fromLatin1(kTail));
    w->BtnFile->click();
    ASSERT_EQ(w->SetList->count(), 1);
    EXPECT_TRUE(w->SetList->item(0)->text().contains(QStringLiteral("1300000043")));
    ASSERT_EQ(w->PlanList->count(), 2);
    // The plan with a change waits for the user's check; the list says what
    // would change.
    EXPECT_EQ(w->PlanList->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->PlanList->item(1)->checkState(), Qt::Checked);
    const QString problems = items(w->ProblemList).join(QLatin1Char('\n'));
    EXPECT_TRUE(problems.contains(QString::fromUtf8("09:15〜10:15 は 09:00〜10:30")))
        << problems.toStdString();
    EXPECT_TRUE(problems.contains(FromSjis(sources[0].plan.f[ClientName])));
    // Only the checked plan's client: the address differs, unchecked.
    ASSERT_EQ(w->ClientList->count(), 1) << items(w->ClientList).join('\n').toStdString();
    EXPECT_TRUE(w->ClientList->item(0)->text().contains(QString::fromUtf8("古い住所")));
    EXPECT_EQ(w->ClientList->item(0)->checkState(), Qt::Unchecked);

    // The user agrees to the change: the first client is new and offered.
    w->PlanList->item(0)->setCheckState(Qt::Checked);
    ASSERT_EQ(w->ClientList->count(), 2);
    EXPECT_EQ(w->ClientList->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(w->ClientList->item(0)->text().contains(QString::fromUtf8("新しい利用者")));
    shown();
    w->BtnImport->click();
    const QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QString::fromUtf8("2 件の計画を追加しました（2 行目から）")))
        << boxes[0].toStdString();

    // The plans are the file's lines 2 and 3; the second exactly as sent.
    EXPECT_EQ(ReadRecordAtLine("Plans.txt", 3), sources[1].plan);
    EXPECT_EQ(ReadRecordAtLine("Plans.txt", 2).f[ClientName], sources[0].plan.f[ClientName]);
    // Every row of the first plan's sheet (2), the ones after the fourth too.
    ASSERT_EQ(sources[0].plan.sheet2RowCount(), 12);
    EXPECT_EQ(ReadRecordAtLine("Plans.txt", 2).sheet2Rows(), sources[0].plan.sheet2Rows());
    // The master: the new client added, the known one left as it was.
    const std::vector<ClientRecord> master = ReadClientFile("Riyou.txt");
    ASSERT_EQ(master.size(), 2u);
    EXPECT_EQ(master[0].address, S("古い住所"));
    EXPECT_EQ(master[1].insuredNo, sources[0].client->insuredNo);

    // Loaded through the load dialog into the editors.
    PickPlanFile(QStringLiteral("Plans.txt"));
    DoubleClickPlan(2);
    EXPECT_EQ(InHand().record(), sources[1].plan);
    EXPECT_TRUE(InHand().storable());
}

TEST_F(ImportWindowTest, ChosenFieldsOfAKnownClientAreWrittenOnce) {
    QDir().mkdir(QStringLiteral("in"));
    const std::vector<Source> sources = WriteSet(file(QStringLiteral("in")));
    const ClientRecord incoming = ImportedClient(file(QStringLiteral("in")), 1);
    ClientRecord known = incoming;
    known.address = S("古い住所");
    known.phone = "03-0000-0000";
    const std::string other = S("別の人,他,1940/01/01");
    WriteBytes(QStringLiteral("Riyou.txt"), other + "\r\n" + known.Line() + "\r\n");
    ImportWindow* w = open();
    w->EditDataFile->setText(QStringLiteral("New.txt"));
    msg::QueueFileName(file(QStringLiteral("in")));
    w->BtnFolder->click();
    ASSERT_EQ(w->PlanList->count(), 2);
    w->PlanList->item(0)->setCheckState(Qt::Unchecked);
    ASSERT_EQ(w->ClientList->count(), 1); // the address; the phone was not sent
    w->ClientList->item(0)->setCheckState(Qt::Checked);
    w->BtnImport->click();
    EXPECT_EQ(ReadRecordAtLine("New.txt", 1), sources[1].plan);
    const std::string bytes = test::ReadBytes(QStringLiteral("Riyou.txt"));
    EXPECT_EQ(bytes.substr(0, other.size() + 2), other + "\r\n"); // untouched, byte for byte
    const std::vector<ClientRecord> master = ReadClientFile("Riyou.txt");
    ASSERT_EQ(master.size(), 2u);
    EXPECT_EQ(master[1].address, incoming.address);
    EXPECT_EQ(master[1].phone, "03-0000-0000");
    // The data file is the last used one now (load dialog, deadline list).
    EXPECT_EQ(ReadPrefsFile().Get(kLastPlanFileKey), "New.txt");

    // The same plan once more: the window asks first, and No writes nothing.
    const std::string before = test::ReadBytes(QStringLiteral("New.txt"));
    msg::QueueFileName(file(QStringLiteral("in")));
    w->BtnFolder->click();
    ASSERT_EQ(w->PlanList->count(), 2);
    w->PlanList->item(0)->setCheckState(Qt::Unchecked);
    msg::QueueAnswer(false);
    shown();
    w->BtnImport->click();
    const QStringList asked = shown();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QString::fromUtf8("1 行目: ")) &&
                asked[0].contains(FromSjis(sources[1].plan.f[ClientName])))
        << asked[0].toStdString();
    EXPECT_EQ(test::ReadBytes(QStringLiteral("New.txt")), before);
}

// The window's master update finds each client in the file as it is when
// 取込 is pressed, by 被保険者番号 and name, under the master lock: lines
// another PC deleted, added or changed meanwhile stay as that PC left them,
// and a chosen field that PC changed too is left and named. Plan lines never
// go into a file the program keeps for itself.
TEST_F(ImportWindowTest, MasterUpdateGoesToTheClientAsTheFileIsNow) {
    QDir().mkdir(QStringLiteral("in"));
    const std::vector<Source> sources = WriteSet(file(QStringLiteral("in")));
    const ClientRecord incoming = ImportedClient(file(QStringLiteral("in")), 1);
    ClientRecord known = incoming;
    known.address = S("古い住所");
    known.phone = "03-0000-0000";
    const std::string first = S("0000900001,別の人,1940/01/01"),
                      third = S("0000900003,三番目の人,1941/01/01,三番目の住所");
    const std::string master = first + "\r\n" + known.Line() + "\r\n" + third + "\r\n";
    WriteBytes(QStringLiteral("Riyou.txt"), master);
    ImportWindow* w = open();
    auto readSet = [&] {
        msg::QueueFileName(file(QStringLiteral("in")));
        w->BtnFolder->click();
        ASSERT_EQ(w->PlanList->count(), 2);
        w->PlanList->item(0)->setCheckState(Qt::Unchecked);
        ASSERT_EQ(w->ClientList->count(), 1); // the address
        w->ClientList->item(0)->setCheckState(Qt::Checked);
    };

    // Into the client master: refused, nothing written.
    w->EditDataFile->setText(QStringLiteral("Riyou.txt"));
    readSet();
    shown();
    w->BtnImport->click();
    QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QString::fromUtf8("利用者マスター（Riyou.txt）")))
        << boxes[0].toStdString();
    EXPECT_EQ(test::ReadBytes(QStringLiteral("Riyou.txt")), master);

    // Another PC deletes the first line and changes the phone meanwhile.
    w->EditDataFile->setText(QStringLiteral("New.txt"));
    readSet();
    ClientRecord theirs = known;
    theirs.phone = "03-1111-2222";
    WriteBytes(QStringLiteral("Riyou.txt"), theirs.Line() + "\r\n" + third + "\r\n");
    w->BtnImport->click();
    std::vector<ClientRecord> now = ReadClientFile("Riyou.txt");
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].address, incoming.address);
    EXPECT_EQ(now[0].phone, "03-1111-2222");
    // 三番目の人 keeps her own address, byte for byte.
    EXPECT_NE(test::ReadBytes(QStringLiteral("Riyou.txt")).find("\r\n" + third + "\r\n"),
              std::string::npos);
    EXPECT_EQ(ReadRecordAtLine("New.txt", 1), sources[1].plan);

    // The other PC changed the chosen field too: its value stays, named.
    WriteBytes(QStringLiteral("Riyou.txt"), master);
    readSet();
    ClientRecord moved = known;
    moved.address = S("他の端末の住所");
    WriteBytes(QStringLiteral("Riyou.txt"),
               first + "\r\n" + moved.Line() + "\r\n" + third + "\r\n");
    shown();
    msg::QueueAnswer(true); // the plan is in New.txt already: import anyway
    w->BtnImport->click();
    boxes = shown();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().contains(QString::fromUtf8("住所は他の端末で変更されていた")))
        << boxes.join('\n').toStdString();
    now = ReadClientFile("Riyou.txt");
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[1].address, S("他の端末の住所"));
    // The plan was there byte for byte: not taken twice.
    EXPECT_EQ(ListPlanFile("New.txt").entries.size(), 1u);
}

test::ProgramRun ImportCommand(const QStringList& args) {
    return test::RunProgram(QStringLiteral(HOMEPLAN_EXE),
                            QStringList{QStringLiteral("--import-careplan")} + args);
}

// The command line refuses a plan with changes unless told, prints each
// change and each appended plan's line, and never writes the client master.
TEST(ImportCommand, AppendsWithLineNumbersAndRefusesChangesUnlessAccepted) {
    test::ScopedWorkDir dir;
    QDir().mkdir(QStringLiteral("in"));
    const std::vector<Source> sources =
        WriteSet(dir.file(QStringLiteral("in")), [](auto& s) { GiveTwelveRows(s[1]); });
    ASSERT_EQ(sources[1].plan.sheet2RowCount(), 12);
    WriteBytes(QStringLiteral("Riyou.txt"), S("x,y") + "\r\n");
    const QString in = dir.file(QStringLiteral("in"));
    test::ProgramRun r = ImportCommand({QStringLiteral("plans.txt"), in});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QStringLiteral("1\t") + FromSjis(sources[1].plan.f[ClientName]) +
                         QString::fromUtf8("（") + FromSjis(sources[1].plan.f[PlanDate]) +
                         QString::fromUtf8("）\n"));
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("09:15〜10:15 は 09:00〜10:30")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("--accept-changes")));
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("利用者マスター（Riyou.txt）にない利用者")));

    r = ImportCommand({QStringLiteral("plans.txt"),
                       in + QStringLiteral("/UP1KYO_") + QString::fromLatin1(kTail),
                       in + QStringLiteral("/UP2KYO_") + QString::fromLatin1(kTail),
                       in + QStringLiteral("/UP3KYO_") + QString::fromLatin1(kTail),
                       in + QStringLiteral("/UPHOSOKU_000000_") + QString::fromLatin1(kTail),
                       QStringLiteral("--accept-changes")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The plan taken before is not taken twice.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("2\t")));
    EXPECT_TRUE(r.err.contains(
        QString::fromUtf8("計画データの 1 行目に同じ計画があるため、取り込みません")))
        << r.err.toStdString();
    EXPECT_EQ(ReadRecordAtLine("plans.txt", 1), sources[1].plan);
    EXPECT_EQ(ListPlanFile("plans.txt").entries.size(), 2u);
    EXPECT_EQ(test::ReadBytes(QStringLiteral("Riyou.txt")), S("x,y") + "\r\n");

    // Printed from the file as any saved plan.
    r = test::RunProgram(QStringLiteral(HOMEPLAN_EXE),
                         {QStringLiteral("--pdf"), QStringLiteral("plans.txt"), QStringLiteral("1"),
                          QStringLiteral("p.pdf")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("p.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(FromSjis(sources[1].plan.f[ClientName]))) << printed.toStdString();

    r = ImportCommand({QStringLiteral("plans.txt")});
    EXPECT_EQ(r.exitCode, 2);
}

// What the editors would cut, and a plan the data file holds already, are
// changes to agree to like any other: refused, named, and taken only with
// --accept-changes, the text then as the editors show it.
TEST(ImportCommand, TextsTheEditorsCutAndPlansAlreadyThereNeedConsent) {
    test::ScopedWorkDir dir;
    QDir().mkdir(QStringLiteral("in"));
    std::string longPolicy;
    for (int i = 1; i <= 20; ++i)
        longPolicy += (i > 1 ? "\r\n" : "") + S("方針の行") + std::to_string(i);
    // A service of sheet (2) longer than its box is no change: its row
    // grows on paper and the file keeps every line.
    std::string longService;
    for (int i = 1; i <= 20; ++i)
        longService += (i > 1 ? "\r\n" : "") + S("サービスの行") + std::to_string(i);
    const std::vector<Source> sources = WriteSet(dir.file(QStringLiteral("in")), [&](auto& s) {
        s[1].plan.setText(AssistPolicy, longPolicy);
        Sheet2Row row = s[1].plan.sheet2Row(1);
        row.services = longService;
        s[1].plan.setSheet2Row(1, row);
    });
    const QString in = dir.file(QStringLiteral("in"));
    test::ProgramRun r = ImportCommand({QStringLiteral("plans.txt"), in});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(
        "[第1表] 居宅サービス計画書（１） 総合的な援助の方針: 計画の欄に入りきらないため")))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QString::fromUtf8("[第2表]"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral("plans.txt")));

    r = ImportCommand({QStringLiteral("plans.txt"), in, QStringLiteral("--accept-changes")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const PlanRecord stored = ReadRecordAtLine("plans.txt", 2);
    EXPECT_EQ(stored.sheet2Row(1).services, longService);
    EXPECT_EQ(stored.f[ClientName], sources[1].plan.f[ClientName]);
    const std::string kept = stored.text(AssistPolicy);
    EXPECT_LT(kept.size(), longPolicy.size());
    EXPECT_EQ(longPolicy.substr(0, kept.size()), kept);

    // The same set again: both plans are there already, byte for byte, and
    // are never taken twice, agreed to or not; nothing taken is a failure.
    for (const QStringList& extra :
         {QStringList(), QStringList{QStringLiteral("--accept-changes")}}) {
        r = ImportCommand(QStringList{QStringLiteral("plans.txt"), in} + extra);
        EXPECT_EQ(r.exitCode, 1);
        if (!extra.isEmpty()) {
            EXPECT_TRUE(
                r.err.contains(QString::fromUtf8("計画データの 2 行目に同じ計画があるため")))
                << r.err.toStdString();
        }
        EXPECT_TRUE(r.err.contains(QString::fromUtf8("取り込んだ計画はありません")))
            << r.err.toStdString();
        EXPECT_EQ(ListPlanFile("plans.txt").entries.size(), 2u);
    }
    // The same client and date with other contents: a change to agree to.
    const std::vector<Source> changed = WriteSet(dir.file(QStringLiteral("in")), [&](auto& s) {
        s[1].plan.setText(AssistPolicy, longPolicy); // the second plan as it was
        Sheet2Row row = s[1].plan.sheet2Row(1);
        row.services = longService;
        s[1].plan.setSheet2Row(1, row);
        s[0].plan.setText(AssistPolicy, S("別の方針"));
    });
    r = ImportCommand({QStringLiteral("plans.txt"), in});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(
        QString::fromUtf8("[計画データ] 1 行目に同じ利用者・作成日の計画があります")))
        << r.err.toStdString();
    EXPECT_EQ(ListPlanFile("plans.txt").entries.size(), 2u);
    r = ImportCommand({QStringLiteral("plans.txt"), in, QStringLiteral("--accept-changes")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(ListPlanFile("plans.txt").entries.size(), 3u);
}

// The data file named is never a file the program keeps for itself nor a
// file of the sets (the data file forgotten on the command line): refused
// with the file and what it is named, nothing written anywhere.
TEST(ImportCommand, RefusesAFileOfTheFolderAsItsDataFile) {
    test::ScopedWorkDir dir;
    QDir().mkdir(QStringLiteral("in"));
    WriteSet(dir.file(QStringLiteral("in")));
    const std::string master = S("0000100001,山田,1950/01/01") + "\r\n";
    WriteBytes(QStringLiteral("Riyou.txt"), master);
    const QString up1 = QStringLiteral("in/UP1KYO_") + QString::fromLatin1(kTail);
    const std::string set1 = test::ReadBytes(up1);
    QFile::link(QStringLiteral("Riyou.txt"), QStringLiteral("link.csv"));
    WriteBytes(QStringLiteral("notes.txt"), "a,b\r\n");
    struct Case {
        QString dataFile;
        const char* says;
    } const cases[] = {
        {QStringLiteral("Riyou.txt"), "利用者マスター（Riyou.txt）"},
        {QStringLiteral("link.csv"), "利用者マスター（Riyou.txt）"},
        {up1, "連携CSVのファイル"},
        {QStringLiteral("notes.txt"), "計画の形の行がありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataFile.toStdString());
        const test::ProgramRun r =
            ImportCommand({c.dataFile, QStringLiteral("in"), QStringLiteral("--accept-changes")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.dataFile) && r.err.contains(QString::fromUtf8(c.says)))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(test::ReadBytes(QStringLiteral("Riyou.txt")), master);
    EXPECT_EQ(test::ReadBytes(up1), set1);
    EXPECT_EQ(test::ReadBytes(QStringLiteral("notes.txt")), "a,b\r\n");
}

// A run that takes no plan fails, and says what it found and skipped: each
// file and why.
TEST(ImportCommand, NothingImportedSaysWhatWasFoundAndSkipped) {
    test::ScopedWorkDir dir;
    const QString up1 = QStringLiteral("UP1KYO_") + QString::fromLatin1(kTail);
    struct Case {
        const char* name;
        std::function<void(const QString&)> make; // fills the folder
        QStringList says;
    } const cases[] = {
        {"empty folder", [](const QString&) {}, {QStringLiteral("連携CSVのファイルがありません")}},
        {"no exchange files",
         [](const QString& f) { WriteBytes(f + QStringLiteral("/notes.txt"), "x"); },
         {QStringLiteral("ほかのファイル 1 個")}},
        {"no sheet 1",
         [](const QString& f) {
             WriteSet(f);
             QFile::remove(f + QStringLiteral("/UP1KYO_") + QString::fromLatin1(kTail));
         },
         {QString::fromUtf8("第1表のファイル（UP1KYO_…）がない")}},
        {"sheet 1 a folder",
         [&](const QString& f) {
             WriteSet(f);
             QFile::remove(f + QLatin1Char('/') + up1);
             QDir(f).mkdir(up1);
         },
         {up1, QString::fromUtf8("読める通常のファイルではない")}},
#ifndef _WIN32
        {"sheet 1 a FIFO",
         [&](const QString& f) {
             WriteSet(f);
             QFile::remove(f + QLatin1Char('/') + up1);
             ASSERT_EQ(mkfifo(QFile::encodeName(f + QLatin1Char('/') + up1).constData(), 0600), 0);
         },
         {up1, QString::fromUtf8("読める通常のファイルではない")}},
        {"sheet 1 a link loop",
         [&](const QString& f) {
             WriteSet(f);
             QFile::remove(f + QLatin1Char('/') + up1);
             QFile::link(up1, f + QLatin1Char('/') + up1);
         },
         {up1, QString::fromUtf8("読める通常のファイルではない")}},
#endif
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QStringLiteral("in%1").arg(++n);
        QDir().mkdir(folder);
        c.make(dir.file(folder));
        const test::ProgramRun r = ImportCommand(
            {QStringLiteral("plans.txt"), folder, QStringLiteral("--accept-changes")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8("取り込んだ計画はありません")))
            << r.err.toStdString();
        for (const QString& s : c.says)
            EXPECT_TRUE(r.err.contains(s)) << s.toStdString() << "\n" << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(QStringLiteral("plans.txt")));
    }
}

// A set with a row that cannot be read gives no plan at all, even agreed
// to: the message names the file, the line and the column.
TEST(ImportCommand, ADamagedRowKeepsEveryPlanOfTheSetOut) {
    test::ScopedWorkDir dir;
    struct Case {
        const char* file;
        std::string row;
        const char* where;
    } const cases[] = {
        {"UP2KYO_", "202407,1,2\r\n", "（4 列目）"},
        {"UP2KYO_", "202407,\"open", "（2 列目）"},
        {"UP3KYO_", "202407,131001,9999999999,20240101,20240101,x,1,0900,1000,,,,\r\n",
         "この行の計画"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QString folder = QStringLiteral("in%1").arg(++n);
        QDir().mkdir(folder);
        WriteSet(dir.file(folder));
        const QString file =
            folder + QLatin1Char('/') + QString::fromLatin1(c.file) + QString::fromLatin1(kTail);
        const std::string bytes = test::ReadBytes(file) + c.row;
        WriteBytes(file, bytes);
        const long line = std::count(bytes.begin(), bytes.end(), '\n') + (bytes.back() != '\n');
        const test::ProgramRun r = ImportCommand(
            {QStringLiteral("plans.txt"), folder, QStringLiteral("--accept-changes")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.file) + QString::fromLatin1(kTail) +
                                   QStringLiteral(" %1 ").arg(line) + QString::fromUtf8("行目")))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.where))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8("計画のどの部分も取り込みません")))
            << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(QStringLiteral("plans.txt")));
    }
}

// What the command says stays readable: a torn last line of the data file
// is named on lines of their own (no "\x0a"), and a long text is quoted by
// its start only.
TEST(ImportCommand, NoticesAreLinesAndLongTextsAreQuotedShort) {
    test::ScopedWorkDir dir;
    QDir().mkdir(QStringLiteral("in"));
    const std::string longText(2 << 20, 'x');
    WriteSet(dir.file(QStringLiteral("in")),
             [&](auto& s) { s[1].plan.setText(AssistPolicy, longText); });
    const std::string whole = BuildRecordLine(PlanRecord::Blank());
    WriteBytes(QStringLiteral("plans.txt"), whole + "\r\n" + whole.substr(0, 500));
    const test::ProgramRun r = ImportCommand(
        {QStringLiteral("plans.txt"), QStringLiteral("in"), QStringLiteral("--accept-changes")});
    EXPECT_EQ(r.exitCode, 0) << r.err.left(2000).toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("\\x0a"))) << r.err.left(2000).toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("plans.txt.unfinished")));
    EXPECT_FALSE(r.err.contains(QString::fromUtf8("計画データのファイル")));
    EXPECT_LT(r.err.size(), 20000);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("以下略、全 %1 バイト").arg(longText.size())))
        << r.err.left(2000).toStdString();
}

#ifndef _WIN32
// `--import-careplan` of 2,000 plans killed at a random moment, then run
// again to its end: every plan is in the data file exactly once, the plan
// saved before stays, and no torn line is left. HOMEPLAN_KILL_RUNS sets the
// number of runs (the long run: 300).
TEST(ImportCommand, AKillAtAnyMomentThenTheReRunGivesEachPlanOnce) {
    const char* env = std::getenv("HOMEPLAN_KILL_RUNS");
    const int runs = env ? std::atoi(env) : 6;
    test::ScopedWorkDir dir;
    QDir().mkdir(QStringLiteral("in"));
    {
        std::mt19937 rng(32);
        std::array<std::string, 4> bytes;
        for (int n = 0; n < 2000; ++n) {
            const Built b = BuildTables(test::GeneratedExchangeSource(rng, n));
            bytes[0] += FormatLines({b.tables.supplement});
            bytes[1] += FormatLines({b.tables.sheet1});
            bytes[2] += FormatLines(b.tables.sheet2);
            bytes[3] += FormatLines(b.tables.weekly);
        }
        const char* prefixes[4] = {"UPHOSOKU_000000_", "UP1KYO_", "UP2KYO_", "UP3KYO_"};
        for (std::size_t k = 0; k < 4; ++k)
            WriteBytes(QStringLiteral("in/") + QString::fromLatin1(prefixes[k]) +
                           QString::fromLatin1(kTail),
                       bytes[k]);
    }
    const std::string earlier = BuildRecordLine(PlanRecord::Blank()) + "\r\n";
    const QStringList args = {QStringLiteral("--import-careplan"), QStringLiteral("plans.txt"),
                              QStringLiteral("in"), QStringLiteral("--accept-changes")};
    QProcessEnvironment quiet = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        quiet.remove(QString::fromLatin1(name));
    auto start = [&](QProcess& p) {
        p.setProcessEnvironment(quiet);
        p.start(QStringLiteral(HOMEPLAN_EXE), args);
        return p.waitForStarted();
    };
    // How long one whole run takes, to spread the kills over it.
    WriteBytes(QStringLiteral("plans.txt"), earlier);
    QElapsedTimer clock;
    clock.start();
    {
        QProcess p;
        ASSERT_TRUE(start(p));
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().left(2000).toStdString();
    }
    const qint64 whole = clock.elapsed();
    ASSERT_EQ(ListPlanFile("plans.txt").entries.size(), 2001u);

    std::mt19937 rng(2027);
    int killed = 0, lost = 0, twice = 0, torn = 0, staged = 0, journals = 0;
    for (int run = 0; run < runs; ++run) {
        WriteBytes(QStringLiteral("plans.txt"), earlier);
        QProcess p;
        ASSERT_TRUE(start(p));
        // Two runs of three are cut in the last third, where the batch is
        // written; the rest anywhere.
        const unsigned w = static_cast<unsigned>(whole);
        QThread::msleep(run % 3 ? std::uniform_int_distribution<unsigned>(w * 2 / 3, w)(rng)
                                : std::uniform_int_distribution<unsigned>(0, w)(rng));
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            ++killed;
        }
        p.waitForFinished(120000);
        torn += ListPlanFile("plans.txt").entries.back().unfinished ? 1 : 0;
        auto stagingFiles = [] {
            return QDir().entryList({QStringLiteral("plans.txt.*.staging")}, QDir::Files).size();
        };
        staged += stagingFiles() > 0 ? 1 : 0;
        journals += QFile::exists(QStringLiteral("plans.txt.appending")) ? 1 : 0;
        // The re-run, to its end.
        const test::ProgramRun again = test::RunProgram(QStringLiteral(HOMEPLAN_EXE), args);
        EXPECT_TRUE(again.exitCode == 0 || again.exitCode == 1)
            << again.err.left(500).toStdString();
        std::map<std::pair<std::string, std::string>, int> copies;
        bool anyTorn = false;
        for (const PlanListEntry& e : ListPlanFile("plans.txt").entries) {
            ++copies[{e.name, e.date}];
            anyTorn = anyTorn || e.unfinished;
        }
        EXPECT_FALSE(anyTorn);
        EXPECT_EQ(stagingFiles(), 0);
        EXPECT_FALSE(QFile::exists(QStringLiteral("plans.txt.appending")));
        EXPECT_EQ(test::ReadBytes(QStringLiteral("plans.txt")).substr(0, earlier.size()), earlier);
        lost += static_cast<int>(2001 - copies.size());
        EXPECT_EQ(copies.size(), 2001u) << "run " << run << ", exit " << again.exitCode << ": "
                                        << again.err.left(1000).toStdString();
        for (const auto& [key, n] : copies)
            twice += n > 1;
    }
    std::cout << "[ kills    ] " << runs << " runs of --import-careplan (one run: " << whole
              << " ms), " << killed << " killed, " << torn << " left a torn line, lost " << lost
              << ", duplicated " << twice << "; " << staged << " left a staging file, " << journals
              << " a journal\n";
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(twice, 0);
}
#endif

} // namespace
