// Plan sheet (1): the name lists, the client and author lookups, completion,
// the date pickers and the window position.
#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"
#include "tests/TestUtil.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace homeplan;
using homeplan::test::S;

namespace {

QString U8(const char* s) {
    return QString::fromUtf8(s);
}

// Client lines: number, name, birth, address, reason, state, certified,
// valid from, valid to, care level, reason for livelihood support.
const char* const kYamada =
    "0001,山田 太郎,1930/04/01,東京都千代田区 一番町1-1,継続,認定済,2007/11/01,2007/12/01,"
    "2008/11/30,要介護２,なし";
// Shares its name with kSuzukiLater but differs in each other field, so a lookup that takes the
// wrong line shows in whatever field is compared.
const char* const kSuzuki =
    "0002,鈴木花子,1925/01/08,大阪市北区,初回,申請中,2007/10/10,2007/11/01,2008/04/30,"
    "要介護１,独居のため";
// Born in February 1926, before the Showa era began that December, so the birth date must read as
// Taisho 15.
const char* const kSuzukiLater =
    "0003,鈴木花子,1926/02/09,京都市左京区,紹介,認定済,2008/01/10,2008/02/01,2009/01/31,"
    "要介護３,家族が病弱";
// Four fields where a full line has eleven.
const char* const kShortLine = "0004,短い行,1930/04/01,どこか";
// The birth date is not in year/month/day form while the other fields are well formed, so nothing
// but the date can make a lookup refuse this line.
const char* const kBadDate = "0005,日付違い,昭和五年,住所,継続,認定済,2007/11/01,2007/12/01,"
                             "2008/11/30,要介護２,なし";
// Added with only number, name and address: no date was ever entered.
const char* const kNoDates = "0007,日付なし,,名古屋市,,,,,,,";
// The trailing comma makes the eleventh field present but empty, so the line is complete. The
// Latin name lets a test type it in the other letter case.
const char* const kYamamoto =
    "0006,Yamamoto,1940/05/05,横浜市,継続,認定済,2007/11/01,2007/12/01,2008/11/30,要支援１,";

// Joins the lines into the contents of a master file, putting each through S and ending it with CR
// LF, the last one too.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines)
        out += S(l) + "\r\n";
    return out;
}

// GoogleTest builds a new fixture for each test, so the plan and the settings start fresh. The
// message history is reached through a free function instead and has to be cleared by hand, or a
// message from an earlier test would fail the checks for silence.
struct Keikaku1Test : ::testing::Test {
    void SetUp() override { msg::History().clear(); }
    PlanInHand& InHand() { return plan; }
    AppSettingsData& Settings() { return settings; }
    // Kept apart from SetUp so that a test can first write the master files and set the window
    // position, which the sheet takes up when it is built and shown.
    void Open() {
        sheet = std::make_unique<Sheet1Editor>(plan, settings);
        sheet->show();
    }
    // The texts that a client lookup writes, in the order it writes them.
    QStringList ClientFields() const {
        // Address, reason, state, birth date, the three certificate dates, care level (Memo_1) and
        // support reason (Memo_5). The last entry comes from the plan, not from the sheet, so a
        // comparison also shows whether the lookup reached the plan in hand.
        return {sheet->addressLabel()->text(),   sheet->useReasonLabel()->text(),
                sheet->certStateLabel()->text(), sheet->birthDateLabel()->text(),
                sheet->certDateLabel()->text(),  sheet->certFromLabel()->text(),
                sheet->certUntilLabel()->text(), sheet->Memo[0]->toPlainText(),
                sheet->Memo[4]->toPlainText(),   FromSjis(plan.client())};
    }
    // Sends one key press per character straight to the line edit. The character travels as the
    // event's text under an unknown key, which lets kanji be typed without an input method, and
    // completion runs between the letters as it does for a user.
    void Type(QComboBox* box, const QString& text) {
        box->lineEdit()->setFocus();
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box->lineEdit(), &press);
        }
    }
    // Replaces the text of a name box with `name` as the user does: the
    // typing looks each beginning up, and Delete takes away what the
    // completion added after the last letter.
    void Enter(QComboBox* box, const QString& name) {
        // With everything selected, the first letter typed replaces the old text.
        box->lineEdit()->selectAll();
        Type(box, name);
        // Typing 鈴木 leaves 鈴木花子 in the box with 花子 selected, and Delete cuts it back to 鈴木. After
        // a fully typed name the cursor stands at the end and Delete does nothing.
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        // A failed ASSERT leaves this helper alone; the calling test goes on with its next
        // statement.
        ASSERT_EQ(box->currentText(), name);
    }
    test::ScopedWorkDir dir;
    PlanInHand plan;
    AppSettingsData settings;
    // Declared last so that it is destroyed first, while the plan and the settings handed to it
    // still exist.
    std::unique_ptr<Sheet1Editor> sheet;
};

} // namespace

// The master files appear between hiding and showing the same editor, so the lists must be read
// when the sheet is shown and not just when it is built.
TEST_F(Keikaku1Test, ListsFollowTheMasterFilesAtEveryOpeningAndKeepTheTexts) {
    Open(); // no master files yet: empty lists, no message
    EXPECT_EQ(sheet->clientNameBox()->count(), 0);
    EXPECT_EQ(sheet->authorBox()->count(), 0);
    EXPECT_TRUE(msg::History().isEmpty());

    // A text that is in neither master file, so finding it again after the second opening means
    // that refilling the list did not replace it.
    sheet->clientNameBox()->setEditText(U8("入力中の名前"));
    sheet->hide();
    test::WriteBytes("Riyou.txt", Lines({kSuzuki, kYamada, kSuzukiLater}));
    test::WriteBytes("Jisya.txt", Lines({"ケア事業所,東京都,佐藤一郎", "事業所B,大阪府,田中"}));
    sheet->show();
    QStringList clients, authors;
    for (int i = 0; i < sheet->clientNameBox()->count(); ++i)
        clients << sheet->clientNameBox()->itemText(i);
    for (int i = 0; i < sheet->authorBox()->count(); ++i)
        authors << sheet->authorBox()->itemText(i);
    // File order is kept and the two clients of one name stay two entries.
    EXPECT_EQ(clients, QStringList({U8("鈴木花子"), U8("山田 太郎"), U8("鈴木花子")}));
    EXPECT_EQ(authors, QStringList({U8("佐藤一郎"), U8("田中")}));
    EXPECT_EQ(sheet->clientNameBox()->currentText(), U8("入力中の名前"));
    EXPECT_EQ(sheet->addressLabel()->text(), QString()) << "rebuilding the list looks nothing up";
}

// The cases run one after another on the same sheet. Those that keep the sheet expect what the
// case before them left there, so their order matters.
TEST_F(Keikaku1Test, ClientLookupFillsTheSheetFromTheLastMatchingLine) {
    test::WriteBytes("Riyou.txt",
                     Lines({kSuzuki, kYamada, kSuzukiLater, kShortLine, kBadDate, kNoDates}));
    Open();
    EXPECT_FALSE(InHand().modified()) << "opening the sheet changes nothing";

    // The era years follow from the dates in kYamada: 1930 is Showa 5 (1930 - 1925), 2007 is
    // Heisei 19 (2007 - 1988) and 2008 is Heisei 20.
    const QStringList yamada = {U8("東京都千代田区 一番町1-1"),
                                U8("継続"),
                                U8("認定済"),
                                U8("昭和5年4月1日"),
                                U8("平成19年11月1日"),
                                U8("平成19年12月1日"),
                                U8("平成20年11月30日"),
                                U8("要介護２"),
                                U8("なし"),
                                U8("山田 太郎")};
    const QStringList suzukiLater = {
        U8("京都市左京区"),    U8("紹介"),           U8("認定済"),          U8("大正15年2月9日"),
        U8("平成20年1月10日"), U8("平成20年2月1日"), U8("平成21年1月31日"), U8("要介護３"),
        U8("家族が病弱"),      U8("鈴木花子")};
    struct Case {
        const char* what;
        const char* name;
        QStringList expected; // the sheet after the lookup
    };
    // The refused lookups expect 鈴木花子 as the plan's client as well: the name box then shows
    // another text, but the plan keeps the client of the last lookup that succeeded.
    const Case cases[] = {
        {"name and address with a half-width space", "山田 太郎", yamada},
        {"two clients of the same name: the later line", "鈴木花子", suzukiLater},
        {"a name that is no client's keeps the sheet", "鈴木", suzukiLater},
        {"a line with too few fields keeps the sheet", "短い行", suzukiLater},
        {"a birth date that is not a date keeps the sheet", "日付違い", suzukiLater},
        {"dates nobody entered show nothing",
         "日付なし",
         {U8("名古屋市"), "", "", "", "", "", "", "", "", U8("日付なし")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(sheet->clientNameBox(), U8(c.name));
        EXPECT_EQ(ClientFields(), c.expected);
    }
    EXPECT_TRUE(msg::History().isEmpty());
    // A lookup counts as a change by the user, in contrast to the check right after opening.
    EXPECT_TRUE(InHand().modified());

    // Picking the first of the two entries of the same name from the list.
    sheet->Memo[0]->clear();
    // Row 0 comes from kSuzuki, yet the sheet must show kSuzukiLater. The lookup goes by name and
    // the last match wins, so picking the first entry gives the same result as typing the name.
    sheet->clientNameBox()->showPopup();
    QAbstractItemView* view = sheet->clientNameBox()->view();
    // An item view takes its mouse events on the viewport, and visualRect is in viewport
    // coordinates, so the click has to be sent there.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(0, 0)).center());
    EXPECT_EQ(sheet->clientNameBox()->currentText(), U8("鈴木花子"));
    EXPECT_EQ(ClientFields(), suzukiLater);
}

TEST_F(Keikaku1Test, ClientLookupWithoutTheMasterFileKeepsTheSheetSilently) {
    test::WriteBytes("Riyou.txt", Lines({kYamada}));
    Open();
    Enter(sheet->clientNameBox(), U8("山田 太郎"));
    const QStringList before = ClientFields();
    // Makes sure that the first lookup filled the sheet. Otherwise two empty sheets would compare
    // equal below and the test would prove nothing.
    ASSERT_EQ(before.value(0), U8("東京都千代田区 一番町1-1"));
    QFile::remove("Riyou.txt");
    Enter(sheet->clientNameBox(), U8("鈴木花子"));
    EXPECT_EQ(ClientFields(), before);
    EXPECT_TRUE(msg::History().isEmpty());
}

// Lines hold office, address and author, split at commas alone: spaces of either width belong to
// the name. The line without a comma has no author field, and entering its text must leave the
// office as it was.
TEST_F(Keikaku1Test, AuthorLookupKeepsAnOfficeNameWithAHalfWidthSpace) {
    test::WriteBytes("Jisya.txt",
                     Lines({"ケア 事業所,東京都 港区,佐藤一郎", "旧事業所,旧住所,佐藤一郎",
                            "全角　事業所,札幌市,田中", "短い行だけ"}));
    Open();
    struct Case {
        const char* name;
        const char* office;
        const char* address;
    };
    // The last two names match no author, so they expect the office that 田中 brought in.
    const Case cases[] = {
        {"佐藤一郎", "旧事業所", "旧住所"}, // the later line of the same name
        {"田中", "全角　事業所", "札幌市"},
        {"誰でもない", "全角　事業所", "札幌市"},
        {"短い行だけ", "全角　事業所", "札幌市"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(sheet->authorBox(), U8(c.name));
        EXPECT_EQ(sheet->officeNameEdit()->text(), U8(c.office));
        EXPECT_EQ(sheet->officeAddressEdit()->text(), U8(c.address));
    }
    // In the first file a later line of the same author hid the office with the half-width space.
    // Now it stands alone, and since the sheet stays open, the new result also requires the lookup
    // to read the file again.
    test::WriteBytes("Jisya.txt", Lines({"ケア 事業所,東京都 港区,佐藤一郎"}));
    Enter(sheet->authorBox(), U8("佐藤一郎"));
    EXPECT_EQ(sheet->officeNameEdit()->text(), U8("ケア 事業所"));
    EXPECT_EQ(sheet->officeAddressEdit()->text(), U8("東京都 港区"));
}

TEST_F(Keikaku1Test, TypingCompletesToTheFirstNameInListOrderAndLooksItUp) {
    test::WriteBytes("Riyou.txt", Lines({kSuzuki, kYamamoto, kYamada}));
    Open();
    QComboBox* box = sheet->clientNameBox();
    // After y the box holds Yamamoto with amamoto selected. The a replaces that selection, the
    // name is completed again and mamoto is left selected.
    Type(box, QStringLiteral("ya"));
    EXPECT_EQ(box->currentText(), U8("Yamamoto")) << "case ignored, first in list order";
    EXPECT_EQ(box->lineEdit()->selectedText(), U8("mamoto"));
    EXPECT_EQ(sheet->addressLabel()->text(), U8("横浜市")) << "completion counts as picking";
    EXPECT_EQ(FromSjis(InHand().client()), U8("Yamamoto"));

    // Backspace removes the completed part and does not complete again.
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(box->currentText(), QStringLiteral("Ya")) << "the name's own letters stay";

    // Typing on the completion replaces the selection and completes anew.
    box->lineEdit()->setText(QString());
    Type(box, U8("山"));
    EXPECT_EQ(box->currentText(), U8("山田 太郎"));
    EXPECT_EQ(sheet->addressLabel()->text(), U8("東京都千代田区 一番町1-1"));

    // A text that begins no name stays as typed and changes nothing.
    box->lineEdit()->setText(QString());
    // None of the three names begins with this letter, so the address from the lookup before it
    // has to stay.
    Type(box, U8("佐"));
    EXPECT_EQ(box->currentText(), U8("佐"));
    EXPECT_EQ(sheet->addressLabel()->text(), U8("東京都千代田区 一番町1-1"));
}

TEST_F(Keikaku1Test, DatePickersWriteEraDatesIntoTheirLabels) {
    Open();
    EXPECT_EQ(sheet->planDateLabel()->text(), QString()) << "no date until one is picked";
    sheet->planDatePicker()->setDate(QDate(2007, 12, 17));
    EXPECT_EQ(sheet->planDateLabel()->text(), U8("平成19年12月17日"));
    EXPECT_EQ(sheet->firstPlanDateLabel()->text(), QString());
    // The first day of Reiwa: the first year of an era is written 元 and not 1.
    sheet->firstPlanDatePicker()->setDate(QDate(2019, 5, 1));
    EXPECT_EQ(sheet->firstPlanDateLabel()->text(), U8("令和元年5月1日"));
    // The two pickers must not write into each other's label.
    EXPECT_EQ(sheet->planDateLabel()->text(), U8("平成19年12月17日"));
    EXPECT_EQ(sheet->planDatePicker()->width(), 18);
    // As the forms write the year, in the sheet's Gothic.
    sheet->planDatePicker()->setDate(QDate(2026, 12, 1));
    // 2026 - 2018 gives Reiwa 8, written without padding.
    EXPECT_EQ(sheet->planDateLabel()->text(), U8("令和8年12月1日"));
    for (QLabel* l : {sheet->planDateLabel(), sheet->firstPlanDateLabel()})
        EXPECT_EQ(l->font().family(), sheet->addressLabel()->font().family());
}

TEST_F(Keikaku1Test, ClosingKeepsEntriesAndThePositionSurvivesARestart) {
    Settings().Sheet1Left = 40;
    Settings().Sheet1Top = 30;
    Open();
    // The position comes from the settings, which is why they are filled in before Open.
    EXPECT_EQ(sheet->pos(), QPoint(40, 30));
    sheet->Memo[1]->setPlainText(U8("在宅生活を続けたい"));
    sheet->move(123, 77);
    sheet->close();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(Settings().Sheet1Left, 123);
    EXPECT_EQ(Settings().Sheet1Top, 77);
    // Closing hides the editor without destroying it, so the same object comes back with its text.
    sheet->show();
    EXPECT_EQ(sheet->Memo[1]->toPlainText(), U8("在宅生活を続けたい"));
    sheet->reject(); // Esc hides it the same way
    EXPECT_EQ(Settings().Sheet1Left, 123);

    // Stands for a restart: the settings go to the file, are reset to their defaults and are read
    // back. Without the reset the position could come from memory and the file would go untested.
    WriteConfFile(kConfFileName, Settings());
    settings = {};
    ASSERT_TRUE(ReadConfFile(kConfFileName, Settings()));
    // The new editor is built before the old one is destroyed, so for a moment both hold the same
    // plan and settings. It is not shown here, which means the constructor alone must restore the
    // position.
    sheet = std::make_unique<Sheet1Editor>(plan, settings);
    EXPECT_EQ(sheet->pos(), QPoint(123, 77));
}

TEST_F(Keikaku1Test, SectionsKeepTheirLinesAndFoldedOnesTakeNoHalfWidthYen) {
    Open();
    // Asks the sheet and not the application, so the answer does not depend on the window being
    // active.
    EXPECT_EQ(sheet->focusWidget(), sheet->Memo[1]) << "Memo_2 takes the focus first";
    // The text ends in a line break, which opens an eleventh, empty line. Expecting 10 lines in
    // Memo_1 and Memo_5 means that this one is dropped.
    QString tenLines;
    for (int i = 1; i <= 10; ++i)
        tenLines += QStringLiteral("%1\n").arg(i);
    // Has no line breaks, so its lines come from wrapping alone and the limit of 3 must count
    // displayed lines.
    QString paragraph;
    for (int i = 0; i < 12; ++i)
        paragraph += U8("介護認定審査会の意見を記入する欄です。");
    struct Case {
        int memo; // Memo_1 .. Memo_5
        QString text;
        int lines;   // displayed lines kept
        QString yen; // what "¥\" becomes
    };
    const Case cases[] = {
        {1, tenLines, 10, U8("¥\\")}, {2, tenLines, 5, U8("￥￥")}, {3, paragraph, 3, U8("￥￥")},
        {4, tenLines, 6, U8("￥￥")}, {5, tenLines, 10, U8("¥\\")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memo);
        // The names count from 1 and the array from 0: Memo_3 is Memo[2].
        LimitedMemo* m = sheet->Memo[c.memo - 1];
        EXPECT_EQ(m->objectName(), QStringLiteral("Memo_%1").arg(c.memo));
        m->setPlainText(c.text);
        EXPECT_EQ(m->displayedLineCount(), c.lines);
        m->setPlainText(U8("¥\\"));
        EXPECT_EQ(m->toPlainText(), c.yen);
    }
}

TEST_F(Keikaku1Test, TabGoesThroughTheSectionsFirstThenTheHeader) {
    Open();
    const QStringList expected = {"Memo_2", "Memo_3",          "Memo_4",         "Memo_5",
                                  "Memo_1", "ComboBox1",       "ComboBox2",      "Edit1",
                                  "Edit2",  "DateTimePicker1", "DateTimePicker2"};
    QStringList order;
    QWidget* w = sheet->Memo[1];
    // The focus chain is a ring that also holds labels and the inner parts of compound controls,
    // so other names are passed over and repeats are ignored. The limit of 200 steps ends the walk
    // when an expected control is missing, and the comparison then fails.
    for (int i = 0; i < 200 && order.size() < expected.size(); ++i, w = w->nextInFocusChain())
        if (expected.contains(w->objectName()) && !order.contains(w->objectName()))
            order << w->objectName();
    EXPECT_EQ(order, expected);
}

// After each Tab the control with the focus is framed, whatever its own
// look (flat memos and edits, name boxes, date buttons).
TEST_F(Keikaku1Test, TheFocusedControlIsFramedAfterEachTab) {
    Open();
    // Without a shown and active window the application has no focus widget, and the loop below
    // would stop at its first ASSERT.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    sheet->activateWindow();
    sheet->Memo[1]->setFocus(Qt::TabFocusReason);
    auto* frame = sheet->findChild<QWidget*>(QStringLiteral("FocusFrame"));
    ASSERT_NE(frame, nullptr);
    QStringList framed;
    // Eleven stops, as many as the Tab order test lists.
    for (int i = 0; i < 11; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // The focus may sit on a line edit inside a name box or date picker. Climbing to the outer
        // control gives the name and the rectangle that the frame should enclose.
        while (qobject_cast<QComboBox*>(focus->parentWidget()) ||
               qobject_cast<QDateEdit*>(focus->parentWidget()))
            focus = focus->parentWidget();
        framed << focus->objectName();
        EXPECT_TRUE(frame->isVisible()) << focus->objectName().toStdString();
        // Both rectangles are relative to the parent widget, so the comparison holds as long as
        // the frame and the control share one.
        EXPECT_TRUE(frame->geometry().contains(focus->geometry()))
            << focus->objectName().toStdString();
        // The key goes to the widget that really has the focus, not to the outer control found
        // above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(framed.size(), 11);
    EXPECT_TRUE(framed.contains(QStringLiteral("ComboBox2")));
    EXPECT_TRUE(framed.contains(QStringLiteral("DateTimePicker1")));
}

// The captions read as on the printed form; the author box sits right of
// its whole caption; a long office name shows from its first character.
TEST_F(Keikaku1Test, CaptionsAndOfficeNameShowWhole) {
    test::WriteBytes("Jisya.txt", Lines({"ひまわり居宅介護支援事業所,架空市1-2-3,佐藤一郎"}));
    Open();
    auto* caption = sheet->findChild<QLabel*>(QStringLiteral("Label3"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), U8("居宅サービス計画作成者氏名"));
    // Measures the text itself and not the label's width, since a label that is too narrow would
    // cut the caption off and still pass.
    EXPECT_LE(caption->x() + QFontMetrics(caption->font()).horizontalAdvance(caption->text()),
              sheet->authorBox()->x());
    EXPECT_EQ(sheet->useReasonLabel()->text(), QString()) << "nothing before a client is picked";
    EXPECT_EQ(sheet->certStateLabel()->text(), QString());

    Enter(sheet->authorBox(), U8("佐藤一郎"));
    EXPECT_EQ(sheet->officeNameEdit()->text(), U8("ひまわり居宅介護支援事業所"));
    // QLineEdit::setText leaves the cursor at the end, which scrolls a long text to its tail, so
    // the lookup has to put the cursor back to the start.
    EXPECT_EQ(sheet->officeNameEdit()->cursorPosition(), 0);
    EXPECT_LE(QFontMetrics(sheet->officeNameEdit()->font())
                  .horizontalAdvance(sheet->officeNameEdit()->text()),
              sheet->officeNameEdit()->width() - 4);
    // Together with the width check: the name may be fitted by a smaller font, but not below 9
    // pixels. pixelSize is -1 for a font sized in points, so the size must be set in pixels.
    EXPECT_GE(sheet->officeNameEdit()->font().pixelSize(), 9);
}

// The pickers take a date typed with separators within the date; Tab then
// goes on to the next picker, where it stands on the sheet.
TEST_F(Keikaku1Test, ADateTypedWithSlashesStaysInItsPicker) {
    Open();
    sheet->activateWindow();
    // hasFocus is true only in the active window, so the test waits for activation before it
    // types.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    sheet->planDatePicker()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(sheet->planDatePicker(), QStringLiteral("2026/4/1"));
    EXPECT_TRUE(sheet->planDatePicker()->hasFocus()) << "the slashes stay in the date";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(sheet->planDateLabel()->text(), U8("令和8年4月1日"));
    QWidget* f = QApplication::focusWidget();
    // Climbs from an inner part of the picker to the sheet's direct child, so that the pickers
    // themselves are compared.
    while (f && f->parentWidget() != sheet.get())
        f = f->parentWidget();
    EXPECT_EQ(f, sheet->firstPlanDatePicker());
}

// Every value the sheet is given comes back from it and reaches the plan in
// hand: no field is dropped or lands in another's place.
TEST_F(Keikaku1Test, ValuesComeBackFieldByField) {
    Open();
    Sheet1Values v;
    int n = 0;
    // Gives the 18 fields distinct texts, v1 to v18, so that a swapped or dropped one breaks the
    // equality. A field missing from this list would be empty on both sides and go unnoticed. The
    // date fields get plain text too, so the sheet has to pass them through unparsed.
    for (std::string* f : {&v.clientName, &v.birthDate, &v.address, &v.authorName, &v.officeName,
                           &v.officeAddress, &v.planDate, &v.firstPlanDate, &v.certDate,
                           &v.certFrom, &v.certUntil, &v.careLevel, &v.intentions, &v.boardOpinion,
                           &v.assistPolicy, &v.supportReason, &v.useReason, &v.certState})
        *f = "v" + std::to_string(++n);
    // A second line shows that the memo's lines are joined again by CR LF. The field must be one
    // read whole: careLevel and supportReason take just the first line.
    v.intentions += "\r\nline 2";
    sheet->setValues(v);
    EXPECT_EQ(sheet->values(), v);
    // setValues alone must hand the values to the plan; no user action happens in between.
    EXPECT_EQ(InHand().sheet1(), v);
    EXPECT_FALSE(InHand().modified()) << "showing a plan is no change of the user's";
}
