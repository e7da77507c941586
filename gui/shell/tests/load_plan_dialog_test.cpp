// The load dialog: listing a file, and what a double-click does.
#include "gui/shell/LoadPlanDialog.h"

#include "core/plan/HistoryCache.h"
#include "core/plan/PlanFile.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"
#include "core/text/CommaText.h"
#include "gui/sheets/PlanLoad.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/sheets/WeeklyGridEditor.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "tests/GuiFixture.h"
#include "tests/RecordSamples.h"
#include "tests/SheetInput.h"
#include "tests/ViewCells.h"

#include <algorithm>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace homeplan;
using namespace homeplan::test;

namespace {

class ReadDTTest : public WindowsTest {
  protected:
    QStringList entries() const {
        QStringList out;
        for (int i = 0; i < RowCount(Windows().loadDialog.make()->ListBox1); ++i)
            out << TextAt(Windows().loadDialog.make()->ListBox1, i);
        return out;
    }
    void list(const QString& path) { PickPlanFile(path); }
    void doubleClick(int row) { DoubleClickPlan(row); }
};

// The level is fixed to "L", which is why expected entries end in " / L". No line end is added;
// callers append "\r\n" or leave it off.
std::string Line(const std::string& name, const std::string& date, int seed = 0) {
    return BuildRecordLine(SampleRecord(name, date, "L", seed));
}

} // namespace

TEST_F(ReadDTTest, DialogAsDesigned) {
    LoadPlanDialog* d = Windows().loadDialog.make();
    EXPECT_EQ(d->windowTitle(), U("読込データー指定"));
    EXPECT_EQ(FindControl<QListView>(d, QStringLiteral("ListBox1"))->geometry(),
              QRect(32, 48, 385, 329));
    EXPECT_EQ(d->ListBox1->selectionMode(), QAbstractItemView::SingleSelection);
    QLabel* hint = FindControl<QLabel>(d, QStringLiteral("Label1"));
    EXPECT_EQ(hint->text(), U("ダブルクリックで指定してください"));
    EXPECT_EQ(hint->textFormat(), Qt::PlainText);
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(hint->isHidden());
    QPushButton* button = FindControl<QPushButton>(d, QStringLiteral("Button1"));
    EXPECT_EQ(button->text(), U("ファイル選択"));
    EXPECT_EQ(button->geometry(), QRect(320, 408, 75, 25));
}

TEST_F(ReadDTTest, ListsEveryReadableRecordAsNameDateLevel) {
    const std::string markup = "<b>" + kYamada + "</b> a,\"b\"";
    WriteBytes(QStringLiteral("plan.csv"),
               Line(markup, "R1") + "\r\n\r\ngarbage\r\n" + Line("B", kSo) + "\r\n1,2\r\n");
    list(file(QStringLiteral("plan.csv")));
    ASSERT_EQ(entries(), QStringList({U("<b>山田</b> a,\"b\" / R1 / L"), U("B / ソ / L")}));
    EXPECT_FALSE(Windows().loadDialog.make()->Label1->isHidden());
    EXPECT_EQ(Windows().loadDialog.make()->ChosenDataFile, file(QStringLiteral("plan.csv")));
    const QModelIndex second = IndexAt(Windows().loadDialog.make()->ListBox1, 1);
    EXPECT_EQ(second.data(listed::kLineRole).toLongLong(), 4);
    EXPECT_EQ(second.data(listed::kDateRole).toByteArray(), QByteArray(kSo.c_str()));
    const QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(U("3, 5 行目"))) << boxes[0].toStdString();

    // Cancelling the next file dialog keeps list, hint and file.
    list(QString());
    EXPECT_EQ(entries().size(), 2);
    EXPECT_EQ(Windows().loadDialog.make()->ChosenDataFile, file(QStringLiteral("plan.csv")));

    // A file that cannot be read: the list is emptied and the error shown.
    list(file(QStringLiteral("missing.csv")));
    EXPECT_TRUE(entries().isEmpty());
    ASSERT_EQ(shown().size(), 1);
}

// A Control double-click on the selected entry: its press takes the
// selection away, and the double press that follows loads nothing.
TEST_F(ReadDTTest, DoubleClickWithoutSelectionDoesNothing) {
    WriteBytes(QStringLiteral("plan.csv"), Line("A", "d") + "\r\n");
    list(file(QStringLiteral("plan.csv")));
    QListView* listBox = Windows().loadDialog.make()->ListBox1;
    ASSERT_EQ(RowCount(listBox), 1);
    QTest::mouseClick(listBox->viewport(), Qt::LeftButton, {}, RectAt(listBox, 0).center());
    ASSERT_TRUE(SelectedAt(listBox, 0));
    DoubleClickPlan(0, Qt::ControlModifier);
    EXPECT_FALSE(SelectedAt(listBox, 0));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(InHand().client(), "");
    EXPECT_TRUE(Windows().loadDialog.make()->isVisible());
}

TEST_F(ReadDTTest, RecordGoneSinceListingIsReportedAndChangesNothing) {
    WriteBytes(QStringLiteral("plan.csv"), Line("A", "d") + "\r\n" + Line("B", "e") + "\r\n");
    list(file(QStringLiteral("plan.csv")));
    WriteBytes(QStringLiteral("plan.csv"), Line("B", "e") + "\r\n");
    InHand().setClient("before");
    InHand().markChanged(Sheet::One);
    doubleClick(0);
    const QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(U("「A」"))) << boxes[0].toStdString();
    EXPECT_EQ(InHand().client(), "before");
    EXPECT_TRUE(InHand().modified());
}

TEST_F(ReadDTTest, BadRecordIsReportedWithLineAndField) {
    PlanRecord bad = SampleRecord("A", "d");
    bad.f[PlanField::Cell(3, PlanField::CellColor)] = "red";
    std::vector<std::string> f(bad.f.begin(), bad.f.end());
    WriteBytes(QStringLiteral("plan.csv"), Line("X", "y") + "\r\n" + JoinCommaText(f) + "\r\n");
    list(file(QStringLiteral("plan.csv")));
    shown();
    InHand().setClient("before");
    doubleClick(1);
    const QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(U("2 行目"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(U("月曜 7時のマスの背景色"))) << boxes[0].toStdString();
    EXPECT_EQ(InHand().client(), "before");
}

// The sample plan shipped with the demo masters loads whole: two clients of
// the client master, every sheet filled, services of the service master in
// the weekly grid, some of them half cells.
TEST_F(ReadDTTest, TheDemoSamplePlanLoadsWithItsMasters) {
    const QDir demo(QStringLiteral(HOMEPLAN_DEMO_DIR));
    auto masterLines = [&](const char* name) {
        QStringList out;
        ForEachLine(ReadBytes(demo.filePath(QString::fromLatin1(name))),
                    [&](std::string_view l) { out << FromSjis(std::string(l)); });
        return out;
    };
    const QStringList clients = masterLines("Riyou.txt"), authors = masterLines("Jisya.txt"),
                      services = masterLines("Service.txt");
    list(demo.filePath(QStringLiteral("SamplePlan.txt")));
    ASSERT_EQ(shown(), QStringList());
    ASSERT_EQ(RowCount(Windows().loadDialog.make()->ListBox1), 2);
    QSet<QString> names;
    for (int row = 0; row < 2; ++row) {
        doubleClick(row);
        ASSERT_EQ(shown(), QStringList()) << row;
        const QString client =
            ControlText(FindControl(Windows().sheet1.make(), QStringLiteral("ComboBox1")));
        const QString author =
            ControlText(FindControl(Windows().sheet1.make(), QStringLiteral("ComboBox2")));
        names << client;
        EXPECT_TRUE(std::any_of(clients.begin(), clients.end(), [&](const QString& l) {
            return l.section(',', 1, 1) == client;
        })) << client.toStdString();
        EXPECT_TRUE(std::any_of(authors.begin(), authors.end(), [&](const QString& l) {
            return l.section(',', 2, 2) == author;
        })) << author.toStdString();
        for (const char* name :
             {"Label12", "Label15", "Label16", "Label19", "Memo_1", "Memo_2", "Memo_4"})
            EXPECT_FALSE(
                ControlText(FindControl(Windows().sheet1.make(), QString::fromLatin1(name)))
                    .isEmpty())
                << name;
        for (const char* name : {"Memo1", "Memo5", "Memo13", "Edit1"})
            EXPECT_FALSE(
                ControlText(FindControl(Windows().sheet2.make(), QString::fromLatin1(name)))
                    .isEmpty())
                << name;
        // A ○ (insurance cover) only where a service is written and given
        // by a service office, never on the family's row or an empty one.
        for (int r = 1; r <= 4; ++r) {
            auto text = [&](int memo) {
                return ControlText(
                    FindControl(Windows().sheet2.make(), QStringLiteral("Memo%1").arg(memo)));
            };
            const QString mark = ControlText(
                FindControl(Windows().sheet2.make(), QStringLiteral("Label%1").arg(18 + r)));
            if (mark.isEmpty()) continue;
            EXPECT_FALSE(text(12 + r).isEmpty()) << "row " << r << " of plan " << row;
            EXPECT_FALSE(text(16 + r).contains(U("家族"))) << "row " << r << " of plan " << row;
        }
        int filled = 0, halves = 0;
        for (int k = 0; k < kCellCount; ++k) {
            const WeekCellState s = Windows().weekly.make()->CellState(k);
            if (s.Text.empty()) continue;
            ++filled;
            halves += s.Height < 17;
            EXPECT_TRUE(services.contains(FromSjis(s.Text))) << FromSjis(s.Text).toStdString();
        }
        EXPECT_GE(filled, 3) << row;
        EXPECT_GE(halves, 1) << row;
        EXPECT_FALSE(
            ControlText(FindControl(Windows().weekly.make(), QStringLiteral("Memo1"))).isEmpty());
    }
    EXPECT_EQ(names.size(), 2);
}

// The file dialog offers plan data (*.csv and *.txt alike) first, and opens
// again in the folder and with the filter the user last picked with.
TEST_F(ReadDTTest, TheFileDialogOffersPlanDataAndRemembersFolderAndFilter) {
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("sub")));
    const QString sample = file(QStringLiteral("sub/SamplePlan.txt"));
    WriteBytes(sample, Line("A", "d") + "\r\n");
    msg::QueueFilter(U("TXTファイル (*.txt)"));
    list(sample);
    const QStringList filters = msg::LastFileDialog().filter.split(QStringLiteral(";;"));
    ASSERT_GE(filters.size(), 2);
    EXPECT_EQ(filters.front(), U("計画データ (*.csv *.txt)"));
    EXPECT_EQ(filters.back(), U("すべてのファイル (*)"));
    EXPECT_EQ(entries(), QStringList({U("A / d / L")}));

    list(QString()); // opened again, cancelled
    EXPECT_EQ(QDir(msg::LastFileDialog().state.folder), QDir(file(QStringLiteral("sub"))));
    EXPECT_EQ(msg::LastFileDialog().state.selectedFilter, U("TXTファイル (*.txt)"));

    // Saving asks with the same filters, from the same folder.
    QAction* save = Windows().main->findChild<QAction*>(QStringLiteral("N1"));
    ASSERT_NE(save, nullptr);
    SetControlText(FindControl(Windows().sheet1.make(), QStringLiteral("ComboBox1")), U("B"));
    test::SetSheetText(Windows().sheet1.make(), QStringLiteral("Label16"), U("令和8年1月5日"));
    save->trigger(); // cancelled
    EXPECT_EQ(msg::LastFileDialog().filter, filters.join(QStringLiteral(";;")));
    EXPECT_EQ(QDir(msg::LastFileDialog().state.folder), QDir(file(QStringLiteral("sub"))));
}

// Every opening of ﾃﾞｰﾀ読込 lists its file afresh and names it; after
// ﾃﾞｰﾀ保存 it lists the file saved to, and the status line says where.
TEST_F(ReadDTTest, EachOpeningListsTheFileAfreshAndNamesIt) {
    WriteBytes(QStringLiteral("plan.csv"), Line("A", "d") + "\r\n");
    list(file(QStringLiteral("plan.csv")));
    EXPECT_TRUE(
        Windows().loadDialog.make()->LabelFile->text().contains(QStringLiteral("plan.csv")));
    Windows().loadDialog.make()->hide();

    QAction* save = Windows().main->findChild<QAction*>(QStringLiteral("N1"));
    QAction* load = Windows().main->findChild<QAction*>(QStringLiteral("N2"));
    ASSERT_NE(save, nullptr);
    ASSERT_NE(load, nullptr);
    // What ﾃﾞｰﾀ読込 shows, read while it is open; then it is closed.
    auto opened = [&] {
        QStringList seen;
        QTimer::singleShot(0, Windows().loadDialog.make(), [&] {
            seen = entries();
            seen.prepend(Windows().loadDialog.make()->LabelFile->text());
            Windows().loadDialog.make()->reject();
        });
        load->trigger();
        return seen;
    };
    SetControlText(FindControl(Windows().sheet1.make(), QStringLiteral("ComboBox1")), U("B"));
    test::SetSheetText(Windows().sheet1.make(), QStringLiteral("Label16"), U("令和8年1月5日"));
    for (const char* name : {"plan.csv", "other.csv"}) {
        SCOPED_TRACE(name);
        msg::QueueFileName(file(QString::fromLatin1(name)));
        save->trigger();
        ASSERT_EQ(shown(), QStringList());
        EXPECT_TRUE(
            Windows().main->statusBar()->currentMessage().contains(QString::fromLatin1(name)))
            << Windows().main->statusBar()->currentMessage().toStdString();
        const QStringList seen = opened();
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_TRUE(seen[0].contains(QString::fromLatin1(name))) << seen[0].toStdString();
        EXPECT_EQ(seen.back(), U("B / 令和8年1月5日 / ")) << seen.join(U("|")).toStdString();
    }
    // Written by someone else in the meantime: seen at the next opening.
    WriteBytes(file(QStringLiteral("other.csv")),
               ReadBytes(file(QStringLiteral("other.csv"))) + Line("C", "e") + "\r\n");
    EXPECT_EQ(opened().back(), U("C / e / L"));
}

// A master file picked by mistake is refused by its name; no message names
// a control of the program.
TEST_F(ReadDTTest, AMasterFileIsRefusedAsNoPlanFile) {
    WriteBytes(QStringLiteral("Riyou.txt"),
               ToSjis(U("0001,山田 太郎,1930/04/01,東京都,継続,認定済,,,,要介護２,,,,,,\r\n"
                        "0002,佐藤 花子,,大阪府,,,,,,,,,,,,\r\n")));
    // Read as it is, and through a summary of the file made, then used.
    QTemporaryDir summaries;
    for (const bool withSummaries : {false, true, true}) {
        SCOPED_TRACE(withSummaries);
        history::SetSummaryFolder(withSummaries ? summaries.path().toStdString() : std::string());
        list(file(QStringLiteral("Riyou.txt")));
        EXPECT_TRUE(entries().isEmpty());
        const QStringList boxes = shown();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains(U("計画データのファイルではありません")))
            << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("Riyou.txt"))) << boxes[0].toStdString();
    }
    history::SetSummaryFolder({});
}

// A batch that a killed import cut off is never listed: while another
// program holds the file, ﾃﾞｰﾀ読込 leaves the file as it is and lists only
// what came before the batch; once the file is free, listing it takes the
// batch back.
TEST_F(ReadDTTest, ACutBatchIsNeverListedAndTakenBackWhenTheFileIsFree) {
    const std::string before = Line("A", "R1") + "\r\n";
    const std::string batch = Line("B", "R2") + "\r\n" + Line("C", "R3") + "\r\n";
    const std::string left = before + batch.substr(0, batch.size() - 100);
    WriteBytes(QStringLiteral("plan.csv"), left);
    WriteBytes(QStringLiteral("plan.csv.appending"),
               "homeplan-batch " + std::to_string(before.size()) + " " +
                   std::to_string(before.size() + batch.size()) + "\r\n");
    const std::string path = PathBytes(file(QStringLiteral("plan.csv")));
#ifndef _WIN32
    {
        const int other = platform::OpenForAppend(path); // another program at work
        ASSERT_TRUE(platform::LockExclusive(other));
        list(file(QStringLiteral("plan.csv")));
        EXPECT_EQ(entries(), QStringList({U("A / R1 / L")}));
        EXPECT_EQ(ReadBytes(QStringLiteral("plan.csv")), left);
        platform::CloseFd(other);
    }
#endif
    list(file(QStringLiteral("plan.csv")));
    EXPECT_EQ(entries(), QStringList({U("A / R1 / L")}));
    EXPECT_EQ(ReadBytes(QStringLiteral("plan.csv")), before);
    EXPECT_FALSE(QFile::exists(QStringLiteral("plan.csv.appending")));
    EXPECT_EQ(shown(), QStringList());
}
