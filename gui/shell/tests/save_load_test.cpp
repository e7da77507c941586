// Saving the plan in hand and loading it back through the load dialog.
#include "core/plan/PlanFile.h"
#include "core/platform/SafeFile.h"
#include "core/text/CommaText.h"
#include "gui/reports/ReportEngine.h"
#include "gui/sheets/PlanLoad.h"
#include "gui/sheets/PlanSave.h"
#include "gui/sheets/PlanStart.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/sheets/SheetFields.h"
#include "gui/sheets/WeeklyGridEditor.h"
#include "gui/shell/LoadPlanDialog.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"
#include "tests/GuiFixture.h"
#include "tests/RecordSamples.h"
#include "tests/ReportTestUtil.h"
#include "tests/SheetInput.h"
#include "tests/ViewCells.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTest>

using namespace homeplan;
using namespace homeplan::test;
using namespace homeplan::PlanField;

namespace {

// Every control of the three editors that a plan record holds, by window.
QList<QPair<QWidget*, QString>> PlanControls() {
    // The order is fixed: sheet (1), then the memos, edits and labels of sheet (2), then the
    // weekly window. Snapshot() relies on it, because names such as Edit1 occur in more than one
    // window and only the place in the list tells them apart.
    QList<QPair<QWidget*, QString>> out;
    for (const Sheet1Control& f : kSheet1Controls)
        out.append({Windows().sheet1.make(), QString::fromLatin1(f.name)});
    for (int n = 1; n <= 28; ++n)
        out.append({Windows().sheet2.make(), QStringLiteral("Memo%1").arg(n)});
    for (int n = 1; n <= 12; ++n)
        out.append({Windows().sheet2.make(), QStringLiteral("Edit%1").arg(n)});
    for (int n = 19; n <= 22; ++n)
        out.append({Windows().sheet2.make(), QStringLiteral("Label%1").arg(n)});
    for (int n = 1; n <= 24; ++n)
        out.append({Windows().weekly.make(), QStringLiteral("Edit%1").arg(n)});
    out.append({Windows().weekly.make(), QStringLiteral("Memo1")});
    return out;
}

// Looks the control up as a plain QWidget, so one call serves edits, memos, labels and combo boxes
// alike. The result is null when the window has no control of that name, which EditorsBuilt()
// relies on.
QWidget* Control(QWidget* window, const QString& name) {
    return FindControl<QWidget>(window, name);
}

// Walks the same list that Snapshot() reads, so a control that was renamed or dropped shows up
// here by lookup and not later as a null pointer. Label32 of the weekly window is asked for as
// well, though PlanControls() does not list it.
bool EditorsBuilt() {
    for (const auto& [window, name] : PlanControls())
        if (!Control(window, name)) return false;
    return Control(Windows().weekly.make(), QStringLiteral("Label32")) != nullptr;
}

// What the editors hold at one moment, in a form two moments can be compared by. The defaulted
// comparison takes both members, so two states are equal only if each text and each weekly cell
// agrees.
struct PlanState {
    QStringList texts;
    std::vector<WeekCellState> cells;
    bool operator==(const PlanState&) const = default;
};

// Reads the state from the controls themselves and not from the plan in hand, so a test sees what
// the user would see. Each text is stored as "name=text", which makes a failed comparison show
// which control differs.
PlanState Snapshot() {
    PlanState s;
    for (const auto& [window, name] : PlanControls())
        s.texts << name + "=" + ControlText(Control(window, name));
    // The weekly cells are read as whole states (text, colours, top and height), because a caption
    // alone would not tell a half-height cell from a full one.
    for (int k = 0; k < kCellCount; ++k)
        s.cells.push_back(Windows().weekly.make()->CellState(k));
    return s;
}

// Fixture for the save and load tests. The helpers drive the real menu item and dialog; message
// boxes, file names and answers go through queues, so a name or an answer must be queued before
// the action that asks for it. shown() hands over the boxes since its last call, so each step
// reads its own.
class SaveLoadTest : public WindowsTest {
  protected:
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests may use the
    // controls without testing each one for null.
    void SetUp() override {
        WindowsTest::SetUp();
        ASSERT_TRUE(EditorsBuilt()) << "a control that a plan record holds is missing";
    }
    // The assertion leaves only this helper, not the calling test: a control that refuses its text
    // is reported by name and the test goes on.
    void set(QWidget* window, const char* name, const char* utf8) {
        ASSERT_TRUE(test::SetSheetText(window, QString::fromLatin1(name), U(utf8))) << name;
    }
    // Saves through the menu item, as the user does. An empty path plays the cancelled file
    // dialog. Messages are not looked at here; the caller reads them with shown().
    void save(const QString& path) {
        QAction* saveItem = Windows().main->findChild<QAction*>(QStringLiteral("N1")); // ﾃﾞｰﾀ保存
        ASSERT_NE(saveItem, nullptr);
        // Must come before trigger(), which runs the whole save, file dialog included, before it
        // returns.
        msg::QueueFileName(path);
        saveItem->trigger();
    }
    // Splits a file of the work folder into its record lines.
    std::vector<std::string> savedLines(const QString& name = QStringLiteral("plan.csv")) {
        std::vector<std::string> lines;
        // The views point into the bytes returned by ReadBytes(), which are gone after this
        // statement, so each line is copied into a string of its own.
        ForEachLine(ReadBytes(file(name)), [&](std::string_view l) { lines.emplace_back(l); });
        return lines;
    }
    // Fills every control with texts that test the record's quoting,
    // folding and the 0x5C second bytes.
    void fillEverything() {
        // The texts go by position: entry i is given to kSheet1Controls[i], so this list needs the
        // same order and at least as many entries as that table. Entry 0 is the client's name and
        // entry 6 the creation date, without which a save is refused. Between them the entries
        // hold commas, quotes, inner line breaks and a line break at the very end.
        const char* s1[] = {"山田 太郎",
                            "昭和10年1月2日",
                            "東京都千代田区1-2, \"表\"",
                            "申 請子",
                            "ソフト介護",
                            "大阪市 北区",
                            "令和05年4月1日",
                            "令和04年3月1日",
                            "令和05年3月20日",
                            "令和05年4月1日",
                            "令和06年3月31日",
                            "要介護３",
                            "本人：自宅で\r\n暮らしたい, \"表\"",
                            "特になし",
                            "安全に\r\n過ごす\r\n",
                            "ソ 能",
                            "紹介",
                            "申請中"};
        for (std::size_t i = 0; i < kSheet1Controls.size(); ++i)
            set(Windows().sheet1.make(), kSheet1Controls[i].name, s1[i]);
        // The number inside each text makes all 28 differ, so two memos swapped on the way to the
        // file or back would show. The rest of the text brings a line break, quotes, a comma and
        // characters whose second Shift-JIS byte is 0x5C.
        for (int n = 1; n <= 28; ++n)
            SetControlText(Control(Windows().sheet2.make(), QStringLiteral("Memo%1").arg(n)),
                           U("課題 %1\r\n表 \"申\",ソ").arg(n));
        for (int n = 1; n <= 12; ++n)
            SetControlText(Control(Windows().sheet2.make(), QStringLiteral("Edit%1").arg(n)),
                           U("%1ヶ月").arg(n));
        // Odd numbers get the mark and even ones are emptied: 19 and 21 hold ○, 20 and 22 nothing.
        // Both states of these labels thus go through the file.
        for (int n = 19; n <= 22; ++n)
            test::SetSheetText(Windows().sheet2.make(), QStringLiteral("Label%1").arg(n),
                               n % 2 ? U("○") : QString());
        // The cells run through a cycle of five: named and coloured, upper half, lower half with a
        // name, and two left blank. Cell 5 is like cell 0, cell 6 like cell 1.
        for (int k = 0; k < kCellCount; ++k) {
            WeekCellState s;
            // Cells are numbered down each column of 24 rows, and rows count from 1: cell 0 is row
            // 1, cell 23 row 24, and cell 24 row 1 of the next column.
            const int row = k % 24 + 1;
            // Each cell starts from the resting top of its row, the blank ones too; the lower-half
            // case below adds its offset to this value, so it has to be set first.
            s.Top = CellRestTop(row);
            if (k % 5 == 0) {
                s.Text = ToSjis(U("訪問介護"));
                s.Color = 65535;
                s.FontColor = 255;
            } else if (k % 5 == 1) { // coloured upper half
                s.Color = 12345678;
                s.FontColor = 0;
                s.Height = 8;
            } else if (k % 5 == 2) { // coloured lower half, then named
                s.Text = ToSjis(U("表ソ"));
                s.Color = 65535;
                s.FontColor = 0;
                // Moved down by 9 with a height of 8, against an unmoved top with the same height
                // in the case above. Top and height together are what CellSizeOf() later reads as
                // lower or upper half.
                s.Top += 9;
                s.Height = 8;
            }
            Windows().weekly.make()->SetCellState(k, s);
        }
        for (int n = 1; n <= 24; ++n)
            SetControlText(Control(Windows().weekly.make(), QStringLiteral("Edit%1").arg(n)),
                           U("起床 %1,\"表\"").arg(n));
        set(Windows().weekly.make(), "Memo1", "月1回 受診, \"申\"\r\nソ");
    }
    // Opens plan.csv in the load dialog and double-clicks a row, counted from 0 in the order the
    // records stand in the file. If sheets have unsaved changes the dialog asks first, so the
    // answer has to be queued before this call.
    void loadThroughDialog(int row) {
        PickPlanFile(file(QStringLiteral("plan.csv")));
        DoubleClickPlan(row);
    }
};

} // namespace

// Either field alone is not enough, and with both empty there is still one message, not two.
TEST_F(SaveLoadTest, NameAndDateAreRequired) {
    struct Case {
        const char* name;
        const char* date;
    } cases[] = {{"", "令和05年4月1日"}, {"山田", ""}, {"", ""}};
    QAction* saveItem = Windows().main->findChild<QAction*>(QStringLiteral("N1")); // ﾃﾞｰﾀ保存
    ASSERT_NE(saveItem, nullptr);
    // The sheet keeps its texts from one round to the next, so each case sets both fields, the
    // empty ones included.
    for (const Case& c : cases) {
        set(Windows().sheet1.make(), "ComboBox1", c.name);
        set(Windows().sheet1.make(), "Label16", c.date);
        saveItem->trigger(); // no file name queued: a file dialog would cancel
        // Comparing the whole list also proves that no second box followed the first.
        EXPECT_EQ(shown(), QStringList({U("利用者名又は作成日が入力されていません。")}));
    }
}

TEST_F(SaveLoadTest, EachSaveAppendsOneWholeRecordAndClearsTheChangeMark) {
    set(Windows().sheet1.make(), "ComboBox1", "山田");
    set(Windows().sheet1.make(), "Label16", "令和05年4月1日");
    // Only sheet (1) is marked, so the question on leaving must name that sheet and no other.
    InHand().markChanged(Sheet::One);
    // Cancelling is no error: no message appears, and the change mark has to survive it, or the
    // user could leave without being asked.
    save(QString()); // dialog cancelled
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(InHand().modified());
    auto* exitButton = FindControl<QPushButton>(Windows().main, QStringLiteral("BtnOwari"));
    ASSERT_NE(exitButton, nullptr);
    // The answer "no" to the question on leaving; the click must then not end the program.
    msg::QueueAnswer(false);
    EXPECT_FALSE(ClickEndsProgram(exitButton));
    EXPECT_EQ(
        shown(),
        QStringList(
            {U("終了すると、次の内容が失われます。\n\n・計画書（１）の変更\n\n終了しますか？")}));

    save(file(QStringLiteral("plan.csv")));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(InHand().modified());
    // No answer is queued this time. With the mark cleared by the save, the click ends the program
    // without asking.
    EXPECT_TRUE(ClickEndsProgram(exitButton));
    EXPECT_TRUE(shown().isEmpty()) << "no question after a save";

    // The same plan into the same file again: the record is added after the first one and does not
    // replace it, so the file then holds two equal lines.
    save(file(QStringLiteral("plan.csv")));
    const std::vector<std::string> lines = savedLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], lines[1]);
    // Reading the line back shows that it is a whole record and not just equal text. The fields
    // hold Shift-JIS bytes, hence the ToSjis() on the expected side.
    const PlanRecord r = ParseRecordLine(lines[0]);
    EXPECT_EQ(r.f[ClientName], ToSjis(U("山田")));
    EXPECT_EQ(r.f[PlanDate], ToSjis(U("令和05年4月1日")));
}

// ﾃﾞｰﾀ保存 into a file the program reads as something else (a master, the
// settings, a record file, a file of the exchange) or into a file without a
// plan's line is refused with the file and what it is named, and nothing is
// written; the dialog proposes the file the last plan went to.
TEST_F(SaveLoadTest, SavingIntoAFileOfTheFolderIsRefused) {
    set(Windows().sheet1.make(), "ComboBox1", "山田");
    set(Windows().sheet1.make(), "Label16", "令和05年4月1日");
    const std::string master = "0000100001,x,1950/01/01\r\n";
    WriteBytes(QStringLiteral("Riyou.txt"), master);
    WriteBytes(QStringLiteral("Keika.txt"), "a,b\r\n");
    WriteBytes(QStringLiteral("notes.txt"), "a,b\r\n");
    WriteBytes(QStringLiteral("UP1KYO_1300000043_43_1300000111_11_20261217093000.CSV"), "1\r\n");
    // Taken before any save, so that the last lines of the test can compare the settings with
    // their state at the start.
    const std::string conf = ReadBytes(QStringLiteral("Conf.txt"));
    struct Case {
        const char* name;
        const char* says;
    } const cases[] = {
        {"Riyou.txt", "利用者マスター（Riyou.txt）"},
        {"Conf.txt", "設定ファイル（Conf.txt）"},
        {"Keika.txt", "支援経過の記録（Keika.txt）"},
        {"UP1KYO_1300000043_43_1300000111_11_20261217093000.CSV", "連携CSVのファイル"},
        {"notes.txt", "計画の形の行がありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, because the files differ and the comparison below is byte for
        // byte.
        const std::string before = ReadBytes(file(QString::fromLatin1(c.name)));
        save(file(QString::fromLatin1(c.name)));
        const QStringList boxes = shown();
        ASSERT_EQ(boxes.size(), 1);
        // The box must hold the file's name and also say what that file is; the name alone would
        // not tell the user why the save is refused.
        EXPECT_TRUE(boxes[0].contains(QString::fromLatin1(c.name)) && boxes[0].contains(U(c.says)))
            << boxes[0].toStdString();
        EXPECT_EQ(ReadBytes(file(QString::fromLatin1(c.name))), before);
        // A refused save leaves the plan unsaved, so the mark must stay, just as after a cancelled
        // dialog.
        EXPECT_TRUE(InHand().modified());
    }
    // Compared once more after all cases, this time with the contents from the start of the test:
    // a save aimed at one file must not have touched another.
    EXPECT_EQ(ReadBytes(QStringLiteral("Riyou.txt")), master);
    EXPECT_EQ(ReadBytes(QStringLiteral("Conf.txt")), conf);

    // A plan file takes it; the next save proposes that file.
    save(file(QStringLiteral("plans.csv")));
    // plans.csv did not exist before, so a new name is taken without a word; the test for a plan's
    // line concerns files that are already there.
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(savedLines(QStringLiteral("plans.csv")).size(), 1u);
    // A cancelled save is enough here: the dialog has been opened, and what it proposed can be
    // read from LastFileDialog().
    save(QString());
    EXPECT_EQ(msg::LastFileDialog().state.suggestedName, QStringLiteral("plans.csv"));
    // Compared as QDir, so that the same folder written in another way still counts as equal.
    EXPECT_EQ(QDir(msg::LastFileDialog().state.folder), QDir(work_->path()));
}

TEST_F(SaveLoadTest, TextThatShiftJisCannotHoldIsNotSaved) {
    set(Windows().sheet1.make(), "ComboBox1", "山田");
    set(Windows().sheet1.make(), "Label16", "令和05年4月1日");
    set(Windows().sheet1.make(), "Memo_2", "笑顔😀");
    set(Windows().weekly.make(), "Edit5", "€ と 😀");
    // Sets the mark so that the last line can show that the failed save did not clear it.
    InHand().markChanged(Sheet::One);
    save(file(QStringLiteral("plan.csv")));
    const QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    // The message goes sheet by sheet and quotes only the characters that cannot be written: 笑顔 is
    // fine in Shift-JIS, so just 😀 is listed. For the weekly sheet "€ と 😀" gives 「€😀」, without と
    // and the spaces.
    EXPECT_TRUE(boxes[0].contains(U("居宅サービス計画書（１）：「😀」"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(U("週間サービス計画表：「€😀」"))) << boxes[0].toStdString();
    // Nothing on sheet (2) is at fault, so it must not be named.
    EXPECT_FALSE(boxes[0].contains(U("（２）")));
    // The texts are tested before the file is opened for writing: not even an empty file may be
    // left behind.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("plan.csv"))));
    EXPECT_TRUE(InHand().modified());
}

TEST_F(SaveLoadTest, FirstLineFieldsKeepTheFirstDisplayedLine) {
    set(Windows().sheet1.make(), "ComboBox1", "山田");
    set(Windows().sheet1.make(), "Label16", "令和05年4月1日");
    // The concrete type is needed here because the test later asks the memo for its
    // firstDisplayedLine().
    auto* memo = FindControl<LimitedMemo>(Windows().sheet1.make(), QStringLiteral("Memo_5"));
    ASSERT_TRUE(memo);
    QString longText;
    // Forty repeats make one paragraph too wide for the memo, so it wraps on screen long before
    // the typed line break that follows.
    for (int i = 0; i < 40; ++i)
        longText += U("生活援助中心型の算定理由 ");
    memo->setPlainText(longText + U("\n二行目"));
    save(file(QStringLiteral("plan.csv")));
    ASSERT_EQ(shown(), QStringList());
    const PlanRecord r = ParseRecordLine(savedLines().at(0));
    // The field takes the line as displayed, that is, up to the first wrap and not up to the first
    // line break.
    EXPECT_EQ(r.f[SupportReason], ToSjis(memo->firstDisplayedLine()));
    // Proves that the wrap did the cutting: a cut at the line break would have kept the whole of
    // longText.
    EXPECT_LT(r.f[SupportReason].size(), ToSjis(longText).size());
}

TEST_F(SaveLoadTest, EveryControlComesBackAfterSaveClearAndLoad) {
    fillEverything();
    const PlanState filled = Snapshot();
    save(file(QStringLiteral("plan.csv")));
    ASSERT_EQ(shown(), QStringList());

    // Empties all three editors, so that whatever is found later can only have come from the file.
    LoadRecordIntoEditors(InHand(), PlanRecord::Blank());
    // Guards the test against itself: if clearing changed nothing, the comparisons after the load
    // would pass without a load.
    ASSERT_NE(Snapshot(), filled);
    // The client is held by the plan in hand besides the name box, so it is cleared separately;
    // the check of client() after the load then means something.
    InHand().setClient({});
    // Sets the mark so that modified() being false at the end is the work of the load. The sheets
    // are empty at this point, and the load below is expected to go through without a question.
    InHand().markChanged(Sheet::One);

    loadThroughDialog(0);
    EXPECT_EQ(shown(), QStringList());
    const PlanState loaded = Snapshot();
    // Texts and cells are compared apart, so a failure tells at once which half of the state was
    // lost.
    EXPECT_EQ(loaded.texts, filled.texts);
    EXPECT_EQ(loaded.cells, filled.cells);
    EXPECT_EQ(InHand().client(), ToSjis(U("山田 太郎")));
    EXPECT_EQ(InHand().sheet1().planDate, ToSjis(U("令和05年4月1日")));
    EXPECT_FALSE(InHand().modified());
    EXPECT_TRUE(UnsavedSheets(InHand()).isEmpty());
    for (int k = 0; k < kCellCount; ++k) {
        const WeekCellState c = Windows().weekly.make()->CellState(k);
        // The size is not stored but worked out from top and height: 1 is the upper half, 2 the
        // lower half, 0 neither. Cell 6 (6 % 5 = 1) must give 1, cell 7 gives 2 and cell 8 gives
        // 0.
        EXPECT_EQ(CellSizeOf(c.Top, c.Height), k % 5 == 1 ? 1 : k % 5 == 2 ? 2 : 0) << k;
    }
}

TEST_F(SaveLoadTest, TheDoubleClickedOfTwoLikeRecordsIsLoaded) {
    set(Windows().sheet1.make(), "ComboBox1", "山田, \"花子\" 様");
    set(Windows().sheet1.make(), "Label16", "令和05年4月1日");
    set(Windows().sheet1.make(), "Edit1", "first");
    // The two records differ only in Edit1. Name and date are equal, so a load that searched by
    // those would find the first record for both rows.
    save(file(QStringLiteral("plan.csv")));
    set(Windows().sheet1.make(), "Edit1", "second");
    save(file(QStringLiteral("plan.csv")));
    // The second row goes first: code that always took the first match fails in the first round.
    // Then row 0 has to replace what row 1 brought.
    for (int row : {1, 0}) {
        loadThroughDialog(row);
        EXPECT_EQ(shown(), QStringList());
        EXPECT_EQ(ControlText(Control(Windows().sheet1.make(), QStringLiteral("Edit1"))),
                  row ? U("second") : U("first"));
        EXPECT_EQ(ControlText(Control(Windows().sheet1.make(), QStringLiteral("ComboBox1"))),
                  U("山田, \"花子\" 様"));
    }
}

TEST_F(SaveLoadTest, BadRecordLeavesTheEditorsAsTheyWere) {
    fillEverything();
    const PlanState before = Snapshot();
    PlanRecord bad = SampleRecord("A", "d");
    // A top that is not a number. Cell 100 is 4 × 24 + 4, so the fifth day and the fifth row,
    // which the message below calls 金曜 8時.
    bad.f[Cell(100, CellTop)] = "x";
    std::vector<std::string> f(bad.f.begin(), bad.f.end());
    WriteBytes(QStringLiteral("plan.csv"), JoinCommaText(f) + "\r\n");
    // Without this answer the dialog would keep the typed sheets and never come to read the
    // damaged record.
    msg::QueueAnswer(true); // the changed sheets may go
    loadThroughDialog(0);
    const QStringList boxes = shown();
    // The first box is the question about the changed sheets, the second the complaint, which
    // counts lines from 1 and names the cell in the user's words.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].contains(U("1 行目"))) << boxes[1].toStdString();
    EXPECT_TRUE(boxes[1].contains(U("金曜 8時のマスの上端"))) << boxes[1].toStdString();
    // A load is all or nothing: although the fields before the bad one are in order, none of them
    // may reach the editors.
    EXPECT_EQ(Snapshot(), before);
}

namespace {

// Everything a printed sheet shows: each item's printed lines with their
// places, and its colours.
QStringList Printed(const report::Report& r) {
    // One string per item, so that two printouts can be compared as lists and a difference reads
    // as text.
    QStringList out;
    const report::LaidOutPage page = r.Layout();
    for (const report::PlacedItem& p : page.items) {
        // The name is joined in front of the pattern and does not go through arg(), so a percent
        // sign in it could not be taken for a place marker. Place, size and both colours are part
        // of the string, so an item that moved or changed colour counts as different.
        QString s = p.item->name + QStringLiteral(" %1,%2 %3x%4 bg=%5 ink=%6:")
                                       .arg(p.rect.x())
                                       .arg(p.rect.y())
                                       .arg(p.rect.width())
                                       .arg(p.rect.height())
                                       .arg(p.item->background.name(), p.item->color.name());
        // The bar in front of each line keeps the wrapping visible: the same words broken at
        // another place give another string.
        for (const report::PlacedLine& l : p.lines)
            s += QLatin1Char('|') + l.text;
        out << s;
    }
    return out;
}

// The main window's menu item `name`, as the user chooses it.
void Choose(const char* name) {
    QAction* a = Windows().main->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
}

// The three sheets as the print items "計画書（１）" to "計画書（３）" preview them.
std::vector<QStringList> PrintAll() {
    // Previewed() collects the reports that are previewed while the function runs. The order of
    // the three calls gives the index in the result: 0 for sheet (1), 1 for sheet (2), 2 for the
    // weekly sheet.
    const std::vector<report::Report> previewed = test::Previewed([] {
        Choose("N4");
        Choose("N5");
        Choose("N6");
    });
    std::vector<QStringList> out;
    for (const report::Report& r : previewed)
        out.push_back(Printed(r));
    return out;
}

} // namespace

TEST_F(SaveLoadTest, WhatPrintsFromTheEditorsPrintsAgainAfterSaveAndLoad) {
    fillEverything();
    const std::vector<QStringList> before = PrintAll();
    ASSERT_EQ(before.size(), 3u);
    // Together with the next three lines this shows that the printouts are really three sheets
    // with texts from their editors; three empty pages would also be equal before and after.
    EXPECT_NE(before[0], before[1]);
    EXPECT_TRUE(before[0].join(QString()).contains(U("山田 太郎")));
    EXPECT_TRUE(before[1].join(QString()).contains(U("課題 28")));
    EXPECT_TRUE(before[2].join(QString()).contains(U("訪問介護")));

    msg::QueueFileName(file(QStringLiteral("plan.csv")));
    Choose("N1");
    ASSERT_EQ(shown(), QStringList());
    ASSERT_EQ(savedLines().size(), 1u);
    LoadRecordIntoEditors(InHand(), PlanRecord::Blank());
    InHand().setClient({});
    // If emptied editors printed the same, the comparison at the end would prove nothing.
    ASSERT_NE(PrintAll(), before);

    loadThroughDialog(0);
    ASSERT_EQ(shown(), QStringList());
    const std::vector<QStringList> after = PrintAll();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t sheet = 0; sheet < after.size(); ++sheet) {
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(after[sheet].size(), before[sheet].size());
        for (qsizetype i = 0; i < after[sheet].size(); ++i)
            EXPECT_EQ(after[sheet][i], before[sheet][i]) << "sheet " << sheet + 1;
    }
}

// The weekly sheet prints the plan in hand: a plan loaded after the weekly
// editor was last closed prints whole, not mixed with the one before.
TEST_F(SaveLoadTest, WeeklySheetAfterALoadPrintsThePlanLoaded) {
    fillEverything();
    Windows().weekly.make()->show();
    // Closing has to come before the other plan is loaded: the test is about what the editor kept
    // from its last closing.
    Windows().weekly.make()->done(0); // closed by the user: the old snapshot is taken
    set(Windows().sheet1.make(), "ComboBox1", "別の人");
    set(Windows().sheet1.make(), "Label16", "令和06年1月1日");
    msg::QueueFileName(file(QStringLiteral("plan.csv")));
    Choose("N1");
    ASSERT_EQ(shown(), QStringList());

    PlanRecord other = PlanRecord::Blank();
    other.f[ClientName] = ToSjis(U("鈴木"));
    other.f[PlanDate] = ToSjis(U("令和07年2月2日"));
    // Read, changed and written back, so that the cell keeps the top and height of a blank record.
    // In the plan before, cell 7 was a lower half with another caption (7 % 5 = 2), so any mixture
    // of the two plans would show at this cell.
    WeekCellState c = other.cell(7);
    c.Text = ToSjis(U("通所介護"));
    c.Color = 65535;
    other.setCell(7, c);
    other.f[Daily(3)] = ToSjis(U("昼食"));
    // Appended behind the record just saved, which makes it row 1 of the dialog.
    WriteBytes(QStringLiteral("plan.csv"),
               ReadBytes(QStringLiteral("plan.csv")) + BuildRecordLine(other) + "\r\n");
    loadThroughDialog(1);
    ASSERT_EQ(shown(), QStringList());

    const std::vector<report::Report> weekly = test::Previewed([] { Choose("N6"); });
    ASSERT_EQ(weekly.size(), 1u);
    const report::LaidOutPage page = weekly[0].Layout();
    for (int k = 0; k < kCellCount; ++k) {
        // Cell k prints in the label numbered 40 + k, so cell 7 is QRLabel47.
        const report::PlacedItem* p = page.Find(QStringLiteral("QRLabel%1").arg(40 + k));
        // An empty cell has no printed line at all, so the first line may be read only after this
        // test.
        const QString text = p->lines.empty() ? QString() : p->lines[0].text;
        EXPECT_EQ(text, k == 7 ? U("通所介護") : QString()) << k;
        // The coloured cell prints grey, whatever colour it has on screen, and the others white.
        // Colours left over from the plan before would fail here, since it had coloured many
        // cells.
        EXPECT_EQ(p->item->background, k == 7 ? QColor(0xa0, 0xa0, 0xa4) : QColor(Qt::white)) << k;
    }
    EXPECT_EQ(page.Find(QStringLiteral("QRLabel210"))->lines.at(0).text, U("昼食"));
    // The plan before had text in each of the 24 daily lines; the loaded one fills only the third,
    // so this label must print nothing.
    EXPECT_TRUE(page.Find(QStringLiteral("QRLabel208"))->lines.empty());
    EXPECT_EQ(page.Find(QStringLiteral("QRLabel3"))->lines.at(0).text, U("鈴木"));
}

// The masters say something else now than when the plan was saved: entering
// and leaving the name boxes keeps what the plan holds; picking another name
// and coming back looks it up.
TEST_F(SaveLoadTest, ALoadedPlanKeepsItsTextsUntilAnotherNameIsPicked) {
    fillEverything();
    save(file(QStringLiteral("plan.csv")));
    ASSERT_EQ(shown(), QStringList());
    // Written after the save, so the masters now disagree with the plan: the client has another
    // address and another care level, and the author in the next file another office. Any lookup
    // during the load or while the boxes are visited would change the texts.
    WriteBytes(QStringLiteral("Riyou.txt"),
               ToSjis(U("1,山田 太郎,1930/04/01,新しい住所,継続,認定済,2020/01/01,2020/02/01,"
                        "2021/01/31,要介護５,なし\r\n2,鈴木花子,1925/01/08,大阪市,初回,申請中,"
                        "2020/01/01,2020/02/01,2021/01/31,要介護１,\r\n")));
    WriteBytes(QStringLiteral("Jisya.txt"),
               ToSjis(U("新事業所,新所在地,申 請子\r\n別事業所,別所在地,佐藤\r\n")));
    loadThroughDialog(0);
    ASSERT_EQ(shown(), QStringList());
    const PlanState loaded = Snapshot();

    Windows().sheet1.make()->show();
    Windows().sheet1.make()->activateWindow();
    // Focus is given only in an active window; without the wait, the hasFocus() checks below could
    // fail by timing alone.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Windows().sheet1.make()));
    auto* client = FindControl<QComboBox>(Windows().sheet1.make(), QStringLiteral("ComboBox1"));
    auto* author = FindControl<QComboBox>(Windows().sheet1.make(), QStringLiteral("ComboBox2"));
    auto* memo = FindControl<LimitedMemo>(Windows().sheet1.make(), QStringLiteral("Memo_2"));
    ASSERT_TRUE(client && author && memo);
    // Into each name box and out again to a memo, with nothing typed: leaving the box must not
    // count as picking a name.
    for (QComboBox* box : {client, author}) {
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        ASSERT_TRUE(box->hasFocus());
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        ASSERT_TRUE(memo->hasFocus());
    }
    EXPECT_EQ(Snapshot().texts, loaded.texts);
    // Visiting the boxes is not a change either, or the user would be asked about losing changes
    // never made.
    EXPECT_FALSE(InHand().modified());

    // Another client picked from the list, then the first again.
    for (const char* name : {"鈴木花子", "山田 太郎"}) {
        QTest::mouseClick(client->lineEdit(), Qt::LeftButton);
        client->showPopup();
        QAbstractItemView* view = client->view();
        // The row is looked up by text, since the order in which the list shows the clients is not
        // what this test is about.
        const int row = client->findText(U(name));
        ASSERT_GE(row, 0) << name;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
        ASSERT_EQ(client->currentText(), U(name));
    }
    // After the way there and back, the address is the master's present one and no longer the one
    // loaded from the plan.
    EXPECT_EQ(ControlText(Control(Windows().sheet1.make(), QStringLiteral("Label12"))),
              U("新しい住所"));
    EXPECT_TRUE(InHand().modified());
    Windows().sheet1.make()->hide();
}

// A weekly cell's caption goes through the same check as every control.
TEST_F(SaveLoadTest, ACellCaptionShiftJisCannotHoldIsNotSaved) {
    set(Windows().sheet1.make(), "ComboBox1", "山田");
    set(Windows().sheet1.make(), "Label16", "令和05年4月1日");
    test::SetSheetText(Windows().weekly.make(), QStringLiteral("Label42"), U("𠮷野家"));
    save(file(QStringLiteral("plan.csv")));
    const QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    // Only the first character is outside Shift-JIS. It takes two UTF-16 units in a QString and
    // must be reported as one whole character, without 野家.
    EXPECT_TRUE(boxes[0].contains(U("週間サービス計画表：「𠮷」"))) << boxes[0].toStdString();
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("plan.csv"))));
}

// After a load a long one-line text shows its beginning.
TEST_F(SaveLoadTest, LoadedOneLineTextsShowTheirBeginning) {
    set(Windows().sheet1.make(), "ComboBox1", "山田");
    set(Windows().sheet1.make(), "Label16", "令和05年4月1日");
    const QString longText = U("起床・洗面・着替え・朝食・服薬・デイサービスの送迎を待つ");
    set(Windows().weekly.make(), "Edit3", longText.toUtf8().constData());
    save(file(QStringLiteral("plan.csv")));
    ASSERT_EQ(shown(), QStringList());
    loadThroughDialog(0);
    auto* edit = FindControl<QLineEdit>(Windows().weekly.make(), QStringLiteral("Edit3"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), longText);
    // QLineEdit::setText() leaves the cursor at the end and scrolls a long text to it, so the
    // beginning shows only if the load moves the cursor back to 0.
    EXPECT_EQ(edit->cursorPosition(), 0);
}

// A save cut off by the death of the program: the list marks it, loading it
// asks first, and the next save moves it aside and says so once.
TEST_F(SaveLoadTest, ACutOffSaveIsMarkedAskedForAndMovedAside) {
    set(Windows().sheet1.make(), "ComboBox1", "山田");
    set(Windows().sheet1.make(), "Label16", "令和05年4月1日");
    set(Windows().sheet1.make(), "Edit1", "whole");
    save(file(QStringLiteral("plan.csv")));
    set(Windows().sheet1.make(), "Edit1", "cut");
    set(Windows().weekly.make(), "Memo1", "clinic monthly"); // the last field
    save(file(QStringLiteral("plan.csv")));
    std::string bytes = ReadBytes(file(QStringLiteral("plan.csv")));
    // Five bytes go: the CR LF, the closing quote and the letters "ly". The file then ends in the
    // middle of the last field, with "clinic month" and no line end.
    bytes.resize(bytes.size() - 5); // the end of the memo and the CR LF never reached the disk
    WriteBytes(file(QStringLiteral("plan.csv")), bytes);
    set(Windows().sheet1.make(), "Edit1", "in hand");

    PickPlanFile(file(QStringLiteral("plan.csv")));
    // The cut-off record still gets its row; it is marked and not hidden.
    ASSERT_EQ(RowCount(Windows().loadDialog.make()->ListBox1), 2);
    EXPECT_FALSE(
        TextAt(Windows().loadDialog.make()->ListBox1, 0).contains(U("保存が途中で切れた記録")));
    EXPECT_TRUE(
        TextAt(Windows().loadDialog.make()->ListBox1, 1).contains(U("保存が途中で切れた記録")));
    // Answers are used up in the order they are queued: first the one about the changed sheets,
    // then the one about the cut-off record.
    msg::QueueAnswer(true); // "in hand" may go
    msg::QueueAnswer(false);
    DoubleClickPlan(1);
    QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].contains(U("保存が途中で切れた記録"))) << boxes[1].toStdString();
    // Saying no to the second question keeps the sheets, even though the first answer had already
    // given them up.
    EXPECT_EQ(ControlText(Control(Windows().sheet1.make(), QStringLiteral("Edit1"))), U("in hand"));
    msg::QueueAnswer(true);
    msg::QueueAnswer(true);
    DoubleClickPlan(1);
    EXPECT_EQ(shown().size(), 2);
    EXPECT_EQ(ControlText(Control(Windows().sheet1.make(), QStringLiteral("Edit1"))), U("cut"));
    EXPECT_EQ(ControlText(Control(Windows().weekly.make(), QStringLiteral("Memo1"))),
              U("clinic month")); // its closing quote lost too

    save(file(QStringLiteral("plan.csv")));
    boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    // The box gives the full path of the file the tail was moved to, so the user can find it.
    EXPECT_TRUE(boxes[0].contains(file(QStringLiteral("plan.csv.unfinished"))))
        << boxes[0].toStdString();
    // The whole record and the one just saved. Had the tail stayed, the new record would have been
    // joined to it, as it has no line end.
    EXPECT_EQ(savedLines().size(), 2u);
    // The tail begins after the first CR LF, which ends the whole record; no text in this test has
    // a line break that could come earlier.
    EXPECT_EQ(ReadBytes(file(QStringLiteral("plan.csv.unfinished"))),
              bytes.substr(bytes.find("\r\n") + 2) + "\r\n")
        << "the cut-off tail, ended with a line break of its own";
    save(file(QStringLiteral("plan.csv")));
    EXPECT_TRUE(shown().isEmpty()) << "told once";
}

// Each control of the editors is saved in its own field of the file layout,
// and comes back there: the layout is written out here by hand, apart from
// the tables the editors use.
TEST_F(SaveLoadTest, EachControlIsSavedInItsFieldOfTheFile) {
    // One control together with the position of its field in the record, counted from 0.
    struct Slot {
        QWidget* window;
        QString name;
        int index;
    };
    std::vector<Slot> slots;
    // The position in this list is the field number: ComboBox1 is field 0, Label16 field 6,
    // Label14 field 17.
    const char* sheet1[] = {"ComboBox1", "Label15", "Label12", "ComboBox2", "Edit1",   "Edit2",
                            "Label16",   "Label17", "Label18", "Label19",   "Label21", "Memo_1",
                            "Memo_2",    "Memo_3",  "Memo_4",  "Memo_5",    "Label13", "Label14"};
    for (int i = 0; i < 18; ++i)
        slots.push_back({Windows().sheet1.make(), QString::fromLatin1(sheet1[i]), i});
    // The memos follow directly on sheet (1): Memo1 is field 18 and Memo28 field 45.
    for (int n = 1; n <= 28; ++n)
        slots.push_back({Windows().sheet2.make(), QStringLiteral("Memo%1").arg(n), 17 + n});
    for (int n = 1; n <= 12; ++n)
        slots.push_back({Windows().sheet2.make(), QStringLiteral("Edit%1").arg(n), 45 + n});
    // Label19 is field 58 (39 + 19) and Label22 field 61, right behind the twelve edits in fields
    // 46 to 57.
    for (int n = 19; n <= 22; ++n)
        slots.push_back({Windows().sheet2.make(), QStringLiteral("Label%1").arg(n), 39 + n});
    // Edit1 of the weekly window is field 902 and Edit24 field 925. Fields 62 to 901 belong to
    // none of these controls and are not tested here.
    for (int n = 1; n <= 24; ++n)
        slots.push_back({Windows().weekly.make(), QStringLiteral("Edit%1").arg(n), 901 + n});
    slots.push_back({Windows().weekly.make(), QStringLiteral("Memo1"), 926});

    // Each control gets its own field number as text, "t58" for field 58, so a mix-up names both
    // fields involved. "t0" and "t6" also fill the name and date that a save requires.
    for (const Slot& s : slots)
        ASSERT_TRUE(test::SetSheetText(s.window, s.name, QStringLiteral("t%1").arg(s.index)))
            << s.name.toStdString();
    msg::QueueFileName(file(QStringLiteral("plan.csv")));
    Choose("N1");
    ASSERT_EQ(shown(), QStringList());
    const std::vector<std::string> lines = savedLines();
    ASSERT_EQ(lines.size(), 1u);
    const PlanRecord saved = ParseRecordLine(lines[0]);
    for (const Slot& s : slots)
        EXPECT_EQ(saved.f[s.index], "t" + std::to_string(s.index)) << s.name.toStdString();

    // Clears the controls, so the second half tests the way back from the file and not the texts
    // typed above.
    LoadRecordIntoEditors(InHand(), PlanRecord::Blank());
    loadThroughDialog(0);
    for (const Slot& s : slots)
        EXPECT_EQ(ControlText(Control(s.window, s.name)), QStringLiteral("t%1").arg(s.index))
            << s.name.toStdString();
}

namespace {

// Two plans of 山田 (the later one with its own texts) and one of 鈴木 in
// plan.csv, and both in the client master.
void WriteTwoClients() {
    WriteBytes(QStringLiteral("Riyou.txt"),
               ToSjis(U("1,山田 太郎,1930/04/01,山田の住所,継続,認定済,2025/01/01,2025/02/01,"
                        "2026/01/31,要介護２,なし\r\n2,鈴木花子,1925/01/08,鈴木の住所,初回,申請中,"
                        ",,,要介護１,\r\n")));
    // Puts the client's name also into the third daily line, so a test can see that the weekly
    // sheet came from the same record as the others.
    auto plan = [](const char* name, const char* date, const char* intentions, const char* need) {
        PlanRecord p = PlanRecord::Blank();
        p.f[ClientName] = ToSjis(U(name));
        p.f[PlanDate] = ToSjis(U(date));
        p.f[UseReason] = ToSjis(U("初回"));
        p.f[Intentions] = ToSjis(U(intentions));
        p.f[Sheet2Memo(1)] = ToSjis(U(need));
        p.f[Daily(3)] = ToSjis(U(name));
        return BuildRecordLine(p) + "\r\n";
    };
    // The rows of the dialog are 0 for the later plan of 山田, 1 for 鈴木 and 2 for the older plan of
    // 山田. The later one stands first on purpose of the tests: taking the last line for the latest
    // plan would bring 古い意向.
    WriteBytes(QStringLiteral("plan.csv"),
               plan("山田 太郎", "令和6年4月1日", "新しい意向", "新しい課題") +
                   plan("鈴木花子", "令和6年5月1日", "鈴木の意向", "鈴木の課題") +
                   plan("山田 太郎", "令和5年4月1日", "古い意向", "古い課題"));
}

QString Text(QWidget* window, const char* name) {
    return ControlText(FindControl<QWidget>(window, QString::fromLatin1(name)));
}

void Trigger(const char* action) {
    QAction* a = Windows().main->findChild<QAction*>(QString::fromLatin1(action));
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
}

} // namespace

// ﾌｧｲﾙ → 新規作成 empties the three sheets as at start-up, asking first
// when changes would be lost (いいえ keeps them).
TEST_F(SaveLoadTest, NewPlanEmptiesTheSheetsAfterAsking) {
    // The state at the start serves as the measure for an empty plan, so no list of default texts
    // is needed here.
    const PlanState fresh = Snapshot();
    fillEverything();
    const PlanState filled = Snapshot();
    Trigger("NNew"); // unsaved: asked, いいえ
    QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(U("計画書（２）の変更"))) << boxes[0].toStdString();
    EXPECT_EQ(Snapshot(), filled);

    msg::QueueAnswer(true);
    Trigger("NNew");
    EXPECT_EQ(shown().size(), 1);
    // Compared with the state before anything was typed; a single text or cell left over would
    // fail.
    EXPECT_EQ(Snapshot(), fresh);
    EXPECT_TRUE(UnsavedSheets(InHand()).isEmpty());

    fillEverything();
    save(file(QStringLiteral("plan.csv")));
    ASSERT_EQ(shown(), QStringList());
    Trigger("NNew"); // saved: nothing to ask
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(Snapshot(), fresh);
}

// ﾌｧｲﾙ → 前回の計画から作成: the client's latest plan, its creation date
// cleared and 継続, everything else kept; unsaved until saved.
TEST_F(SaveLoadTest, ANewPlanFromTheClientsLastOne) {
    WriteTwoClients();
    loadThroughDialog(1); // 鈴木's plan: the file becomes the one last used
    ASSERT_EQ(shown(), QStringList());
    const auto clients =
        ClientsWithPlans(QFile::encodeName(file(QStringLiteral("plan.csv"))).toStdString());
    // Three records but two clients: a client with several plans is listed once.
    ASSERT_EQ(clients.size(), 2u);
    // The place of 山田 is worked out, because the choice is queued as an index into this list and
    // its order is not taken for granted.
    const int yamada = clients[0].first == ToSjis(U("山田 太郎")) ? 0 : 1;
    msg::QueueChoice(yamada);
    Trigger("NFromLast");
    // Reads the boxes and drops them; what they say is tested elsewhere, and they must not be
    // counted in a later check.
    shown();
    EXPECT_EQ(Text(Windows().sheet1.make(), "ComboBox1"), U("山田 太郎"));
    EXPECT_EQ(Text(Windows().sheet1.make(), "Memo_2"), U("新しい意向"));
    EXPECT_EQ(Text(Windows().sheet2.make(), "Memo1"), U("新しい課題"));
    EXPECT_EQ(Text(Windows().weekly.make(), "Edit3"), U("山田 太郎"));
    EXPECT_EQ(Text(Windows().sheet1.make(), "Label16"), QString())
        << "the creation date is cleared";
    // The record of the last plan says 初回, so this text cannot simply have been copied from it.
    EXPECT_EQ(Text(Windows().sheet1.make(), "Label13"), U("継続"));
    EXPECT_FALSE(UnsavedSheets(InHand()).isEmpty()) << "a new plan, saved nowhere yet";

    // The pick cancelled: nothing changes.
    const PlanState before = Snapshot();
    // No choice is queued this time, which plays the cancelled pick.
    Trigger("NFromLast");
    EXPECT_EQ(Snapshot(), before);
}

// Picking another client in sheet (1) while it holds a plan asks how to
// start: a new plan, that client's last plan, or the texts kept.
TEST_F(SaveLoadTest, PickingAnotherClientAsksHowToStart) {
    WriteTwoClients();
    struct Case {
        int answer;
        const char* intentions; // Memo_2 afterwards
        const char* need;       // sheet (2) Memo1 afterwards
    } cases[] = {
        {0, "", ""},
        {1, "鈴木の意向", "鈴木の課題"},
        {2, "新しい意向", "新しい課題"},
    };
    Windows().sheet1.make()->show();
    Windows().sheet1.make()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Windows().sheet1.make()));
    auto* client = FindControl<QComboBox>(Windows().sheet1.make(), QStringLiteral("ComboBox1"));
    ASSERT_NE(client, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Queued only when the question will come: an answer nobody asks for would stay in the
        // queue and be taken by a later question.
        if (!UnsavedSheets(InHand()).isEmpty()) msg::QueueAnswer(true); // the last case's
        loadThroughDialog(0);                                           // 山田's latest plan
        shown();
        // The pick in the list brings up the question within the mouse click, so the choice has to
        // be waiting before it.
        msg::QueueChoice(c.answer);
        QTest::mouseClick(client->lineEdit(), Qt::LeftButton);
        client->showPopup();
        QAbstractItemView* view = client->view();
        const int row = client->findText(U("鈴木花子"));
        ASSERT_GE(row, 0);
        // The item's rectangle is in the coordinates of the viewport, so the click goes to the
        // viewport and not to the view itself.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
        const QStringList boxes = shown();
        // From the last plan: then the list of what the master changed.
        ASSERT_EQ(boxes.size(), c.answer == 1 ? 2 : 1);
        EXPECT_TRUE(boxes[0].contains(U("山田 太郎"))) << boxes[0].toStdString();
        EXPECT_EQ(Text(Windows().sheet1.make(), "ComboBox1"), U("鈴木花子"));
        // The same in all three cases: even when the old texts are kept, the address follows the
        // client now picked.
        EXPECT_EQ(Text(Windows().sheet1.make(), "Label12"), U("鈴木の住所"))
            << "the master fills in";
        EXPECT_EQ(Text(Windows().sheet1.make(), "Memo_2"), U(c.intentions));
        EXPECT_EQ(Text(Windows().sheet2.make(), "Memo1"), U(c.need));
    }
    Windows().sheet1.make()->hide();
}

// ﾃﾞｰﾀ読込 over changed sheets asks first, as 新規作成 does: いいえ (the
// default) keeps the typed text and loads nothing.
TEST_F(SaveLoadTest, LoadingOverChangedSheetsAsksFirst) {
    WriteTwoClients();
    loadThroughDialog(1); // 鈴木's plan, unchanged: loaded without a question
    ASSERT_EQ(shown(), QStringList());
    Windows().sheet1.make()->show();
    Windows().sheet1.make()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Windows().sheet1.make()));
    auto* memo = FindControl<LimitedMemo>(Windows().sheet1.make(), QStringLiteral("Memo_2"));
    ASSERT_NE(memo, nullptr);
    memo->setFocus();
    // Typed with real key events, so the sheet itself has to notice the change; nothing is marked
    // by hand here.
    QTest::keyClicks(memo, QStringLiteral("typed"));
    Windows().sheet1.make()->close();
    const PlanState typed = Snapshot();

    // The dialog still lists plan.csv from the first load, so a double-click is enough and the
    // file is not picked again.
    DoubleClickPlan(0); // 山田's plan; no answer queued: the default
    QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(U("読み込むと、次の内容が失われます"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(U("計画書（１）の変更"))) << boxes[0].toStdString();
    // Taken as a whole: a refused load may change nothing in any of the three windows.
    EXPECT_EQ(Snapshot(), typed);
    EXPECT_TRUE(Windows().loadDialog.make()->isVisible()) << "the dialog stays for another choice";

    msg::QueueAnswer(true);
    DoubleClickPlan(0);
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(Text(Windows().sheet1.make(), "ComboBox1"), U("山田 太郎"));
    EXPECT_EQ(Text(Windows().sheet1.make(), "Memo_2"), U("新しい意向"));
}

// The client-switch question: Enter (the default answer) starts a new plan,
// also with unsaved changes; the plan just saved or loaded is not called
// unsaved because another name was typed.
TEST_F(SaveLoadTest, SwitchingClientDefaultsToANewPlan) {
    WriteTwoClients();
    Windows().sheet1.make()->show();
    Windows().sheet1.make()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Windows().sheet1.make()));
    auto* client = FindControl<QComboBox>(Windows().sheet1.make(), QStringLiteral("ComboBox1"));
    auto* memo = FindControl<LimitedMemo>(Windows().sheet1.make(), QStringLiteral("Memo_2"));
    ASSERT_TRUE(client && memo);
    // The same switch from an untouched plan and from one with a typed letter; only the second may
    // speak of unsaved changes.
    for (bool typedFirst : {false, true}) {
        SCOPED_TRACE(typedFirst);
        if (!UnsavedSheets(InHand()).isEmpty()) msg::QueueAnswer(true);
        loadThroughDialog(0); // 山田's latest plan, as saved
        shown();
        if (typedFirst) {
            memo->setFocus();
            QTest::keyClicks(memo, QStringLiteral("x"));
        }
        client->lineEdit()->setFocus();
        // Selecting the old name lets the typed character replace it; added to the end of 山田 太郎 it
        // would complete to no client.
        client->lineEdit()->selectAll();
        // One key press carrying the character as its text, as an input method might deliver it.
        // sendEvent() handles it before returning, so the question is already in shown() on the
        // next line.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, U("鈴"));
        QCoreApplication::sendEvent(client->lineEdit(), &press); // completes to 鈴木花子
        const QStringList boxes = shown();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains(U("どう始めますか"))) << boxes[0].toStdString();
        // Compared with typedFirst and not just tested for presence, so a false warning in the
        // first round fails as well.
        EXPECT_EQ(boxes[0].contains(U("保存していない変更があります")), typedFirst)
            << boxes[0].toStdString();
        EXPECT_EQ(Text(Windows().sheet1.make(), "ComboBox1"), U("鈴木花子"));
        EXPECT_EQ(Text(Windows().sheet1.make(), "Memo_2"), QString())
            << "a new plan, no texts kept";
        EXPECT_EQ(Text(Windows().sheet2.make(), "Memo1"), QString());
        EXPECT_EQ(Text(Windows().sheet1.make(), "Label12"), U("鈴木の住所"));
    }
    Windows().sheet1.make()->hide();
}

namespace {

// 山田's last plan, made before his certification was renewed, and the
// client master after the renewal.
void WriteRenewedClient() {
    PlanRecord p = PlanRecord::Blank();
    p.f[ClientName] = ToSjis(U("山田 太郎"));
    p.f[PlanDate] = ToSjis(U("令和7年2月1日"));
    p.f[Address] = ToSjis(U("旧住所"));
    // Written with leading zeros, while the master has 1930/04/01; Shōwa 5 is 1930, so both mean
    // one day and no difference may be reported.
    p.f[BirthDate] = ToSjis(U("昭和5年04月01日")); // the same day as the master's
    p.f[CertDate] = ToSjis(U("令和07年1月10日"));
    p.f[CertFrom] = ToSjis(U("令和07年2月1日"));
    p.f[CertUntil] = ToSjis(U("令和08年1月31日"));
    p.f[CareLevel] = ToSjis(U("要介護２"));
    p.f[CertState] = ToSjis(U("申請中"));
    p.f[Intentions] = ToSjis(U("前回の意向"));
    WriteBytes(QStringLiteral("plan.csv"), BuildRecordLine(p) + "\r\n");
    // The master writes Western dates and the sheet shows Japanese years: 2026/01/10 becomes
    // 令和8年1月10日, as 2026 − 2018 = 8.
    WriteBytes(QStringLiteral("Riyou.txt"),
               ToSjis(U("0000100010,山田 太郎,1930/04/01,新住所,継続,認定済,2026/01/10,"
                        "2026/02/01,2027/01/31,要介護３,\r\n")));
}

} // namespace

// 前回の計画から作成 after a renewal: the fields that follow the client come
// from the master as it is now, and a list says which differ from the plan.
TEST_F(SaveLoadTest, ANewPlanFromTheLastOneTakesTheClientMasterNow) {
    WriteRenewedClient();
    // No plan file has been used yet in this test, so the command asks for one before it offers
    // the clients.
    msg::QueueFileName(file(QStringLiteral("plan.csv")));
    msg::QueueChoice(0); // 山田
    Trigger("NFromLast");
    const QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 2) << boxes.join(U("|")).toStdString(); // the pick, the list
    const QString list = boxes[1];
    // Each line gives the field, the plan's old value and the master's new one. The old value
    // stands as it was saved, with 07 for the year, the new one without the zero.
    for (const char* line :
         {"・住所：旧住所 → 新住所", "・認定日：令和07年1月10日 → 令和8年1月10日",
          "・認定の有効期間（開始）：令和07年2月1日 → 令和8年2月1日",
          "・認定の有効期間（終了）：令和08年1月31日 → 令和9年1月31日",
          "・要介護状態区分：要介護２ → 要介護３", "・認定済・申請中：申請中 → 認定済"})
        EXPECT_TRUE(list.contains(U(line))) << line << "\n" << list.toStdString();
    EXPECT_FALSE(list.contains(U("生年月日"))) << "the same day, written otherwise";
    EXPECT_EQ(Text(Windows().sheet1.make(), "Label12"), U("新住所"));
    EXPECT_EQ(Text(Windows().sheet1.make(), "Label18"), U("令和8年1月10日"));
    EXPECT_EQ(Text(Windows().sheet1.make(), "Label19"), U("令和8年2月1日"));
    EXPECT_EQ(Text(Windows().sheet1.make(), "Label21"), U("令和9年1月31日"));
    EXPECT_EQ(Text(Windows().sheet1.make(), "Memo_1"), U("要介護３"));
    EXPECT_EQ(Text(Windows().sheet1.make(), "Label14"), U("認定済"));
    // Only the fields that belong to the client are refreshed; what was written for the plan
    // itself is carried over.
    EXPECT_EQ(Text(Windows().sheet1.make(), "Memo_2"), U("前回の意向"))
        << "the plan's own texts stay";
}

// A loaded plan keeps what it was saved with; picking its client again from
// the list takes the master's values now.
TEST_F(SaveLoadTest, PickingTheSameClientAgainRefreshesTheMasterFields) {
    WriteRenewedClient();
    loadThroughDialog(0);
    ASSERT_EQ(shown(), QStringList());
    // Shows that the load alone did not look at the master, so the new value further down comes
    // from the pick.
    ASSERT_EQ(Text(Windows().sheet1.make(), "Memo_1"), U("要介護２"));
    Windows().sheet1.make()->show();
    Windows().sheet1.make()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Windows().sheet1.make()));
    auto* client = FindControl<QComboBox>(Windows().sheet1.make(), QStringLiteral("ComboBox1"));
    ASSERT_NE(client, nullptr);
    QTest::mouseClick(client->lineEdit(), Qt::LeftButton);
    client->showPopup();
    QAbstractItemView* view = client->view();
    const int row = client->findText(U("山田 太郎"));
    ASSERT_GE(row, 0);
    // Clicks the name the box already shows. QComboBox reports such a pick through activated(),
    // which is sent even when the choice stays the same, while currentIndexChanged() is not.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 0)).center());
    EXPECT_EQ(Text(Windows().sheet1.make(), "Memo_1"), U("要介護３"));
    EXPECT_EQ(Text(Windows().sheet1.make(), "Label18"), U("令和8年1月10日"));
    EXPECT_EQ(Text(Windows().sheet1.make(), "Label12"), U("新住所"));
    EXPECT_EQ(Text(Windows().sheet1.make(), "Memo_2"), U("前回の意向"));
    Windows().sheet1.make()->hide();
}

// A plan with more rows on sheet (2) than the sheet shows, loaded, edited on
// that sheet and saved, keeps the rows after the fourth as they were.
TEST_F(SaveLoadTest, RowsAfterTheFourthOutliveALoadAnEditAndASave) {
    PlanRecord plan = PlanRecord::Blank();
    plan.f[PlanField::ClientName] = S("山田　花子");
    plan.f[PlanField::PlanDate] = S("令和08年1月15日");
    std::vector<Sheet2Row> rows(7);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].needs = ToSjis(U("課題%1").arg(i + 1));
    // The last row gets a second field filled, so the test also notices a row that keeps its needs
    // but loses the rest.
    rows[6].services = S("服薬確認");
    plan.setSheet2Rows(rows);
    WriteBytes(file(QStringLiteral("plan.csv")), BuildRecordLine(plan) + "\r\n");
    loadThroughDialog(0);
    ASSERT_EQ(shown(), QStringList());
    // Memo1 holds the needs of the first row, so this edit concerns row 1 alone.
    SetControlText(Control(Windows().sheet2.make(), QStringLiteral("Memo1")), U("書き直した課題"));
    save(file(QStringLiteral("plan.csv")));
    EXPECT_EQ(shown(), QStringList());
    const std::vector<std::string> lines = savedLines();
    // The save adds a record and leaves the loaded one in place, so the edited plan is the second
    // line.
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<Sheet2Row> saved = ParseRecordLine(lines[1]).sheet2Rows();
    ASSERT_EQ(saved.size(), 7u);
    EXPECT_EQ(saved[0].needs, ToSjis(U("書き直した課題")));
    // Starts at 1, since row 0 was edited. Rows 2 to 4 went through the controls and rows 5 to 7
    // have none; both kinds must come back equal in every field.
    for (std::size_t i = 1; i < saved.size(); ++i)
        EXPECT_EQ(saved[i], rows[i]) << "row " << i + 1;
}
