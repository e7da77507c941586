// "連携CSV出力" and "事業所マスター" through the main window's menus, and the
// command line for scripts.
#include "core/masters/Prefs.h"
#include "gui/masters/OfficeMasterWindow.h"
#include "gui/sheets/PlanLoad.h"
#include "gui/shell/ExportWindow.h"
#include "gui/shell/MainWindow.h"
#include "tests/CsvReader.h"
#include "tests/GuiFixture.h"
#include "tests/RunProgram.h"
#include "tests/SmallDisk.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace homeplan;
using homeplan::test::S;
using homeplan::test::WriteBytes;

namespace {

using namespace PlanField;

// The plan that the tests export. Its values must agree with the masters written below: the
// client, author and own office are the same there, and Sheet2Memo(21) names the second line of
// Jigyosyo.txt, which is why the window checks that office. Dates are in the era form; one test
// puts 2026/12/17 in PlanDate and expects it to be listed as a problem.
PlanRecord Plan() {
    PlanRecord p = PlanRecord::Blank();
    p.f[ClientName] = S("山田 太郎");
    p.f[BirthDate] = S("昭和10年04月12日");
    p.f[AuthorName] = S("高橋 由美");
    p.f[OfficeName] = S("みどり居宅介護支援センター");
    p.f[PlanDate] = S("令和08年12月17日");
    p.f[FirstPlanDate] = S("令和08年12月01日");
    p.f[CareLevel] = S("要介護２");
    p.f[UseReason] = S("初回");
    p.f[CertState] = S("認定済");
    p.f[Sheet2Memo(1)] = S("入浴できる");
    p.f[Sheet2Memo(13)] = S("入浴介助"); // the service its ○ stands for
    p.f[Sheet2Memo(21)] = S("あおぞらデイ");
    // The only filled cell of the week. A day has 24 cells, so index 3 * 24 + 5 = 77 is day 3, row
    // 5, both counted from 0. In the weekly CSV the first test expects it as day "4" starting at
    // "0900".
    WeekCellState s;
    s.Text = S("通所介護");
    s.Color = kColorYellow;
    s.Top = CellRestTop(6);
    p.setCell(3 * 24 + 5, s);
    return p;
}

// Writes the three masters under relative names, so the test's work folder must already be the
// current directory. Only the client line varies between tests; the own office and the two service
// offices stay the same. The number and the leading service code of an office, such as 1300000155
// and 15, come back in the names of the exported files.
void WriteMasters(const char* client) {
    WriteBytes(QStringLiteral("Riyou.txt"), S(client) + "\r\n");
    WriteBytes(QStringLiteral("Jisya.txt"),
               S("みどり居宅介護支援センター,架空区9-9,高橋 由美,1300000043,100-0009\r\n"));
    WriteBytes(QStringLiteral("Jigyosyo.txt"),
               S("ひまわりヘルパー,1300000111,11 訪問介護,,\r\n"
                 "あおぞらデイ,1300000155,15 通所介護,100-0015,架空区5\r\n"));
}

// The client's name has to match the one in Plan(). The line has 16 fields; the last five, from
// 131001 on, are those that kOldClient lacks.
const char* const kGoodClient =
    "0000100001,山田 太郎,1935/04/12,架空区1-2,初回,認定済,2026/10/01,2026/11/01,2027/10/31,"
    "要介護２,一人暮らし,131001,100-0001,ヤマダ タロウ,男,03-1234-5678";
const char* const kOldClient = // written before the added fields: no 保険者番号
    "0000100001,山田 太郎,1935/04/12,架空区1-2,初回,認定済,2026/10/01,2026/11/01,2027/10/31,"
    "要介護２,一人暮らし";

class ExportWindowTest : public test::WindowsTest {
  protected:
    QStringList items(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    QStringList files(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }
    ExportWindow* open() {
        Windows().main->findChild<QAction*>(QStringLiteral("NRenkei"))->trigger();
        EXPECT_NE(Windows().exportWindow.make(), nullptr);
        EXPECT_TRUE(Windows().exportWindow.make()->isVisible());
        return Windows().exportWindow.make();
    }
};

TEST_F(ExportWindowTest, MenuOpensThePlanAndWritesTheSetForTheCheckedOffice) {
    WriteMasters(kGoodClient);
    LoadRecordIntoEditors(InHand(), Plan());
    QDir().mkdir(QStringLiteral("out"));
    ExportWindow* w = open();
    EXPECT_EQ(w->LabelClient->text(), QString::fromUtf8("山田 太郎"));
    ASSERT_EQ(w->OfficeList->count(), 2);
    EXPECT_EQ(w->OfficeList->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->OfficeList->item(1)->checkState(), Qt::Checked) << "named in column *2";
    EXPECT_EQ(w->ProblemList->item(0)->text(), QString::fromUtf8("出力できます。"));

    msg::QueueFileName(file(QStringLiteral("out")));
    w->BtnFolder->click();
    EXPECT_EQ(w->EditFolder->text(), file(QStringLiteral("out")));
    w->BtnOutput->click();
    const QStringList written = files(file(QStringLiteral("out")));
    ASSERT_EQ(written.size(), 4) << shown().join(QLatin1Char('\n')).toStdString();
    const QString stamp = written[0].right(18);
    for (const char* prefix : {"UP1KYO_", "UP2KYO_", "UP3KYO_", "UPHOSOKU_000000_"})
        EXPECT_TRUE(written.contains(QString::fromLatin1(prefix) +
                                     QStringLiteral("1300000043_43_1300000155_15_") + stamp))
            << prefix;
    const QStringList boxes = shown();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.back().contains(written[0]));
    const std::string weekly =
        test::ReadBytes(file(QStringLiteral("out/UP3KYO_1300000043_43_1300000155_15_") + stamp));
    const std::vector<test::CsvRow> rows = test::ReadExchangeCsv(weekly);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][5].text, S("通所介護"));
    EXPECT_EQ(rows[0][6].text, "4");
    EXPECT_EQ(rows[0][7].text, "0900");

    // Pressed again: the folder holds the same set already, so none is
    // written a second time, and the window says which set is there.
    w->BtnOutput->click();
    EXPECT_EQ(files(file(QStringLiteral("out"))), written);
    EXPECT_TRUE(
        shown().join(QString()).contains(QString::fromUtf8("同じ内容の組がすでにあります")));
    EXPECT_TRUE(items(w->ProblemList).join(QString()).contains(written[0]));

    // The folder is remembered for the next time.
    EXPECT_EQ(FromSjis(ReadPrefsFile().Get("export.folder")), file(QStringLiteral("out")));
    delete Windows().exportWindow.make();
    Windows().exportWindow = nullptr;
    EXPECT_EQ(open()->EditFolder->text(), file(QStringLiteral("out")));
}

// How plainly the "_" of a text shows in a widget: the most clearly dark
// pixels (darker than mid-grey) that one pixel row of its picture has beyond
// the picture of the same text with blanks for the "_" (the row where the
// "_" sits).
static int UnderscoreInk(QWidget* shows, const std::function<void(const QString&)>& setText,
                         const QString& text) {
    EXPECT_TRUE(text.contains(QLatin1Char('_'))) << text.toStdString();
    auto darkByRow = [&] {
        const QImage img = shows->grab().toImage();
        std::vector<int> rows(static_cast<std::size_t>(img.height()));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                rows[static_cast<std::size_t>(y)] += qGray(img.pixel(x, y)) < 128;
        return rows;
    };
    const std::vector<int> with = darkByRow();
    // No-break blanks: the lines break where they broke with the "_".
    setText(QString(text).replace(QLatin1Char('_'), QChar(0x00A0)));
    const std::vector<int> without = darkByRow();
    setText(text);
    int most = 0;
    for (std::size_t y = 0; y < with.size() && y < without.size(); ++y)
        most = std::max(most, with[y] - without[y]);
    return most;
}

// The names of the files written show their "_" after 出力, in the result
// list and in the box, also where the desktop's own face is one whose "_"
// is a hairline (a Japanese Linux desktop's IPA Gothic).
TEST_F(ExportWindowTest, WrittenFileNamesShowTheirUnderscores) {
    WriteMasters(kGoodClient);
    LoadRecordIntoEditors(InHand(), Plan());
    QDir().mkdir(QStringLiteral("out"));
    const QFont desktop = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("IPAGothic"), 9));
    ExportWindow* w = open();
    w->EditFolder->setText(file(QStringLiteral("out")));

    int boxInk = -1;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll.stop();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label)
            boxInk = UnderscoreInk(
                label, [&](const QString& t) { label->setText(t); }, label->text());
        box->accept();
    });
    poll.start();
    msg::SetTestMode(false);
    w->BtnOutput->click();
    msg::SetTestMode(true);
    QApplication::setFont(desktop);
    ASSERT_EQ(files(file(QStringLiteral("out"))).size(), 4);

    QListWidgetItem* result = w->ProblemList->item(0);
    ASSERT_TRUE(result->text().startsWith(QString::fromUtf8("出力しました")))
        << result->text().toStdString();
    const int listInk = UnderscoreInk(
        w->ProblemList->viewport(), [&](const QString& t) { result->setText(t); }, result->text());
    // At least two of the names' "_" drawn plainly: each is some 6 pixels wide.
    EXPECT_GE(boxInk, 12);
    EXPECT_GE(listInk, 12);
}

// A set whose program stopped after its commit is finished at the next
// start in the export folder of Option.txt, a folder named in Japanese here,
// and the message names that folder as the user wrote it.
TEST_F(ExportWindowTest, ASetLeftByAStoppedProgramIsFinishedAtStartInItsFolder) {
    const QString folder = file(U("送付フォルダ"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/.homeplan-staging-1-0")));
    WriteBytes(folder + QStringLiteral("/.homeplan-staging-1-0/UP1KYO_a.csv"), "z");
    WriteBytes(folder + QStringLiteral("/.homeplan-staging-1-0/journal"),
               "UP1KYO_a.csv\r\nEND\r\n");
    Prefs prefs;
    prefs.Set("export.folder", ToSjis(folder));
    WritePrefsFile(prefs);

    RecoverExportFolder(Windows().main);
    EXPECT_EQ(files(folder), QStringList{QStringLiteral("UP1KYO_a.csv")});
    ASSERT_EQ(msg::History().size(), 1);
    const QString told = msg::History().front().text;
    EXPECT_TRUE(told.contains(U("出力先「") + folder + U("」"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("UP1KYO_a.csv"))) << told.toStdString();
}

TEST_F(ExportWindowTest, MissingValuesAreListedAndNothingIsWritten) {
    // Two faults are planted: the client line ends before the 保険者番号, and the plan date below is
    // not in the era form. Both must be listed at once, not just the first one found.
    WriteMasters(kOldClient);
    PlanRecord p = Plan();
    p.f[PlanDate] = "2026/12/17";
    LoadRecordIntoEditors(InHand(), p);
    ExportWindow* w = open();
    const QString listed = items(w->ProblemList).join(QLatin1Char('\n'));
    EXPECT_TRUE(listed.contains(QString::fromUtf8("[第1表] 保険者番号"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QString::fromUtf8("居宅サービス計画作成（変更）日")));
    EXPECT_TRUE(listed.contains(QString::fromUtf8("参考 [第1表] 認定日"))) << "a note";
    w->EditFolder->setText(work_->path());
    const QStringList before = files(work_->path());
    // Reading the boxes also empties the list, so the count of one below covers only the press of
    // the output button.
    shown();
    w->BtnOutput->click();
    EXPECT_EQ(files(work_->path()), before);
    const QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QString::fromUtf8("出力していません")));

    // Mended in the master, the same window writes.
    WriteMasters(kGoodClient);
    // The window is not opened again after the master and the plan are mended, so this passes only
    // if the output button reads both afresh instead of relying on the problems found at opening.
    p.f[PlanDate] = S("令和08年12月17日");
    LoadRecordIntoEditors(InHand(), p);
    w->BtnOutput->click();
    // The work folder also holds the master files, hence the filter on *.CSV.
    EXPECT_EQ(QDir(work_->path()).entryList({QStringLiteral("*.CSV")}, QDir::Files).size(), 4);
}

TEST_F(ExportWindowTest, OfficeMasterFromTheMenuChecksItsFields) {
    Windows().main->findChild<QAction*>(QStringLiteral("NJigyosyo"))->trigger();
    ASSERT_NE(Windows().officeMaster.make(), nullptr);
    EXPECT_TRUE(Windows().officeMaster.make()->isVisible());
    EXPECT_EQ(Windows().officeMaster.make()->windowTitle(), QString::fromUtf8("事業所マスター"));
    Windows().officeMaster.make()->Edit1->setText(QString::fromUtf8("ひまわりヘルパー"));
    Windows().officeMaster.make()->Edit2->setText(QStringLiteral("130000011"));
    Windows().officeMaster.make()->ComboBox1->setCurrentIndex(0);
    Windows().officeMaster.make()->Button1->click();
    EXPECT_TRUE(shown().join(QString()).contains(QString::fromUtf8("事業所番号")));
    EXPECT_EQ(Windows().officeMaster.make()->ListBox1->model()->rowCount(), 0);
    Windows().officeMaster.make()->Edit2->setText(QStringLiteral("1300000111"));
    Windows().officeMaster.make()->ComboBox1->setCurrentIndex(7); // after the empty entry
    Windows().officeMaster.make()->Button1->click();
    Windows().officeMaster.make()->Btn_Write->click();
    EXPECT_EQ(test::ReadBytes(QStringLiteral("Jigyosyo.txt")),
              S("ひまわりヘルパー,1300000111,17 福祉用具貸与,,\r\n"));
}

// Runs the real program in a process of its own. The arguments are the plan file, the line in it
// counted from 1, the output folder, and then one or more office numbers.
test::ProgramRun ExportCommand(const QStringList& args) {
    return test::RunProgram(QStringLiteral(HOMEPLAN_EXE),
                            QStringList{QStringLiteral("--export-careplan")} + args);
}

TEST(ExportCommand, WritesForTheNamedOfficesOrReportsTheProblems) {
    test::ScopedWorkDir dir;
    WriteMasters(kOldClient);
    WriteBytes(QStringLiteral("plan.csv"), BuildRecordLine(Plan()) + "\r\n");
    QDir().mkdir(QStringLiteral("out"));
    const QString out = dir.file(QStringLiteral("out"));
    test::ProgramRun r = ExportCommand(
        {QStringLiteral("plan.csv"), QStringLiteral("1"), out, QStringLiteral("1300000111")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("保険者番号"))) << r.err.toStdString();
    EXPECT_TRUE(QDir(out).isEmpty());

    WriteMasters(kGoodClient);
    r = ExportCommand({QStringLiteral("plan.csv"), QStringLiteral("1"), out,
                       QStringLiteral("1300000111"), QStringLiteral("1300000155")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList names = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two offices with four files each make 8. Standard output carries one bare file name per
    // line, without the folder, which is why the folder is put in front below.
    EXPECT_EQ(names.size(), 8);
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name).size(), 8);
    for (const QString& n : names)
        EXPECT_TRUE(QFile::exists(out + QLatin1Char('/') + n)) << n.toStdString();

    r = ExportCommand(
        {QStringLiteral("plan.csv"), QStringLiteral("1"), out, QStringLiteral("9999999999")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains(QStringLiteral("9999999999")));
    r = ExportCommand(
        {QStringLiteral("plan.csv"), QStringLiteral("2"), out, QStringLiteral("1300000111")});
    EXPECT_NE(r.exitCode, 0) << "no line 2";
}

// A hand-edited office number of the office named in column *2 goes into
// sheet (2) bare: it is checked like every value and named by master, line
// and field; the message reaches the terminal escaped.
TEST(ExportCommand, ABadOfficeNumberOfAnyMasterLineIsAProblem) {
    test::ScopedWorkDir dir;
    WriteMasters(kGoodClient);
    WriteBytes(QStringLiteral("Jigyosyo.txt"),
               S("ひまわりヘルパー,1300000111,11 訪問介護,,\r\n"
                 "あおぞらデイ,13\"00\x1b[7m\rX,15 通所介護,100-0015,架空区5\r\n"));
    WriteBytes(QStringLiteral("plan.csv"), BuildRecordLine(Plan()) + "\r\n");
    QDir().mkdir(QStringLiteral("out"));
    const QString out = dir.file(QStringLiteral("out"));
    const test::ProgramRun r = ExportCommand(
        {QStringLiteral("plan.csv"), QStringLiteral("1"), out, QStringLiteral("1300000111")});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("サービス事業者コード"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("Jigyosyo.txt） 2 行目の事業所番号")))
        << r.err.toStdString();
    // The doubled backslashes look for the visible text \x1b and \x0d in the message, while the
    // next check makes sure that no raw escape character got through.
    EXPECT_TRUE(r.err.contains(QStringLiteral("\\x1b[7m\\x0dX"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QChar(0x1b)));
    EXPECT_TRUE(QDir(out).isEmpty());
}

// The offices are decided before anything is written: one named twice is
// refused. Then each office's set stands on its own: a full disk at the
// second office keeps the first one's whole set, says which office failed
// and exits non-zero; the retry tells which set is already there and sends
// it no second time.
TEST(ExportCommand, ResultsPerOfficeAndNoSetTwice) {
    test::ScopedWorkDir dir;
    WriteMasters(kGoodClient);
    WriteBytes(QStringLiteral("plan.csv"), BuildRecordLine(Plan()) + "\r\n");
    QDir().mkdir(QStringLiteral("out"));
    const QString out = dir.file(QStringLiteral("out"));
    const QStringList twice = {
        QStringLiteral("plan.csv"),   QStringLiteral("1"),          out,
        QStringLiteral("1300000111"), QStringLiteral("1300000155"), QStringLiteral("1300000111")};
    test::ProgramRun r = ExportCommand(twice);
    // Exit code 2 marks a refused list of arguments; an export that was tried and failed gives 1,
    // as further down.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("2回指定されています"))) << r.err.toStdString();
    EXPECT_TRUE(QDir(out).isEmpty());

    // Room for one set: tmpfs gives each file a page.
    test::SmallDisk disk(std::filesystem::path(out.toStdString()) / "small", 6 * 4096);
    // The check for an office named twice has already run by now, so skipping here gives up only
    // the full-disk part.
    if (!disk.isTmpfs()) GTEST_SKIP() << "needs root for a small tmpfs";
    const QString small = QString::fromStdString(disk.dir().string());
    const QStringList args = {QStringLiteral("plan.csv"), QStringLiteral("1"), small,
                              QStringLiteral("1300000111"), QStringLiteral("1300000155")};
    // The first set's four files take four of the six pages. The second set needs four more and
    // finds two at most, so it fails while the first one stays.
    r = ExportCommand(args);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QStringList names = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(names.size(), 4) << r.err.toStdString();
    for (const QString& n : names)
        EXPECT_TRUE(n.contains(QStringLiteral("_1300000111_11_"))) << n.toStdString();
    EXPECT_TRUE(
        r.err.contains(QString::fromUtf8("事業所番号 1300000155（あおぞらデイ）: 出力できません")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("2 事業所のうち 1 事業所の出力に失敗しました")));
    // Hidden entries and folders are listed too, so that a temporary file or folder left behind by
    // the failed second set would show up as a difference.
    QStringList onDisk = QDir(small).entryList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(onDisk, sorted) << "a set whole, nothing else";

    // The same command on the same full disk: the first office's set is already there and is not
    // written again, and the second still does not fit. So no name is printed, the exit code is 1
    // again, and the folder must be unchanged.
    r = ExportCommand(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("同じ内容の組がすでに出力先にある")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(names[0])) << r.err.toStdString();
    onDisk = QDir(small).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                   QDir::Name);
    EXPECT_EQ(onDisk, sorted);
}

} // namespace

// The plan's certification fields against the client master's now: each
// difference is listed as 要確認 with the field and both values; the plan
// still goes out as it is.
TEST_F(ExportWindowTest, CertificationDifferingFromTheMasterIsListedToConfirm) {
    WriteMasters(kGoodClient);
    PlanRecord p = Plan();
    p.f[CertDate] = S("令和8年10月1日");   // as the master (2026/10/01)
    p.f[CertFrom] = S("令和08年11月01日"); // the same day, written otherwise
    p.f[CertUntil] = S("令和8年10月31日"); // the master says 2027/10/31
    p.f[CareLevel] = S("要介護１");        // the master says 要介護２
    p.f[Address] = S("架空区1-2");
    LoadRecordIntoEditors(InHand(), p);
    ExportWindow* w = open();
    QStringList checks;
    for (const QString& item : items(w->ProblemList))
        if (item.startsWith(U("要確認"))) checks << item;
    EXPECT_EQ(checks,
              QStringList({U("要確認 [第1表] 認定の有効期間（終了）: 計画と利用者マスターで違います"
                             "（計画 ／ 利用者マスター）「令和8年10月31日 ／ 令和9年10月31日」"),
                           U("要確認 [第1表] 要介護状態区分: 計画と利用者マスターで違います"
                             "（計画 ／ 利用者マスター）「要介護１ ／ 要介護２」")}));
    EXPECT_EQ(w->ProblemList->item(0)->text(), U("出力できます。"));
}
