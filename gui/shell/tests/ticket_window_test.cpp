// The ticket window through the main window's menu 記録 → サービス利用票, on
// a copy of the sample folder: a ticket made from the sample plan for a
// month, edited by clicking days and adding a line, saved, read again.
#include "core/tickets/Tickets.h"
#include "gui/records/TicketWindow.h"
#include "gui/reports/TicketReports.h"
#include "gui/widgets/Codec.h"
#include "tests/GuiFixture.h"
#include "tests/ReportTestUtil.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolBar>

#include <set>

using namespace homeplan;
using homeplan::test::S;

namespace {

class TicketWindowTest : public homeplan::test::WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        const QDir demo(QStringLiteral(HOMEPLAN_DEMO_DIR));
        for (const QString& name : demo.entryList(QDir::Files)) {
            QFile::remove(file(name));
            ASSERT_TRUE(QFile::copy(demo.filePath(name), file(name))) << name.toStdString();
        }
    }
    TicketWindow* Open() {
        QMenu* menu = Windows().main->menuBar()->findChild<QMenu*>(QStringLiteral("Record1"));
        EXPECT_TRUE(menu);
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == U("サービス利用票")) item = a;
        EXPECT_TRUE(item);
        if (!item) return nullptr;
        item->trigger();
        auto* w = Windows().main->findChild<TicketWindow*>(QStringLiteral("F_Riyouhyo"));
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }
    // A click on a cell of the grid, as the user clicks it.
    static void ClickCell(QTableWidget* grid, int row, int column,
                          Qt::KeyboardModifiers keys = {}) {
        QTableWidgetItem* item = grid->item(row, column);
        ASSERT_TRUE(item) << row << "," << column;
        grid->scrollToItem(item);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys,
                          grid->visualItemRect(item).center());
    }
    // The pages the preview of `button` shows, saved as `pdf` from its toolbar.
    static void PrintToPdf(QPushButton* button, const QString& pdf) {
        test::OnEveryPreview([&] { QTest::mouseClick(button, Qt::LeftButton); },
                             [&](report::ReportPreview& p) {
                                 QAction* save =
                                     p.findChild<QAction*>(QStringLiteral("ActSavePdf"));
                                 auto* bar = p.findChild<QToolBar*>(QStringLiteral("ToolBar"));
                                 ASSERT_TRUE(save && bar);
                                 msg::QueueFileName(pdf);
                                 QTest::mouseClick(bar->widgetForAction(save), Qt::LeftButton);
                             });
    }
    static QStringList Words(const QString& pdf, int page) {
        QStringList out;
        for (const test::PdfWord& w : test::PdfWords(pdf, page)) {
            out << w.text;
            EXPECT_GE(w.yMax - w.yMin, 6.99) << w.text.toStdString(); // no text below 7 pt
        }
        return out;
    }
    static void DoubleClickCell(QTableWidget* grid, int row, int column) {
        QTableWidgetItem* item = grid->item(row, column);
        ASSERT_TRUE(item) << row << "," << column;
        grid->scrollToItem(item);
        const QPoint at = grid->visualItemRect(item).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    static void Choose(TicketWindow* w, const char* client, const char* month) {
        w->ComboClient->setCurrentText(U(client));
        w->EditMonth->setText(QString::fromLatin1(month));
    }
};

} // namespace

TEST_F(TicketWindowTest, MadeFromThePlanEditedSavedAndReadAgain) {
    TicketWindow* w = Open();
    ASSERT_TRUE(w);
    Choose(w, "山田 太郎", "202702");
    QTest::mouseClick(w->BtnMake, Qt::LeftButton);
    // The sample plan's weekly services; codes and the nurse's office come
    // from the sample ticket of January.
    ASSERT_EQ(w->lines().size(), 4u);
    EXPECT_EQ(w->lines()[0].service, S("訪問介護"));
    EXPECT_EQ(w->lines()[0].code, "111111");
    EXPECT_EQ(w->lines()[0].PlannedTotal(), 8); // Mondays and Thursdays of February 2027
    EXPECT_EQ(w->lines()[1].office, "1390000113");
    EXPECT_EQ(w->GridLines->rowCount(), 8);
    EXPECT_EQ(w->ListProblems->count(), 0) << w->ListProblems->item(0)->text().toStdString();
    const long before = w->check().result.countedUnits;
    EXPECT_TRUE(w->LabelTotals->text().contains(U("区分支給限度基準額: 19705 単位")));

    // Monday the 8th off.
    const int day8 = TicketWindow::ColFirstDay + 7;
    ASSERT_EQ(w->GridLines->item(0, day8)->text(), QStringLiteral("1"));
    ClickCell(w->GridLines, 0, day8);
    EXPECT_EQ(w->lines()[0].PlannedOn(8), 0);
    EXPECT_EQ(w->GridLines->item(0, day8)->text(), QString());
    EXPECT_EQ(w->GridLines->item(0, TicketWindow::kTotalColumn)->text(), QStringLiteral("7"));
    EXPECT_EQ(w->check().result.countedUnits, before - 387);

    // A line added: the wheelchair, once in the month.
    QTest::mouseClick(w->BtnAddLine, Qt::LeftButton);
    ASSERT_EQ(w->lines().size(), 5u);
    w->GridLines->item(8, TicketWindow::ColService)->setText(U("福祉用具貸与"));
    // The office and the code picked from their masters by a double-click:
    // さくら福祉用具センター, the fourth office; then its kind's code comes first.
    msg::QueueChoice(3);
    DoubleClickCell(w->GridLines, 8, TicketWindow::ColOffice);
    EXPECT_EQ(w->lines()[4].office, "1490000117");
    msg::QueueChoice(0);
    DoubleClickCell(w->GridLines, 8, TicketWindow::ColCode);
    EXPECT_EQ(w->lines()[4].code, "171111");
    ClickCell(w->GridLines, 8, TicketWindow::ColFirstDay);
    EXPECT_EQ(w->check().result.countedUnits, before - 387 + 600);
    EXPECT_EQ(w->ListProblems->count(), 0);
    // 5 items in the cost list: 訪問介護, 訪問看護, 通所介護, 福祉用具貸与.
    EXPECT_EQ(w->ListCosts->count(), 4);

    // 実績 differing from 予定 is a problem naming line and day.
    ClickCell(w->GridLines, 1, TicketWindow::ColFirstDay + 3); // 実績 of Thursday the 4th
    ASSERT_GE(w->ListProblems->count(), 1);
    EXPECT_TRUE(w->ListProblems->item(0)->text().startsWith(
        U("1 行目 1 日"))) // nothing provided on the 1st
        << w->ListProblems->item(0)->text().toStdString();
    QTest::mouseClick(w->BtnActual, Qt::LeftButton); // 実績 as planned
    EXPECT_EQ(w->ListProblems->count(), 0);

    w->EditIssued->setText(QStringLiteral("2027/01/28"));
    QTest::mouseClick(w->BtnSave, Qt::LeftButton);
    EXPECT_TRUE(shown().join(QString()).contains(U("保存しました")));
    EXPECT_FALSE(w->modified());

    // Read again from the file, after the window was closed and opened.
    const std::vector<TicketLine> saved = w->lines();
    w->close();
    w = Open();
    Choose(w, "山田 太郎", "202702");
    QTest::mouseClick(w->BtnLoad, Qt::LeftButton);
    EXPECT_EQ(w->lines(), saved);
    EXPECT_EQ(w->EditIssued->text(), QStringLiteral("2027/01/28"));
    const TicketFile f = ReadTicketFile(kTicketFileName);
    EXPECT_EQ(f.versions.size(), 2u); // the sample's January and this one
    const TicketRecord* feb = FindTicket(f, S("山田 太郎"), "202702");
    ASSERT_TRUE(feb);
    EXPECT_EQ(feb->lines(), saved);

    // Printed: 第6表 with every line, then 第7表 with the totals.
    const QString pdf = file(QStringLiteral("ticket.pdf"));
    PrintToPdf(w->BtnPrint, pdf);
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList use = Words(pdf, 1);
    for (const char* word :
         {"第6表", "サービス利用票（兼居宅（介護予防）サービス計画）", "利用者確認", "対象年月",
          "令和9年2月分", "区分支給限度基準額", "19,705", "身体介護（見本）", "訪問看護（見本）",
          "通所介護（見本）", "生活援助（見本）", "福祉用具貸与（見本）", "みどりヘルパー",
          "ひかり訪問看護ステーション", "合計回数", "予定", "実績"})
        EXPECT_TRUE(use.contains(U(word))) << word;
    const QStringList sheet = Words(pdf, 2);
    const BenefitResult& r = w->check().result;
    for (const QString& word :
         {U("第7表"), U("サービス利用票別表"), U("区分支給限度管理・利用者負担計算"),
          U("種類別支給限度管理"), U("要介護認定期間中の短期入所利用日数"), U("合計"),
          QLocale(QLocale::Japanese).toString(static_cast<qlonglong>(r.total.cost)),
          QLocale(QLocale::Japanese).toString(static_cast<qlonglong>(r.total.benefit)),
          QLocale(QLocale::Japanese).toString(static_cast<qlonglong>(r.total.userInsured)),
          U("111111"), U("112211"), U("131111"), U("151111"), U("171111")})
        EXPECT_TRUE(sheet.contains(word)) << word.toStdString();

    // One office's 提供票: only its lines.
    const QString office = file(QStringLiteral("office.pdf"));
    msg::QueueChoice(0); // the first office of the lines: みどりヘルパー
    PrintToPdf(w->BtnPrintOffice, office);
    const QStringList given = Words(office, 1);
    EXPECT_TRUE(given.contains(U("サービス提供票")));
    EXPECT_TRUE(given.contains(U("保険者確認印")));
    EXPECT_TRUE(given.contains(U("身体介護（見本）")));
    EXPECT_TRUE(given.contains(U("生活援助（見本）")));
    EXPECT_FALSE(given.contains(U("通所介護（見本）")));
    EXPECT_FALSE(given.contains(U("訪問看護（見本）")));
    const QStringList givenSheet = Words(office, 2);
    EXPECT_TRUE(givenSheet.contains(U("提供票別表")));
    EXPECT_FALSE(givenSheet.contains(U("151111")));

    // Saved again: a new version replacing it, the first kept.
    w->GridLines->item(0, TicketWindow::ColHours)->setText(QStringLiteral("1000-1130"));
    QTest::mouseClick(w->BtnSave, Qt::LeftButton);
    const TicketFile again = ReadTicketFile(kTicketFileName);
    EXPECT_EQ(again.versions.size(), 3u);
    EXPECT_EQ(again.versions[2].version.replaces, feb->version.id);
    EXPECT_EQ(FindTicket(again, S("山田 太郎"), "202702")->lines()[0].hours, "1000-1130");

    // 履歴: the first saved version opened again.
    msg::QueueChoice(0);
    QTest::mouseClick(w->BtnHistory, Qt::LeftButton);
    EXPECT_EQ(w->lines()[0].hours, "1000-1100");
    EXPECT_EQ(w->lines(), saved);
}

// Lines of the ticket file that cannot be read are named with the file and
// their line numbers, never left out in silence: one of the client's own
// (読込 reads only those) and one whose name was edited by hand to hold a TAB
// outside quotes (作成 reads the whole file).
TEST_F(TicketWindowTest, LinesThatCannotBeReadAreNamed) {
    const std::string demo = test::ReadBytes(file(QStringLiteral("Riyouhyo.txt")));
    const std::string quoted = "\"" + S("山田 太郎") + "\"";
    ASSERT_EQ(demo.find(quoted), 0u);
    test::WriteBytes(file(QStringLiteral("Riyouhyo.txt")), demo + quoted + ",broken\r\n" +
                                                               S("山田") + "\t" + S("太郎") +
                                                               demo.substr(quoted.size()));
    TicketWindow* w = Open();
    ASSERT_TRUE(w);
    Choose(w, "山田 太郎", "202701");
    msg::History().clear();
    QTest::mouseClick(w->BtnLoad, Qt::LeftButton);
    EXPECT_EQ(w->lines().size(), 4u) << "the readable ticket is shown";
    ASSERT_EQ(msg::History().size(), 1);
    EXPECT_TRUE(msg::LastText().contains(U("Riyouhyo.txt 2 行目: 利用票の記録として読めません")))
        << msg::LastText().toStdString();
    EXPECT_FALSE(msg::LastText().contains(U("3 行目")));

    Choose(w, "山田 太郎", "202702");
    msg::History().clear();
    QTest::mouseClick(w->BtnMake, Qt::LeftButton);
    EXPECT_EQ(w->lines().size(), 4u);
    ASSERT_EQ(msg::History().size(), 1);
    for (const char* line : {"Riyouhyo.txt 2 行目", "Riyouhyo.txt 3 行目"})
        EXPECT_TRUE(msg::LastText().contains(U(line))) << msg::LastText().toStdString();
}

TEST_F(TicketWindowTest, AChangeOfLevelAndTheLinesCarryingTheExcess) {
    TicketWindow* w = Open();
    ASSERT_TRUE(w);
    Choose(w, "山田 太郎", "202701");
    QTest::mouseClick(w->BtnLoad, Qt::LeftButton);
    ASSERT_EQ(w->lines().size(), 4u);
    // Ctrl-clicks count more visits in a day until the limit is passed.
    for (int i = 0; i < 9; ++i)
        for (int d = 1; d <= 28; ++d)
            ClickCell(w->GridLines, 4, TicketWindow::ColFirstDay + d - 1, Qt::ControlModifier);
    EXPECT_GT(w->check().result.over, 0);
    const auto& r = w->check().result;
    ASSERT_FALSE(r.carriers.empty());
    EXPECT_EQ(r.carriers.front(), 3u); // by default the last line
    EXPECT_TRUE(w->LabelTotals->text().contains(U("既定: 最後の行から")));
    // The care manager chooses line 3.
    w->GridLines->item(4, TicketWindow::ColExcess)->setCheckState(Qt::Checked);
    EXPECT_EQ(w->check().result.carriers.front(), 2u);
    // 要介護３ from the 15th: its higher limit holds.
    w->ComboChangedLevel->setCurrentText(U("要介護３"));
    EXPECT_EQ(w->check().limit, 27048);
    EXPECT_TRUE(w->LabelTotals->text().contains(U("要介護３")));
}

// A ticket of more lines than one page holds: 第6表 runs on over as many
// pages as they need, and 第7表 after it holds a row for every line.
TEST(TicketPapers, EveryLineOnAsManyPagesAsItNeeds) {
    report::TicketPaper p;
    p.ticket.version.client = S("山田 太郎");
    p.ticket.month = "202702";
    p.ticket.careLevel = S("要介護２");
    for (int i = 0; i < 40; ++i) {
        TicketLine l;
        l.office = "1390000111";
        l.code = "111111";
        l.service = S("訪問介護") + std::to_string(i + 1);
        l.hours = "0900-1000";
        l.SetPlanned(1 + i % 28, 1);
        p.lines.push_back(l);
    }
    p.ticket.setLines(p.lines);
    p.check = CheckTicket(p.ticket, nullptr, p.codes, p.offices);
    const report::Pages pages = report::MakeTicketReport(p);
    int use = 0, sheet = 0;
    std::set<QString> lines, rows;
    for (const auto& page : pages) {
        const bool isUse = page->name() == QStringLiteral("TicketUse");
        (isUse ? use : sheet) += 1;
        for (const report::Item& it : page->items()) {
            if (isUse && it.name.startsWith(QStringLiteral("Service"))) lines.insert(it.text);
            if (!isUse && it.name.endsWith(QStringLiteral("_2")) &&
                it.name.startsWith(QStringLiteral("Row")))
                rows.insert(it.text);
        }
    }
    EXPECT_EQ(use, 3); // 15 lines a page
    EXPECT_GE(sheet, 2);
    for (int i = 0; i < 40; ++i) {
        const QString name = U("訪問介護") + QString::number(i + 1);
        EXPECT_TRUE(lines.count(name)) << i;
        EXPECT_TRUE(rows.count(name)) << i;
    }
}
