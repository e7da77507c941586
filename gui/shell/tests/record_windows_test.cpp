// The record windows through the main window's menu 記録: meetings and
// support record entries typed, saved, found again after a new start,
// edited into new versions, with the history and the unsaved questions.
#include "core/masters/Prefs.h"
#include "core/plan/HistoryCache.h"
#include "core/plan/PlanFile.h"
#include "core/plan/PlanRecord.h"
#include "core/records/MonthRecords.h"
#include "gui/records/MeetingWindow.h"
#include "gui/records/SupportRecordWindow.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/LimitedMemo.h"
#include "tests/DueSamples.h"
#include "tests/GuiFixture.h"
#include "tests/ReportTestUtil.h"
#include "tests/ViewCells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>

#include <utility>

using namespace homeplan;
using namespace homeplan::test;
using homeplan::test::ReadBytes;
using homeplan::test::S;
using homeplan::test::WriteBytes;

namespace {

class RecordWindowsTest : public homeplan::test::RecordFolderTest {
  protected:
    // 記録 → `caption`, as the user chooses it.
    void Choose(const char* caption) {
        QMenu* menu = Windows().main->menuBar()->findChild<QMenu*>(QStringLiteral("Record1"));
        ASSERT_TRUE(menu) << "no menu 記録";
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == U(caption)) item = a;
        ASSERT_TRUE(item) << caption;
        item->trigger();
    }
    SupportRecordWindow* Support() {
        return Windows().main->findChild<SupportRecordWindow*>(QStringLiteral("F_Keika"));
    }
    MeetingWindow* Meeting() {
        return Windows().main->findChild<MeetingWindow*>(QStringLiteral("F_Kaigi"));
    }
    template <class T> static T* C(QWidget* w, const char* name) {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Typed text: committed by the input method, as Japanese text arrives.
    static void Type(QWidget* w, const char* name, const char* text) {
        auto* e = C<QLineEdit>(w, name);
        e->setFocus();
        e->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(U(text));
        QCoreApplication::sendEvent(e, &commit);
    }
    static void TypeMemo(QWidget* w, const char* name, const QString& text) {
        auto* m = C<LimitedMemo>(w, name);
        m->selectAll();
        m->insertPlainText(text); // as typed or pasted: through the document
    }
    static void Click(QWidget* w, const char* name) {
        QTest::mouseClick(C<QPushButton>(w, name), Qt::LeftButton);
    }
    static void PickClient(QWidget* w, const char* name) {
        auto* box = C<QComboBox>(w, "ComboClient");
        const int at = box->findText(U(name));
        ASSERT_GE(at, 0) << name;
        box->setCurrentIndex(at); // as a pick from the list
    }
    // One entry typed into the support record window and saved.
    void AddEntry(const char* date, const char* category, const QString& content) {
        SupportRecordWindow* w = Support();
        Click(w, "BtnNew");
        Type(w, "EditDate", date);
        auto* cat = C<QComboBox>(w, "ComboCategory");
        cat->setEditText(U(category));
        TypeMemo(w, "MemoContent", content);
        Click(w, "BtnSave");
    }
    // What the preview that the window's 印刷（PDF） opens shows, the page
    // label before and after 次頁, and the PDF saved from its toolbar as `pdf`.
    struct PreviewSeen {
        int previews = 0;
        int pages = 0;
        QString firstLabel, nextLabel, offeredName;
    };
    PreviewSeen PrintThroughPreview(QWidget* w, const QString& pdf) {
        PreviewSeen seen;
        test::OnEveryPreview([&] { Click(w, "BtnPrint"); },
                             [&](report::ReportPreview& p) {
                                 ++seen.previews;
                                 seen.pages = p.view()->pageCount();
                                 auto* label = C<QLabel>(&p, "PageLabel");
                                 seen.firstLabel = label->text().trimmed();
                                 ClickTool(p, "ActNextPage");
                                 seen.nextLabel = label->text().trimmed();
                                 msg::QueueFileName(pdf);
                                 ClickTool(p, "ActSavePdf");
                                 seen.offeredName = msg::LastFileDialog().state.suggestedName;
                                 ClickTool(p, "ActClose");
                             });
        return seen;
    }
    // A click on the preview's toolbar button of that action.
    static void ClickTool(QWidget& preview, const char* action) {
        auto* bar = C<QToolBar>(&preview, "ToolBar");
        QAction* a = preview.findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_TRUE(bar && a) << action;
        QWidget* button = bar->widgetForAction(a);
        ASSERT_TRUE(button) << action << " is not on the toolbar";
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QStringList Column(int col) {
        QStringList out;
        QTableView* g = C<QTableView>(Support(), "GridEntries");
        for (int r = 0; r < RowCount(g); ++r)
            out << TextAt(g, r, col);
        return out;
    }
};

} // namespace

TEST_F(RecordWindowsTest, EntriesAndAMeetingSurviveANewStartAndEditsKeepHistory) {
    Choose("支援経過");
    ASSERT_TRUE(Support() && Support()->isVisible());
    PickClient(Support(), "山田　花子");
    C<QComboBox>(Support(), "ComboAuthor")->setCurrentIndex(0);
    AddEntry("2026/04/10", "訪問（モニタリング）", U("自宅を訪問。\n体調は安定, \"良好\"。"));
    AddEntry("2026/04/02", "電話", U("長女より電話。表示の確認。"));
    AddEntry("2026/04/20", "新しい項目", U("来所。"));
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(Column(SupportRecordWindow::ColDate),
              (QStringList{U("2026/04/02"), U("2026/04/10"), U("2026/04/20")}));
    // A category typed anew joins the list.
    EXPECT_GE(C<QComboBox>(Support(), "ComboCategory")->findText(U("新しい項目")), 0);

    Choose("サービス担当者会議の要点");
    MeetingWindow* m = Meeting();
    ASSERT_TRUE(m && m->isVisible());
    PickClient(m, "山田　花子");
    Type(m, "EditMadeOn", "2026/04/01");
    Type(m, "EditHeldOn", "2026/03/30");
    Type(m, "EditPlace", "ご自宅");
    Type(m, "EditStart", "10:00");
    Type(m, "EditEnd", "10:45");
    Type(m, "EditCount", "1");
    auto* grid = C<QTableWidget>(m, "GridAttendees");
    grid->setItem(0, 0, new QTableWidgetItem(U("本人")));
    grid->setItem(0, 1, new QTableWidgetItem(U("山田　花子")));
    grid->setItem(1, 0, new QTableWidgetItem(U("訪問介護（サービス提供責任者）")));
    grid->setItem(1, 1, new QTableWidgetItem(U("田中")));
    TypeMemo(m, "MemoDiscussion", U("入浴について\n話し合った"));
    Click(m, "BtnSave");
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(m->modified());

    // A new start finds them again.
    CloseWindows();
    OpenWindows();
    Choose("支援経過");
    PickClient(Support(), "佐藤　一郎");
    EXPECT_EQ(RowCount(C<QTableView>(Support(), "GridEntries")), 0);
    PickClient(Support(), "山田　花子");
    ASSERT_EQ(Column(SupportRecordWindow::ColCategory),
              (QStringList{U("電話"), U("訪問（モニタリング）"), U("新しい項目")}));
    Choose("サービス担当者会議の要点");
    PickClient(Meeting(), "山田　花子");
    auto* meetings = C<QComboBox>(Meeting(), "ComboMeetings");
    ASSERT_EQ(meetings->count(), 1);
    meetings->activated(0);
    EXPECT_EQ(ControlText(C<LimitedMemo>(Meeting(), "MemoDiscussion")),
              U("入浴について\r\n話し合った"));
    EXPECT_EQ(C<QTableWidget>(Meeting(), "GridAttendees")->item(1, 0)->text(),
              U("訪問介護（サービス提供責任者）"));

    // An edit: the list shows the new version, the history both.
    QTableView* entries = C<QTableView>(Support(), "GridEntries");
    QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, RectAt(entries, 1).center());
    EXPECT_EQ(ControlText(C<LimitedMemo>(Support(), "MemoContent")),
              U("自宅を訪問。\r\n体調は安定, \"良好\"。"));
    TypeMemo(Support(), "MemoContent", U("自宅を訪問。訂正あり。"));
    Click(Support(), "BtnSave");
    EXPECT_EQ(RowCount(entries), 3);
    EXPECT_EQ(TextAt(entries, 1, SupportRecordWindow::ColContent), U("自宅を訪問。訂正あり。"));
    QTest::mouseClick(C<QCheckBox>(Support(), "ChkHistory"), Qt::LeftButton);
    EXPECT_EQ(RowCount(entries), 4);
    EXPECT_EQ(Column(SupportRecordWindow::ColState).count(U("変更前")), 1);
    EXPECT_EQ(Column(SupportRecordWindow::ColState).count(U("最新")), 3);
    // The file kept the first version as it was written.
    const ClientEntries read = ReadClientEntries(kSupportFileName, S("山田　花子"));
    EXPECT_EQ(read.versions.size(), 4u);
    EXPECT_EQ(read.latest.size(), 3u);
}

// A client renewed in the master has a line for each certification, an
// author may be written twice: each name is offered once, in the master's
// order, in both record windows.
TEST_F(RecordWindowsTest, EachNameOfTheMastersIsOfferedOnceInItsOrder) {
    WriteBytes(QStringLiteral("Riyou.txt"),
               S("1,山田　花子,1940/01/02,住所,初回,認定済,2024/06/01,2024/06/01,2025/05/31,"
                 "要介護２,\r\n2,佐藤　一郎,1938/03/04,住所,初回,認定済,2025/06/01,2025/06/01,"
                 "2026/05/31,要介護１,\r\n1,山田　花子,1940/01/02,住所,更新,認定済,2025/06/01,"
                 "2025/06/01,2026/05/31,要介護３,\r\n"));
    WriteBytes(
        QStringLiteral("Jisya.txt"),
        S("事業所,所在地,鈴木　ケア\r\n事業所,所在地,高橋　ケア\r\n事業所,所在地,鈴木　ケア\r\n"));
    auto items = [](QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    for (const char* window : {"支援経過", "サービス担当者会議の要点"}) {
        Choose(window);
        QWidget* w = std::string(window) == "支援経過" ? static_cast<QWidget*>(Support())
                                                       : static_cast<QWidget*>(Meeting());
        ASSERT_TRUE(w) << window;
        EXPECT_EQ(items(C<QComboBox>(w, "ComboClient")),
                  (QStringList{U("山田　花子"), U("佐藤　一郎")}))
            << window;
        EXPECT_EQ(items(C<QComboBox>(w, "ComboAuthor")),
                  (QStringList{U("鈴木　ケア"), U("高橋　ケア")}))
            << window;
    }
}

// The client and author boxes are sized without measuring every name of a
// long master: never narrower than measuring them all would make them, a
// letter's width wider at most, and of the same height.
TEST_F(RecordWindowsTest, TheNameBoxesAreAsWideAsTheirWidestName) {
    struct Case {
        const char* what;
        QStringList names;
    };
    auto numbered = [](const QString& stem, int n) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << stem + QString::number(100 + i);
        return out;
    };
    QStringList longInMiddle = numbered(U("利用者"), 30);
    longInMiddle.insert(12, U("山田山田山田山田山田山田山田山田山田山田"));
    QStringList wideLetters = numbered(U("佐藤一郎鈴木"), 12);
    wideLetters.insert(5, QStringLiteral("WWWWWWWWWWWWWWWWWW"));
    const Case cases[] = {
        {"one long name among short ones", longInMiddle},
        {"the widest has fewer letters than the others", wideLetters},
        {"forty names of the same length", numbered(U("利用者"), 40)},
        {"one name", {U("高橋")}},
    };
    for (const Case& c : cases) {
        std::string clients, authors;
        for (const QString& name : c.names) {
            clients +=
                S("1,") + ToSjis(name) +
                S(",1940/01/02,住所,初回,認定済,2025/06/01,2025/06/01,2026/05/31,要介護２,\r\n");
            authors += S("事業所,所在地,") + ToSjis(name) + S("\r\n");
        }
        WriteBytes(QStringLiteral("Riyou.txt"), clients);
        WriteBytes(QStringLiteral("Jisya.txt"), authors);
        Choose("支援経過");
        SupportRecordWindow* w = Support();
        ASSERT_TRUE(w) << c.what;
        for (const char* name : {"ComboClient", "ComboAuthor"}) {
            QComboBox* box = C<QComboBox>(w, name);
            ASSERT_EQ(box->count(), c.names.size()) << c.what << " " << name;
            QComboBox all(w);
            all.setSizeAdjustPolicy(QComboBox::AdjustToContents); // measures every name
            all.setFont(box->font());
            all.setEditable(box->isEditable());
            all.addItems(c.names);
            const int x = box->fontMetrics().horizontalAdvance(QLatin1Char('X'));
            EXPECT_GE(box->sizeHint().width(), all.sizeHint().width()) << c.what << " " << name;
            EXPECT_LE(box->sizeHint().width(), all.sizeHint().width() + x + 3)
                << c.what << " " << name;
            EXPECT_EQ(box->sizeHint().height(), all.sizeHint().height()) << c.what << " " << name;
        }
        w->close();
    }
}

TEST_F(RecordWindowsTest, DeletingLeavesTheHistoryAndUnsavedChangesAreAskedAbout) {
    Choose("支援経過");
    SupportRecordWindow* w = Support();
    PickClient(w, "山田　花子");
    AddEntry("2026/04/10", "電話", U("一件目"));
    QTableView* entries = C<QTableView>(w, "GridEntries");
    ASSERT_EQ(RowCount(entries), 1);
    QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, RectAt(entries, 0).center());
    // Another program's save was cut off meanwhile: the deletion moves the
    // cut-off bytes aside and says so.
    WriteBytes(QStringLiteral("Keika.txt"),
               ReadBytes(QStringLiteral("Keika.txt")) + S("佐藤　一郎,途中"));
    shown();
    msg::QueueAnswer(true);
    Click(w, "BtnDelete");
    EXPECT_EQ(RowCount(entries), 0);
    const QStringList told = shown();
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].contains(QStringLiteral("Keika.txt.unfinished"))) << told[1].toStdString();
    QTest::mouseClick(C<QCheckBox>(w, "ChkHistory"), Qt::LeftButton);
    EXPECT_EQ(Column(SupportRecordWindow::ColState), (QStringList{U("変更前"), U("削除")}));
    shown();

    // A change not saved: closing asks; No keeps the window and the text.
    TypeMemo(w, "MemoContent", U("書きかけ"));
    EXPECT_EQ(Windows().main->unsavedChanges(), QStringList{U("支援経過の保存していない記録")});
    Click(w, "BtnClose");
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(w->isVisible());
    // Another client asks too; Yes drops the text.
    msg::QueueAnswer(true);
    PickClient(w, "佐藤　一郎");
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(ControlText(C<LimitedMemo>(w, "MemoContent")), QString());
    EXPECT_EQ(Windows().main->unsavedChanges(), QStringList());

    // A refusal names the field and writes nothing.
    const std::string before = ReadBytes(QStringLiteral("Keika.txt"));
    Type(w, "EditDate", "2026/13/01");
    C<QComboBox>(w, "ComboCategory")->setEditText(U("電話"));
    Click(w, "BtnSave");
    const QStringList refusal = shown();
    ASSERT_EQ(refusal.size(), 1);
    EXPECT_TRUE(refusal[0].contains(U("年月日"))) << refusal[0].toStdString();
    EXPECT_EQ(ReadBytes(QStringLiteral("Keika.txt")), before);
}

// The memos offer the phrases of their own categories and keep new ones.
TEST_F(RecordWindowsTest, MemosUseThePhraseLibraryWithTheirCategories) {
    Choose("支援経過");
    PickClient(Support(), "山田　花子");
    auto* memo = C<LimitedMemo>(Support(), "MemoContent");
    memo->setPlainText(U("定期訪問。変化なし。"));
    QWidget* vp = memo->viewport();
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(3, 3), vp->mapToGlobal(QPoint(3, 3)));
    QCoreApplication::sendEvent(vp, &e);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    auto* keep = menu->findChild<QAction*>(QStringLiteral("PhraseRegister"));
    ASSERT_TRUE(keep);
    msg::QueueAnswer(true);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(keep).center());
    EXPECT_EQ(ReadBytes(QStringLiteral("Bunrei.txt")), S("支援経過,定期訪問。変化なし。\r\n"));

    Choose("サービス担当者会議の要点");
    auto* topics = C<LimitedMemo>(Meeting(), "MemoRemaining");
    topics->setPlainText(U("次回は更新時"));
    QWidget* vp2 = topics->viewport();
    QContextMenuEvent e2(QContextMenuEvent::Mouse, QPoint(3, 3), vp2->mapToGlobal(QPoint(3, 3)));
    QCoreApplication::sendEvent(vp2, &e2);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    keep = menu->findChild<QAction*>(QStringLiteral("PhraseRegister"));
    msg::QueueAnswer(true);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(keep).center());
    EXPECT_EQ(ReadBytes(QStringLiteral("Bunrei.txt")),
              S("支援経過,定期訪問。変化なし。\r\n残された課題,次回は更新時\r\n"));
}

// A record's texts have no line limit: a text longer than its box gets a
// scroll bar in both windows, and a short one none.
TEST_F(RecordWindowsTest, LongTextsCanBeScrolledTo) {
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << U("%1. 体調の変化を確かめた。").arg(i);
    Choose("サービス担当者会議の要点");
    Choose("支援経過");
    PickClient(Support(), "山田　花子");
    using Memo = std::pair<QWidget*, const char*>;
    for (auto [window, name] : {Memo{Meeting(), "MemoDiscussion"}, Memo{Meeting(), "MemoTopics"},
                                Memo{Support(), "MemoContent"}}) {
        auto* memo = C<LimitedMemo>(window, name);
        memo->setPlainText(U("短い文"));
        QCoreApplication::processEvents();
        EXPECT_FALSE(memo->verticalScrollBar()->isVisible()) << name;
        memo->setPlainText(lines.join(QLatin1Char('\n')));
        QCoreApplication::processEvents();
        EXPECT_TRUE(memo->verticalScrollBar()->isVisible()) << name;
        EXPECT_GT(memo->verticalScrollBar()->maximum(), 0) << name;
    }
}

// 印刷（PDF） in either window opens the preview of every page: a long text
// runs on to a second page, the page label steps to it, and PDF保存 offers
// the client and date as the name and writes all pages into one file.
TEST_F(RecordWindowsTest, PrintShowsEveryPageInThePreviewAndSavesThemAsOnePdf) {
    QStringList lines;
    for (int i = 1; i <= 70; ++i)
        lines << U("%1. 入浴の手順と福祉用具の使い方を確かめた。").arg(i);
    lines << QStringLiteral("LASTLINE");

    Choose("サービス担当者会議の要点");
    MeetingWindow* m = Meeting();
    PickClient(m, "山田　花子");
    Type(m, "EditMadeOn", "2026/04/01");
    Type(m, "EditHeldOn", "2026/03/30");
    TypeMemo(m, "MemoDiscussion", lines.join(QLatin1Char('\n')));

    Choose("支援経過");
    SupportRecordWindow* s = Support();
    PickClient(s, "山田　花子");
    C<QComboBox>(s, "ComboAuthor")->setCurrentIndex(0);
    for (int day = 1; day <= 6; ++day)
        AddEntry(qPrintable(QStringLiteral("2026/04/%1").arg(day, 2, 10, QLatin1Char('0'))), "訪問",
                 day == 6 ? lines.join(QLatin1Char('\n'))
                          : lines.mid(0, 30).join(QLatin1Char('\n')));
    ASSERT_EQ(RowCount(C<QTableView>(s, "GridEntries")), 6);
    shown();

    struct Case {
        QWidget* window;
        const char* file;
        const char* name; // offered for PDF保存
    };
    const Case cases[] = {
        {m, "meeting.pdf", "サービス担当者会議の要点_山田_花子_令和8年3月30日.pdf"},
        {s, "record.pdf", "居宅介護支援経過_山田_花子_令和8年4月1日～令和8年4月6日.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString pdf = file(QString::fromLatin1(c.file));
        const PreviewSeen seen = PrintThroughPreview(c.window, pdf);
        EXPECT_EQ(shown(), QStringList());
        ASSERT_EQ(seen.previews, 1);
        ASSERT_GE(seen.pages, 2);
        EXPECT_EQ(seen.firstLabel, QStringLiteral("1 / %1").arg(seen.pages));
        EXPECT_EQ(seen.nextLabel, QStringLiteral("2 / %1").arg(seen.pages));
        EXPECT_EQ(seen.offeredName, U(c.name));
        ASSERT_TRUE(QFile::exists(pdf));
        // Every page is in the file, each under the header; the long text
        // ends on a later page.
        const QString last = test::PdfPageText(pdf, seen.pages);
        EXPECT_TRUE(last.contains(QStringLiteral("LASTLINE"))) << last.toStdString();
        EXPECT_TRUE(last.contains(U("利用者名")) && last.contains(U("山田"))) << last.toStdString();
        EXPECT_FALSE(test::PdfPageText(pdf, 1).contains(QStringLiteral("LASTLINE")));
        EXPECT_TRUE(test::PdfPageText(pdf, seen.pages + 1).isEmpty());
    }
}

// The entry row of 支援経過 shows a full name and the longest category of
// the list whole, as the window opens.
TEST_F(RecordWindowsTest, EntryRowShowsAFullNameAndTheLongestCategory) {
    Choose("支援経過");
    SupportRecordWindow* w = Support();
    const std::pair<const char*, const char*> fields[] = {
        {"ComboAuthor", "佐々木　小百合子"},
        {"ComboCategory", "訪問（モニタリング）"},
    };
    for (auto [name, text] : fields) {
        auto* box = C<QComboBox>(w, name);
        box->setEditText(U(text));
        QLineEdit* shown = box->lineEdit();
        ASSERT_TRUE(shown) << name;
        EXPECT_GE(shown->width(), shown->fontMetrics().horizontalAdvance(U(text)) + 4) << name;
    }
}

// The support record, the meeting list and the needs of the latest plan show
// the same read through the summaries as without them, also after saves
// made since, and the needs come from the client's latest plan.
TEST_F(RecordWindowsTest, TheRecordWindowsShowTheSameWithAndWithoutSummaries) {
    auto planWith = [](const char* date, const char* need) {
        PlanRecord r = test::DuePlan("山田　花子", date, "要介護２", "令和08年5月31日");
        Sheet2Row row = r.sheet2Row(1);
        row.needs = S(need);
        r.setSheet2Row(1, row);
        return BuildRecordLine(r) + "\r\n";
    };
    WriteBytes(QStringLiteral("plans.txt"),
               planWith("令和08年1月10日", "歩行の不安") + planWith("令和07年6月1日", "古い課題"));
    Prefs p;
    p.Set(kLastPlanFileKey, "plans.txt");
    WritePrefsFile(p);
    Choose("支援経過");
    PickClient(Support(), "山田　花子");
    C<QComboBox>(Support(), "ComboAuthor")->setCurrentIndex(0);
    AddEntry("2026/04/10", "訪問（モニタリング）", U("自宅を訪問。"));
    AddEntry("2026/04/02", "電話", U("長女より電話。"));
    Choose("サービス担当者会議の要点");
    PickClient(Meeting(), "山田　花子");
    Type(Meeting(), "EditMadeOn", "2026/04/01");
    Type(Meeting(), "EditHeldOn", "2026/03/30");
    Type(Meeting(), "EditPlace", "ご自宅");
    Click(Meeting(), "BtnSave");

    QTemporaryDir summaries;
    struct Seen {
        QStringList entries, meetings;
        QString needs;
        bool operator==(const Seen&) const = default;
    };
    auto seen = [&](bool withSummaries) {
        history::SetSummaryFolder(withSummaries ? summaries.path().toStdString() : std::string());
        Seen out;
        CloseWindows(); // a new start
        OpenWindows();
        Choose("支援経過");
        PickClient(Support(), "佐藤　一郎");
        PickClient(Support(), "山田　花子");
        for (int c : {SupportRecordWindow::ColDate, SupportRecordWindow::ColCategory})
            out.entries << Column(c);
        Choose("サービス担当者会議の要点");
        PickClient(Meeting(), "佐藤　一郎");
        PickClient(Meeting(), "山田　花子");
        auto* list = C<QComboBox>(Meeting(), "ComboMeetings");
        for (int i = 0; i < list->count(); ++i)
            out.meetings << list->itemText(i);
        Click(Meeting(), "BtnNeeds");
        out.needs = C<LimitedMemo>(Meeting(), "MemoTopics")->toPlainText();
        return out;
    };
    const Seen without = seen(false);
    EXPECT_EQ(without.entries.size(), 4);
    EXPECT_EQ(without.meetings.size(), 1);
    EXPECT_TRUE(without.needs.contains(U("歩行の不安"))) << without.needs.toStdString();
    EXPECT_FALSE(without.needs.contains(U("古い課題")));
    EXPECT_TRUE(seen(true) == without); // made
    EXPECT_TRUE(seen(true) == without); // used
    history::ForgetInMemory();
    AddEntry("2026/04/20", "来所", U("来所。"));
    const Seen more = seen(false);
    EXPECT_EQ(more.entries.size(), 6);
    EXPECT_TRUE(seen(true) == more);
    history::SetSummaryFolder({});
}

// The date, time and count fields take full-width digits as half-width ones.
TEST_F(RecordWindowsTest, NumberFieldsTakeFullWidthDigitsAsHalfWidth) {
    Choose("支援経過");
    SupportRecordWindow* w = Support();
    ASSERT_NE(w, nullptr);
    auto* date = C<QLineEdit>(w, "EditDate");
    ASSERT_NE(date, nullptr);
    date->setFocus();
    date->selectAll();
    for (QChar ch : U("２０２７/０１/０４")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(date, &press);
    }
    EXPECT_EQ(date->text(), QStringLiteral("2027/01/04"));
    w->hide();
}

// The meeting window names a field as the record does (開催時間（開始）, not a
// shortened caption of its own), and a meeting that ends before it starts is
// refused with nothing written.
TEST_F(RecordWindowsTest, MeetingRefusalsNameTheFieldsAsTheRecordDoes) {
    Choose("サービス担当者会議の要点");
    MeetingWindow* m = Meeting();
    ASSERT_TRUE(m && m->isVisible());
    PickClient(m, "山田　花子");
    Type(m, "EditMadeOn", "2026/04/01");
    Type(m, "EditHeldOn", "2026/03/30");
    Type(m, "EditStart", "10:00😀");
    Type(m, "EditEnd", "09:45");
    Click(m, "BtnSave");
    QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(U("「開催時間（開始）」"))) << boxes[0].toStdString();

    Type(m, "EditStart", "10:00");
    Click(m, "BtnSave");
    boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(U("終わりが始まりより前"))) << boxes[0].toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral("Kaigi.txt")));
    EXPECT_TRUE(m->modified());
}

// 「計画書（２）の課題を検討項目へ」 takes the need of every row of the
// client's latest plan, the rows after the fourth too, once each.
TEST_F(RecordWindowsTest, NeedsOfEveryRowBecomeTopics) {
    PlanRecord plan = PlanRecord::Blank();
    plan.f[PlanField::ClientName] = S("山田　花子");
    plan.f[PlanField::PlanDate] = S("令和08年1月15日");
    std::vector<Sheet2Row> rows(7);
    rows[0].needs = S("入浴したい");
    rows[3].needs = S("外出したい");
    rows[6].needs = S("服薬を続けたい");
    rows[6].services = S("服薬確認");
    plan.setSheet2Rows(rows);
    WriteBytes(QStringLiteral("Plan.txt"), BuildRecordLine(plan) + "\r\n");
    Prefs prefs = ReadPrefsFile();
    prefs.Set(kLastPlanFileKey, "Plan.txt");
    WritePrefsFile(prefs);
    Choose("サービス担当者会議の要点");
    PickClient(Meeting(), "山田　花子");
    Click(Meeting(), "BtnNeeds");
    EXPECT_EQ(ControlText(C<LimitedMemo>(Meeting(), "MemoTopics")),
              U("・入浴したい\r\n・外出したい\r\n・服薬を続けたい"));
}

// Lines of the record files that cannot be read are named in both windows,
// and an entry whose ids are tangled in the file is shown, marked.
TEST_F(RecordWindowsTest, UnreadableLinesAreNamedAndTangledEntriesShown) {
    SupportEntry self;
    self.version.client = S("山田　花子");
    self.version.id = "selfid";
    self.version.replaces = "selfid";
    self.version.writtenAt = "2026/04/03 10:00:00";
    self.date = "2026/04/03";
    self.category = S("電話");
    self.content = S("自分を置き換える記録");
    WriteBytes(QStringLiteral("Keika.txt"), S("山田　花子") + ",x,\r\n" + self.Line() + "\r\n");
    MeetingRecord m;
    m.version.client = S("山田　花子");
    m.madeOn = m.heldOn = "2026/04/01";
    m.place = "P";
    AppendVersion("Kaigi.txt", m);
    std::string kaigi = ReadBytes(QStringLiteral("Kaigi.txt"));
    WriteBytes(QStringLiteral("Kaigi.txt"), S("山田　花子") + ",y,\r\n" + kaigi);

    Choose("支援経過");
    PickClient(Support(), "山田　花子");
    EXPECT_TRUE(
        C<QLabel>(Support(), "LabelCount")->text().contains(U("Keika.txt の 1 行目は読めない")))
        << C<QLabel>(Support(), "LabelCount")->text().toStdString();
    EXPECT_EQ(Column(SupportRecordWindow::ColDate), QStringList{U("2026/04/03")});
    auto* grid = C<QTableView>(Support(), "GridEntries");
    ASSERT_EQ(RowCount(grid), 1);
    EXPECT_TRUE(TextAt(grid, 0, SupportRecordWindow::ColState).contains(U("不整合")));

    shown();
    Choose("サービス担当者会議の要点");
    PickClient(Meeting(), "山田　花子");
    const QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(U("Kaigi.txt の 1 行目は会議の記録として読めない")))
        << boxes[0].toStdString();
    EXPECT_EQ(C<QComboBox>(Meeting(), "ComboMeetings")->count(), 1);
}

// The window opens on the first client with their entries listed, with and
// without summaries; a record file that cannot be read is named in a box and
// leaves the list empty.
TEST_F(RecordWindowsTest, OpeningListsTheFirstClientsEntriesOrNamesTheFile) {
    for (auto [client, date] : {std::pair{"山田　花子", "2026/04/10"},
                                {"佐藤　一郎", "2026/04/11"},
                                {"山田　花子", "2026/04/02"}}) {
        SupportEntry e;
        e.version.client = S(client);
        e.date = date;
        e.category = S("電話");
        e.content = S("内容");
        AppendVersion("Keika.txt", e);
    }
    QTemporaryDir summaries;
    for (const QString& folder : {QString(), summaries.path(), summaries.path()}) {
        history::SetSummaryFolder(folder.toStdString());
        CloseWindows(); // a new start
        OpenWindows();
        Choose("支援経過");
        ASSERT_NE(Support(), nullptr);
        EXPECT_TRUE(Support()->isVisible());
        EXPECT_EQ(C<QComboBox>(Support(), "ComboClient")->currentText(), U("山田　花子"));
        EXPECT_EQ(Column(SupportRecordWindow::ColDate),
                  (QStringList{U("2026/04/02"), U("2026/04/10")}))
            << folder.toStdString();
        EXPECT_EQ(C<QLabel>(Support(), "LabelCount")->text(), U("2 件"));
        EXPECT_TRUE(shown().isEmpty());
    }
    history::SetSummaryFolder({});
    ASSERT_TRUE(QFile::remove(QStringLiteral("Keika.txt")));
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("Keika.txt")));
    CloseWindows();
    OpenWindows();
    Choose("支援経過");
    const QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1) << boxes.join(U("|")).toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Keika.txt"))) << boxes[0].toStdString();
    EXPECT_EQ(RowCount(C<QTableView>(Support(), "GridEntries")), 0);
    EXPECT_EQ(C<QLabel>(Support(), "LabelCount")->text(), U("0 件"));
}

// A meeting of fifteen, typed as the user types it: twelve rows to begin
// with, 行を追加 for each of the others. It is saved, comes back after a new
// start, prints every attendee once at 7 pt or more, and 行を削除 takes the
// current row out, the later ones moving up.
TEST_F(RecordWindowsTest, AMeetingOfFifteenIsSavedReadBackAndPrinted) {
    Choose("サービス担当者会議の要点");
    MeetingWindow* m = Meeting();
    ASSERT_TRUE(m && m->isVisible());
    PickClient(m, "山田　花子");
    Type(m, "EditMadeOn", "2026/04/01");
    Type(m, "EditHeldOn", "2026/03/30");
    Type(m, "EditPlace", "ご自宅");
    auto* grid = C<QTableWidget>(m, "GridAttendees");
    ASSERT_EQ(grid->rowCount(), 12);
    // A cell typed into: the first key opens its editor, the others go into
    // it, Enter keeps it.
    auto typeCell = [&](int row, int col, const QString& text) {
        grid->setCurrentCell(row, col);
        QTest::keyClicks(grid, text.left(1));
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisibleTo(grid)) editor = e;
        ASSERT_TRUE(editor) << "no editor opened in row " << row;
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the cell takes the text, the editor closes
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (int i = 1; i <= 15; ++i) {
        if (i > 12) {
            Click(m, "BtnAddAttendee");
            ASSERT_EQ(grid->rowCount(), i);
            EXPECT_EQ(grid->currentRow(), i - 1); // the new row, ready to type
            EXPECT_EQ(m->focusWidget(), grid);
        }
        typeCell(i - 1, 0, QStringLiteral("Aff%1").arg(i));
        typeCell(i - 1, 1, QStringLiteral("Person%1").arg(i));
    }
    EXPECT_TRUE(m->modified());
    Click(m, "BtnSave");
    EXPECT_EQ(shown(), QStringList());
    EXPECT_FALSE(m->modified());

    // The file holds the fifteen, the three after the twelfth after the stamp.
    const RecordFileRead<MeetingRecord> read = ReadRecordFile<MeetingRecord>(kMeetingFileName);
    ASSERT_EQ(read.versions.size(), 1u);
    ASSERT_EQ(read.versions[0].attendees.size(), 15u);
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(read.versions[0].attendees[static_cast<std::size_t>(i - 1)],
                  (Attendee{"Aff" + std::to_string(i), "Person" + std::to_string(i)}));
    EXPECT_NE(ReadBytes(QString::fromLatin1(kMeetingFileName))
                  .find("\",3,Aff13,Person13,Aff14,Person14,Aff15,Person15\r\n"),
              std::string::npos);

    // A new start shows them all.
    CloseWindows();
    OpenWindows();
    Choose("サービス担当者会議の要点");
    m = Meeting();
    PickClient(m, "山田　花子");
    C<QComboBox>(m, "ComboMeetings")->activated(0);
    grid = C<QTableWidget>(m, "GridAttendees");
    ASSERT_EQ(grid->rowCount(), 15);
    EXPECT_EQ(grid->item(14, 1)->text(), QStringLiteral("Person15"));

    // Printed: each attendee once, nothing below 7 pt.
    const QString pdf = file(QStringLiteral("fifteen.pdf"));
    const PreviewSeen seen = PrintThroughPreview(m, pdf);
    ASSERT_EQ(seen.previews, 1);
    QStringList words;
    for (int page = 1; page <= seen.pages; ++page)
        for (const PdfWord& w : PdfWords(pdf, page)) {
            words << w.text;
            EXPECT_GE(w.yMax - w.yMin, 7.0 - 0.01) << w.text.toStdString();
        }
    for (int i = 1; i <= 15; ++i) {
        EXPECT_EQ(words.count(QStringLiteral("Aff%1").arg(i)), 1) << i;
        EXPECT_EQ(words.count(QStringLiteral("Person%1").arg(i)), 1) << i;
    }

    // 行を削除 with no row chosen asks for one; of the third row: the later
    // ones move up; at twelve rows the table keeps twelve.
    grid->setCurrentCell(-1, -1);
    Click(m, "BtnRemoveAttendee");
    EXPECT_EQ(shown(), QStringList{U("削除する行を選んでください。")});
    EXPECT_EQ(grid->rowCount(), 15);
    grid->setCurrentCell(2, 1);
    Click(m, "BtnRemoveAttendee");
    ASSERT_EQ(grid->rowCount(), 14);
    EXPECT_EQ(grid->item(2, 1)->text(), QStringLiteral("Person4"));
    EXPECT_TRUE(m->modified());
    for (int i = 0; i < 3; ++i) {
        grid->setCurrentCell(0, 0);
        Click(m, "BtnRemoveAttendee");
    }
    EXPECT_EQ(grid->rowCount(), 12);
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("Person5"));
    Click(m, "BtnSave");
    const RecordFileRead<MeetingRecord> again = ReadRecordFile<MeetingRecord>(kMeetingFileName);
    ASSERT_EQ(again.versions.size(), 2u);
    ASSERT_EQ(again.versions[1].attendees.size(), 11u);
    EXPECT_EQ(again.versions[1].attendees.back().name, "Person15");
    EXPECT_EQ(again.versions[1].version.replaces, again.versions[0].version.id);
}

// Tab runs from the head through the attendee table and its two buttons to
// the texts.
TEST_F(RecordWindowsTest, MeetingTabOrderRunsThroughTheAttendeeRows) {
    Choose("サービス担当者会議の要点");
    MeetingWindow* m = Meeting();
    ASSERT_TRUE(m);
    QStringList chain;
    QWidget* w = C<QWidget>(m, "EditCount");
    for (int i = 0; i < 5 && w; ++i) {
        chain << w->objectName();
        do
            w = w->nextInFocusChain();
        while (w && !(w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(m) && w->isEnabled() &&
                      !w->objectName().isEmpty()));
    }
    EXPECT_EQ(chain,
              (QStringList{QStringLiteral("EditCount"), QStringLiteral("GridAttendees"),
                           QStringLiteral("BtnAddAttendee"), QStringLiteral("BtnRemoveAttendee"),
                           QStringLiteral("MemoTopics")}));
}
