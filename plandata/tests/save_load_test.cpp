// Saving the plan in hand and loading it back through the load dialog.
#include "app/CommaText.h"
#include "app/Codec.h"
#include "app/SafeFile.h"
#include "app/Unsaved.h"
#include "app/Vcl.h"
#include "plandata/PlanFile.h"
#include "plandata/PlanLoad.h"
#include "plandata/PlanSave.h"
#include "plandata/U_ReadDT.h"
#include "plandata/tests/GuiFixture.h"
#include "plandata/tests/RecordSamples.h"
#include "sheets/LimitedMemo.h"
#include "sheets/U_Keikaku1.h"
#include "sheets/U_Keikaku2.h"
#include "sheets/U_Keikaku3.h"

#include <QListWidget>

using namespace homeplan;
using namespace homeplan::test;
using namespace homeplan::PlanField;

namespace {

// Every control of the three editors that a plan record holds, by window.
QList<QPair<QWidget*, QString>> PlanControls() {
    // These names and ranges match what GatherPlanRecord reads. A control added there must be
    // added here too, or Snapshot will not notice when its text is lost.
    QList<QPair<QWidget*, QString>> out;
    for (const Sheet1Field& f : kSheet1Fields) out.append({F_Keikaku1, QString::fromLatin1(f.control)});
    for (int n = 1; n <= 28; ++n) out.append({F_Keikaku2, QStringLiteral("Memo%1").arg(n)});
    for (int n = 1; n <= 12; ++n) out.append({F_Keikaku2, QStringLiteral("Edit%1").arg(n)});
    for (int n = 19; n <= 22; ++n) out.append({F_Keikaku2, QStringLiteral("Label%1").arg(n)});
    for (int n = 1; n <= 24; ++n) out.append({F_Keikaku3, QStringLiteral("Edit%1").arg(n)});
    out.append({F_Keikaku3, QStringLiteral("Memo1")});
    return out;
}

QWidget* Control(QWidget* window, const QString& name) { return FindControl<QWidget>(window, name); }

bool EditorsBuilt() {
    for (const auto& [window, name] : PlanControls())
        if (!Control(window, name)) return false;
    // Label32 belongs to week cell 0, as cell 100 is reported as Label132 further down. It stands
    // for the grid, which PlanControls leaves out.
    return Control(F_Keikaku3, QStringLiteral("Label32")) != nullptr;
}

// What the editors hold at one moment, so that a test can compare them before and after a load.
struct PlanState {
    QStringList texts;
    std::vector<WeekCellState> cells;
    bool operator==(const PlanState&) const = default;
};

PlanState Snapshot() {
    PlanState s;
    // The control's name goes in front of its text, so a failed comparison shows which control
    // differs.
    for (const auto& [window, name] : PlanControls()) s.texts << name + "=" + ControlText(Control(window, name));
    for (int k = 0; k < kCellCount; ++k) s.cells.push_back(F_Keikaku3->CellState(k));
    return s;
}

// Runs the tests on the real editor windows. File names and answers are queued before the call
// that opens a dialog, and the boxes that appeared are read back with shown().
class SaveLoadTest : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // controls without checking each one.
        ASSERT_TRUE(EditorsBuilt()) << "a control that a plan record holds is missing";
    }
    void set(QWidget* window, const char* name, const char* utf8) {
        QWidget* w = Control(window, QString::fromLatin1(name));
        ASSERT_TRUE(w) << name;
        SetControlText(w, U(utf8));
    }
    // The name is queued first because SavePlan asks for it during the call. An empty path acts as
    // a cancelled dialog.
    void save(const QString& path) {
        msg::QueueFileName(path);
        SavePlan(F_Main);
    }
    std::vector<std::string> savedLines(const QString& name = QStringLiteral("plan.csv")) {
        std::vector<std::string> lines;
        ForEachLine(ReadBytes(file(name)), [&](std::string_view l) { lines.emplace_back(l); });
        return lines;
    }
    // Fills every control with texts that test the record's quoting,
    // folding and the 0x5C second bytes.
    void fillEverything() {
        // 表 is 95 5C in code page 932 and ソ is 83 5C, so code that searched the bytes for a
        // backslash would cut these characters in half. The quotes, commas, spaces and breaks try
        // the quoting and the escaping.
        const char* s1[] = {"山田 太郎", "昭和10年1月2日", "東京都千代田区1-2, \"表\"",
                            "申 請子", "ソフト介護", "大阪市 北区", "令和05年4月1日",
                            "令和04年3月1日", "令和05年3月20日", "令和05年4月1日",
                            "令和06年3月31日", "要介護３", "本人：自宅で\r\n暮らしたい, \"表\"",
                            "特になし", "安全に\r\n過ごす\r\n", "ソ 能", "紹介", "申請中"};
        // The texts are matched to kSheet1Fields by position: s1 needs an entry for every field,
        // and a new field shifts the ones after it. The first entry is the client name that the
        // load test expects.
        for (std::size_t i = 0; i < kSheet1Fields.size(); ++i) set(F_Keikaku1, kSheet1Fields[i].control, s1[i]);
        for (int n = 1; n <= 28; ++n)
            SetControlText(Control(F_Keikaku2, QStringLiteral("Memo%1").arg(n)),
                           U("課題 %1\r\n表 \"申\",ソ").arg(n));
        for (int n = 1; n <= 12; ++n)
            SetControlText(Control(F_Keikaku2, QStringLiteral("Edit%1").arg(n)), U("%1ヶ月").arg(n));
        // 19 and 21 get the mark, 20 and 22 stay empty, so both states make the trip.
        for (int n = 19; n <= 22; ++n)
            SetControlText(Control(F_Keikaku2, QStringLiteral("Label%1").arg(n)), n % 2 ? U("○") : QString());
        // k % 24 + 1 gives the row and k % 5 the kind of cell; kinds 3 and 4 keep the default text
        // and colours. The two cycles are out of step, so a kind is not tied to a row: cell 0 is a
        // named cell in row 1, cell 24 a plain one in the same row.
        for (int k = 0; k < kCellCount; ++k) {
            WeekCellState s;
            const int row = k % 24 + 1;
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
                // A top moved down by 9 with height 8 makes the lower half, which loading turns
                // into CellSize 2. The case above keeps its resting top with the same height and
                // gives 1.
                s.Top += 9;
                s.Height = 8;
            }
            F_Keikaku3->SetCellState(k, s);
        }
        for (int n = 1; n <= 24; ++n)
            SetControlText(Control(F_Keikaku3, QStringLiteral("Edit%1").arg(n)), U("起床 %1,\"表\"").arg(n));
        set(F_Keikaku3, "Memo1", "月1回 受診, \"申\"\r\nソ");
    }
    // Takes the user's path: Button1Click uses the queued name to fill the list, then the row,
    // counted from 0, is selected before the double click that loads it.
    void loadThroughDialog(int row) {
        msg::QueueFileName(file(QStringLiteral("plan.csv")));
        F_ReadDT->Button1Click();
        F_ReadDT->ListBox1->setCurrentRow(row);
        F_ReadDT->ListBox1DblClick();
    }
};

} // namespace

TEST_F(SaveLoadTest, NameAndDateAreRequired) {
    struct Case {
        const char* name;
        const char* date;
    } cases[] = {{"", "令和05年4月1日"}, {"山田", ""}, {"", ""}};
    for (const Case& c : cases) {
        set(F_Keikaku1, "ComboBox1", c.name);
        set(F_Keikaku1, "Label16", c.date);
        SavePlan(F_Main); // no file name queued: a file dialog would cancel
        // shown() hands over the boxes since the previous call, so each round checks only its own
        // message.
        EXPECT_EQ(shown(), QStringList({U("利用者名又は作成日が入力されてません！")}));
    }
}

TEST_F(SaveLoadTest, EachSaveAppendsOneWholeRecordAndClearsTheChangeMark) {
    set(F_Keikaku1, "ComboBox1", "山田");
    set(F_Keikaku1, "Label16", "令和05年4月1日");
    PlanModified = true;
    // A cancelled dialog is no save: it shows no box, and the plan has to stay marked as changed.
    save(QString()); // dialog cancelled
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(PlanModified);
    // Queued ahead because BtnOwariClick asks during the call. Answering no makes it return false,
    // so the program stays open.
    msg::QueueAnswer(false);
    EXPECT_FALSE(F_Main->BtnOwariClick());
    EXPECT_EQ(shown(), QStringList({U("保存していない変更があります。終了しますか？")}));

    save(file(QStringLiteral("plan.csv")));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(PlanModified);
    EXPECT_TRUE(F_Main->BtnOwariClick());
    EXPECT_TRUE(shown().isEmpty()) << "no question after a save";

    // Nothing changed since the first save, yet a second line is expected: saving adds to the file
    // and does not replace an equal record.
    save(file(QStringLiteral("plan.csv")));
    const std::vector<std::string> lines = savedLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], lines[1]);
    const PlanRecord r = ParseRecordLine(lines[0]);
    EXPECT_EQ(r.f[ClientName], ToSjis(U("山田")));
    EXPECT_EQ(r.f[PlanDate], ToSjis(U("令和05年4月1日")));
}

TEST_F(SaveLoadTest, TextThatShiftJisCannotHoldIsNotSaved) {
    set(F_Keikaku1, "ComboBox1", "山田");
    set(F_Keikaku1, "Label16", "令和05年4月1日");
    set(F_Keikaku1, "Memo_2", "笑顔😀");
    set(F_Keikaku3, "Edit5", "€ と 😀");
    PlanModified = true;
    save(file(QStringLiteral("plan.csv")));
    const QStringList boxes = shown();
    // Two sheets have problems, but they are joined into a single box with one line for each.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(U("居宅サービス計画書（１）：「😀」"))) << boxes[0].toStdString();
    // Only the characters that cannot be encoded are named, in order of appearance: "€ と 😀" gives
    // €😀, without the と.
    EXPECT_TRUE(boxes[0].contains(U("週間サービス計画表：「€😀」"))) << boxes[0].toStdString();
    // Sheet （２） holds nothing unencodable, so it must not be mentioned.
    EXPECT_FALSE(boxes[0].contains(U("（２）")));
    // The check comes before the file dialog, so the queued name goes unused and no file is
    // created.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("plan.csv"))));
    EXPECT_TRUE(PlanModified);
}

TEST_F(SaveLoadTest, FirstLineFieldsKeepTheFirstDisplayedLine) {
    set(F_Keikaku1, "ComboBox1", "山田");
    set(F_Keikaku1, "Label16", "令和05年4月1日");
    auto* memo = FindControl<LimitedMemo>(F_Keikaku1, QStringLiteral("Memo_5"));
    ASSERT_TRUE(memo);
    QString longText;
    // Forty repeats without a break make one paragraph far too long for a line, so the memo has to
    // wrap it.
    for (int i = 0; i < 40; ++i) longText += U("生活援助中心型の算定理由 ");
    memo->setPlainText(longText + U("\n二行目"));
    save(file(QStringLiteral("plan.csv")));
    ASSERT_EQ(shown(), QStringList());
    const PlanRecord r = ParseRecordLine(savedLines().at(0));
    EXPECT_EQ(r.f[SupportReason], ToSjis(memo->firstDisplayedLine()));
    // Shows that the wrapping ended the field: cutting at the break before 二行目 would have kept the
    // whole long paragraph.
    EXPECT_LT(r.f[SupportReason].size(), ToSjis(longText).size());
}

TEST_F(SaveLoadTest, EveryControlComesBackAfterSaveClearAndLoad) {
    fillEverything();
    const PlanState filled = Snapshot();
    save(file(QStringLiteral("plan.csv")));
    ASSERT_EQ(shown(), QStringList());

    // Loading a blank record empties the editors. The check after it matters, since otherwise a
    // load that did nothing would pass.
    LoadRecordIntoEditors(PlanRecord::Blank());
    ASSERT_NE(Snapshot(), filled);
    // The name is cleared and the change mark set by hand, so that the load has to put both right.
    CurrentClientName.clear();
    PlanModified = true;

    loadThroughDialog(0);
    EXPECT_EQ(shown(), QStringList());
    const PlanState loaded = Snapshot();
    EXPECT_EQ(loaded.texts, filled.texts);
    EXPECT_EQ(loaded.cells, filled.cells);
    EXPECT_EQ(CurrentClientName, ToSjis(U("山田 太郎")));
    EXPECT_EQ(ChosenPlanDate, ToSjis(U("令和05年4月1日")));
    EXPECT_FALSE(PlanModified);
    EXPECT_FALSE(AnyUnsavedChanges());
    // Cells 1, 6, 11 and so on were filled as upper halves and give 1; cells 2, 7, 12 as lower
    // halves give 2; the others give 0.
    for (int k = 0; k < kCellCount; ++k)
        EXPECT_EQ(WeekSnapshot.CellSize[k], k % 5 == 1 ? 1 : k % 5 == 2 ? 2 : 0) << k;
}

TEST_F(SaveLoadTest, TheDoubleClickedOfTwoLikeRecordsIsLoaded) {
    set(F_Keikaku1, "ComboBox1", "山田, \"花子\" 様");
    set(F_Keikaku1, "Label16", "令和05年4月1日");
    set(F_Keikaku1, "Edit1", "first");
    save(file(QStringLiteral("plan.csv")));
    set(F_Keikaku1, "Edit1", "second");
    save(file(QStringLiteral("plan.csv")));
    // The two records differ only in Edit1, so a load that looked one up by client and date could
    // pick the wrong one. Row 1 must give "second" and row 0 "first".
    for (int row : {1, 0}) {
        loadThroughDialog(row);
        EXPECT_EQ(shown(), QStringList());
        EXPECT_EQ(ControlText(Control(F_Keikaku1, QStringLiteral("Edit1"))), row ? U("second") : U("first"));
        EXPECT_EQ(ControlText(Control(F_Keikaku1, QStringLiteral("ComboBox1"))), U("山田, \"花子\" 様"));
    }
}

TEST_F(SaveLoadTest, BadRecordLeavesTheEditorsAsTheyWere) {
    fillEverything();
    const PlanState before = Snapshot();
    PlanRecord bad = SampleRecord("A", "d");
    // Only the top of cell 100 is bad. A loader that assigned fields while still checking them
    // would already have overwritten other controls by then.
    bad.f[Cell(100, CellTop)] = "x";
    std::vector<std::string> f(bad.f.begin(), bad.f.end());
    // The fields are joined directly, so the bad value gets into the file without passing through
    // BuildRecordLine.
    WriteBytes(QStringLiteral("plan.csv"), JoinCommaText(f) + "\r\n");
    loadThroughDialog(0);
    const QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    // The message has to lead the user to the fault: the line of the file, then the control, where
    // cell 100 is Label132.
    EXPECT_TRUE(boxes[0].contains(U("1 行目"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(U("Label132 の上端"))) << boxes[0].toStdString();
    EXPECT_EQ(Snapshot(), before);
}

// A save cut off by the death of the program: the list marks it, loading it
// asks first, and the next save moves it aside and says so once.
TEST_F(SaveLoadTest, ACutOffSaveIsMarkedAskedForAndMovedAside) {
    set(F_Keikaku1, "ComboBox1", "山田");
    set(F_Keikaku1, "Label16", "令和05年4月1日");
    set(F_Keikaku1, "Edit1", "whole");
    save(file(QStringLiteral("plan.csv")));
    set(F_Keikaku1, "Edit1", "cut");
    set(F_Keikaku3, "Memo1", "clinic monthly"); // the last field
    save(file(QStringLiteral("plan.csv")));
    std::string bytes = ReadBytes(file(QStringLiteral("plan.csv")));
    // The five bytes are l, y, the closing quote, CR and LF, so the file ends with an opened quote
    // and "clinic month".
    bytes.resize(bytes.size() - 5); // the end of the memo and the CR LF never reached the disk
    WriteBytes(file(QStringLiteral("plan.csv")), bytes);
    set(F_Keikaku1, "Edit1", "in hand");

    // The steps of loadThroughDialog are written out here because the list is examined before the
    // double click, and an answer has to be queued for the question that follows.
    msg::QueueFileName(file(QStringLiteral("plan.csv")));
    F_ReadDT->Button1Click();
    ASSERT_EQ(F_ReadDT->ListBox1->count(), 2);
    // Only the record without its line end is marked; the complete one before it stays as it is.
    EXPECT_FALSE(F_ReadDT->ListBox1->item(0)->text().contains(U("保存が途中で切れた記録")));
    EXPECT_TRUE(F_ReadDT->ListBox1->item(1)->text().contains(U("保存が途中で切れた記録")));
    F_ReadDT->ListBox1->setCurrentRow(1);
    msg::QueueAnswer(false);
    F_ReadDT->ListBox1DblClick();
    QStringList boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(U("保存が途中で切れた記録"))) << boxes[0].toStdString();
    // Answering no must leave the editors alone, so the text typed after the cut is still there.
    EXPECT_EQ(ControlText(Control(F_Keikaku1, QStringLiteral("Edit1"))), U("in hand"));
    // The row is still selected, so a second double click asks again, and this time the record is
    // loaded as far as it goes.
    msg::QueueAnswer(true);
    F_ReadDT->ListBox1DblClick();
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(ControlText(Control(F_Keikaku1, QStringLiteral("Edit1"))), U("cut"));
    EXPECT_EQ(ControlText(Control(F_Keikaku3, QStringLiteral("Memo1"))), U("clinic month")); // its closing quote lost too

    // The cut-off record is moved out before the new one is appended. Otherwise the new line would
    // continue the open quote and both would be lost.
    save(file(QStringLiteral("plan.csv")));
    boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(file(QStringLiteral("plan.csv.unfinished")))) << boxes[0].toStdString();
    // The whole record and the new one; the cut-off one no longer counts.
    EXPECT_EQ(savedLines().size(), 2u);
    // The moved part is everything after the first CR LF, byte for byte, so what was left of the
    // cut-off record is kept.
    EXPECT_EQ(ReadBytes(file(QStringLiteral("plan.csv.unfinished"))), bytes.substr(bytes.find("\r\n") + 2));
    // The file ends with a complete line again, so this save finds nothing to move and shows no
    // box.
    save(file(QStringLiteral("plan.csv")));
    EXPECT_TRUE(shown().isEmpty()) << "told once";
}
