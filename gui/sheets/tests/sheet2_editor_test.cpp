// Plan sheet (2) and the period picker: the table's controls, the line rule,
// the marks, and the period fields filled from the picker.
#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"
#include "gui/sheets/PeriodPicker.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"
#include "tests/TestUtil.h"
#include "tests/UserInput.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace homeplan;

namespace {

QString U8(const char* s) {
    return QString::fromUtf8(s);
}

QString NumberedLines(int n) {
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("line %1").arg(i);
    return l.join(QLatin1Char('\n'));
}

struct Keikaku2Test : ::testing::Test {
    void SetUp() override {
        picker = std::make_unique<PeriodPicker>(plan);
        Make();
    }
    // The sheet as the window owner makes it: the right button on a period
    // field opens the period picker.
    void Make() {
        sheet = std::make_unique<Sheet2Editor>(plan, settings);
        sheet->setPeriodPicker([this](QLineEdit* field) {
            picker->SetTarget(field);
            picker->exec();
        });
    }
    LimitedMemo* Memo(int n) {
        return sheet->findChild<LimitedMemo*>(QStringLiteral("Memo%1").arg(n));
    }
    QLineEdit* Edit(int n) { return sheet->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n)); }
    QLabel* Mark(int n) { return sheet->findChild<QLabel*>(QStringLiteral("Label%1").arg(n)); }
    void DoubleClickItem(const QString& text) {
        QListWidget* list = picker->ListBox1;
        QListWidgetItem* item = list->findItems(text, Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr);
        test::DoubleClickEntry(list, list->indexFromItem(item));
    }
    PlanInHand& InHand() { return plan; }
    AppSettingsData& Settings() { return settings; }
    PlanInHand plan;
    AppSettingsData settings;
    std::unique_ptr<Sheet2Editor> sheet;
    std::unique_ptr<PeriodPicker> picker;
};

} // namespace

TEST_F(Keikaku2Test, ControlsSitInTheirColumnsAndRows) {
    // Name number 4 (column - 1) + row; row 4 keeps five lines.
    struct Case {
        const char* name;
        QRect box;
        int maxLines;
    };
    const Case memos[] = {
        {"Memo1", {12, 162, 115, 100}, 8},   {"Memo4", {12, 474, 115, 68}, 5},
        {"Memo5", {132, 162, 115, 100}, 8},  {"Memo12", {290, 474, 115, 68}, 5},
        {"Memo13", {454, 162, 160, 100}, 8}, {"Memo22", {739, 266, 76, 100}, 8},
        {"Memo28", {819, 474, 44, 68}, 5},
    };
    for (const Case& c : memos) {
        SCOPED_TRACE(c.name);
        auto* m = sheet->findChild<LimitedMemo*>(QString::fromLatin1(c.name));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->geometry(), c.box);
        EXPECT_EQ(m->maxLines(), c.maxLines);
        EXPECT_TRUE(m->foldsBreaks());
    }
    const Case edits[] = {
        {"Edit1", {252, 200, 34, 18}, 0},  {"Edit4", {252, 498, 34, 18}, 0},
        {"Edit6", {410, 312, 34, 18}, 0},  {"Edit11", {868, 408, 34, 18}, 0},
        {"Edit12", {868, 488, 34, 18}, 0},
    };
    for (const Case& c : edits) {
        SCOPED_TRACE(c.name);
        auto* e = sheet->findChild<QLineEdit*>(QString::fromLatin1(c.name));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->geometry(), c.box);
    }
    for (int n = 19; n <= 22; ++n)
        EXPECT_EQ(Mark(n)->text(), U8("○")) << n;
    EXPECT_EQ(Mark(20)->geometry(), QRect(620, 304, 22, 25));
    EXPECT_FALSE(InHand().modified()) << "building the sheet is no change of the plan";
}

TEST_F(Keikaku2Test, EveryMemoKeepsTheLinesOfItsRow) {
    sheet->show();
    QString paragraph;
    for (int i = 0; i < 20; ++i)
        paragraph += U8("訪問介護で入浴を介助する。");
    struct Case {
        const char* what;
        int memo;
        bool paste;
        QString text;
        QString expected; // empty: check the count only
        int lines;
    };
    const Case cases[] = {
        {"twelve pasted lines in Memo2", 2, true, NumberedLines(12), NumberedLines(8) + "\n", 8},
        {"twelve pasted lines in Memo4 (row 4)", 4, true, NumberedLines(12),
         NumberedLines(5) + "\n", 5},
        {"a long paragraph in Memo13", 13, false, paragraph, QString(), 8},
        {"a loaded text in Memo28 (row 4)", 28, false, NumberedLines(9), NumberedLines(5) + "\n",
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LimitedMemo* m = Memo(c.memo);
        if (c.paste) {
            QApplication::clipboard()->setText(c.text);
            m->paste();
        } else {
            m->setPlainText(c.text);
        }
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(m->toPlainText(), c.expected);
        }
        EXPECT_EQ(m->displayedLineCount(), c.lines);
        EXPECT_TRUE(c.text.startsWith(m->toPlainText()));
    }

    // Enter at the end of the 8th line of Memo1, then a letter.
    LimitedMemo* m = Memo(1);
    m->setFocus();
    m->setPlainText(NumberedLines(8));
    m->moveCursor(QTextCursor::End);
    QTest::keyClick(m, Qt::Key_Return);
    QTest::keyClicks(m, QStringLiteral("x"));
    EXPECT_EQ(m->toPlainText(), NumberedLines(8) + "\n");
    EXPECT_TRUE(InHand().modified());
}

TEST_F(Keikaku2Test, DoubleClickTogglesTheMark) {
    sheet->show();
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {{"○", ""}, {"", "○"}, {"×", "○"}, {"○ ", "○"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Mark(21)->setText(U8(c.before));
        QTest::mouseDClick(Mark(21), Qt::LeftButton);
        EXPECT_EQ(Mark(21)->text(), U8(c.after));
    }
    EXPECT_EQ(Mark(19)->text(), U8("○"));
    EXPECT_EQ(Mark(22)->text(), U8("○"));
}

TEST_F(Keikaku2Test, PickerWritesOnlyTheTargetField) {
    for (int n = 1; n <= 12; ++n)
        Edit(n)->setText(QStringLiteral("typed %1").arg(n));
    picker->SetTarget(Edit(7));
    picker->show();
    DoubleClickItem(U8("6ヶ月"));
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(Edit(n)->text(), n == 7 ? U8("6ヶ月") : QStringLiteral("typed %1").arg(n)) << n;
    EXPECT_FALSE(picker->isVisible());

    // Reopened, the last choice is still selected; the close box writes nothing.
    picker->SetTarget(Edit(3));
    picker->show();
    ASSERT_EQ(picker->ListBox1->selectedItems().size(), 1);
    EXPECT_EQ(picker->ListBox1->selectedItems().first()->text(), U8("6ヶ月"));
    picker->close();
    EXPECT_EQ(Edit(3)->text(), QStringLiteral("typed 3"));

    // Without a target the pick writes nothing but still closes.
    picker->SetTarget(nullptr);
    picker->show();
    DoubleClickItem(U8("1年"));
    EXPECT_FALSE(picker->isVisible());
    for (int n = 1; n <= 12; ++n)
        EXPECT_NE(Edit(n)->text(), U8("1年")) << n;

    QStringList items;
    for (int i = 0; i < picker->ListBox1->count(); ++i)
        items << picker->ListBox1->item(i)->text();
    EXPECT_EQ(items, QStringList({U8("1週間"), U8("2週間"), U8("1ヶ月"), U8("3ヶ月"), U8("6ヶ月"),
                                  U8("1年")}));
}

TEST_F(Keikaku2Test, RightClickOnAPeriodFieldOpensThePicker) {
    sheet->show();
    QTest::mouseClick(Edit(10), Qt::LeftButton);
    EXPECT_EQ(picker->Target(), nullptr) << "a left click opens nothing";
    EXPECT_FALSE(picker->isVisible());

    bool pickerWasOpen = false;
    QTimer::singleShot(0, [&] {
        pickerWasOpen = picker->isVisible();
        DoubleClickItem(U8("3ヶ月"));
        if (picker->isVisible()) picker->reject(); // never leave the test hanging
    });
    QTest::mouseClick(Edit(10), Qt::RightButton);
    EXPECT_TRUE(pickerWasOpen);
    EXPECT_EQ(picker->Target(), Edit(10));
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(Edit(n)->text(), n == 10 ? U8("3ヶ月") : QString()) << n;
}

// A range: the first day, a length that sets the last day as periods are
// counted (the day before the same day later), written in the short era form.
TEST_F(Keikaku2Test, PickerWritesARangeOfDates) {
    sheet->show();
    struct Case {
        QDate from;
        const char* length; // nullptr: the last day picked by hand
        QDate to;
        const char* written;
    } cases[] = {
        {QDate(2026, 12, 1), "6ヶ月", QDate(2027, 5, 31), "R8.12.1～R9.5.31"},
        {QDate(2026, 1, 31), "1ヶ月", QDate(2026, 2, 28), "R8.1.31～R8.2.28"},
        {QDate(2019, 4, 1), nullptr, QDate(2019, 5, 10), "H31.4.1～R1.5.10"},
        {QDate(2026, 11, 5), nullptr, QDate(2026, 11, 4), nullptr}, // ends before it starts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString().toStdString());
        Edit(6)->setText(QStringLiteral("before"));
        msg::History().clear();
        QTimer::singleShot(0, [&] {
            picker->DateFrom->setDate(c.from);
            if (c.length) {
                const int i = picker->ComboLength->findText(U8(c.length));
                ASSERT_GT(i, 0);
                picker->ComboLength->setCurrentIndex(i);
            } else {
                picker->DateTo->setDate(c.to);
            }
            EXPECT_EQ(picker->DateTo->date(), c.to);
            QTest::mouseClick(picker->BtnRange, Qt::LeftButton);
            if (picker->isVisible()) picker->reject();
        });
        QTest::mouseClick(Edit(6), Qt::RightButton);
        EXPECT_EQ(Edit(6)->text(), c.written ? U8(c.written) : QStringLiteral("before"));
        EXPECT_EQ(msg::History().size(), c.written ? 0 : 1);
    }
}

TEST_F(Keikaku2Test, ShowsTheClientAndStoresItsPositionOnClose) {
    InHand().setClient(test::S("山田 太郎"));
    Settings().Sheet2Left = 20;
    Settings().Sheet2Top = 10;
    Make();
    sheet->show();
    EXPECT_EQ(sheet->pos(), QPoint(20, 10));
    EXPECT_EQ(sheet->clientNameLabel()->text(), U8("山田 太郎"));
    Memo(5)->setPlainText(U8("長期目標"));

    sheet->move(200, 100);
    QTest::mouseClick(sheet->backButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(Settings().Sheet2Left, 200);
    EXPECT_EQ(Settings().Sheet2Top, 100);

    InHand().setClient(test::S("鈴木花子"));
    sheet->show();
    EXPECT_EQ(sheet->clientNameLabel()->text(), U8("鈴木花子"));
    EXPECT_EQ(Memo(5)->toPlainText(), U8("長期目標"));
    sheet->move(300, 150);
    sheet->close(); // the close box
    EXPECT_EQ(Settings().Sheet2Left, 300);
    EXPECT_EQ(Settings().Sheet2Top, 150);
}

TEST_F(Keikaku2Test, TabGoesDownEachColumnThenThroughThePeriodsToTheButton) {
    QStringList expected;
    for (int n = 1; n <= 28; ++n)
        expected << QStringLiteral("Memo%1").arg(n);
    for (int n = 1; n <= 12; ++n)
        expected << QStringLiteral("Edit%1").arg(n);
    expected << QStringLiteral("Button1");
    QStringList order;
    QWidget* w = Memo(1);
    for (int i = 0; i < 400 && order.size() < expected.size(); ++i, w = w->nextInFocusChain())
        if (expected.contains(w->objectName()) && !order.contains(w->objectName()))
            order << w->objectName();
    EXPECT_EQ(order, expected);
}

// A period too wide for its box shows whole as the box's tooltip, however it
// got there (picked, typed, loaded); one that fits shows none.
TEST_F(Keikaku2Test, APeriodTooWideForItsBoxShowsWholeAsItsTooltip) {
    sheet->show();
    QTimer::singleShot(0, [&] {
        picker->DateFrom->setDate(QDate(2026, 12, 1));
        picker->ComboLength->setCurrentIndex(picker->ComboLength->findText(U8("6ヶ月")));
        QTest::mouseClick(picker->BtnRange, Qt::LeftButton);
        if (picker->isVisible()) picker->reject();
    });
    QTest::mouseClick(Edit(1), Qt::RightButton);
    ASSERT_EQ(Edit(1)->text(), U8("R8.12.1～R9.5.31"));
    EXPECT_EQ(Edit(1)->toolTip(), U8("R8.12.1～R9.5.31"));

    Edit(2)->setFocus();
    QTest::keyClicks(Edit(2), QStringLiteral("1"));
    EXPECT_TRUE(Edit(2)->toolTip().isEmpty()) << "a period that fits";
    QTest::keyClicks(Edit(2), QStringLiteral("2345678901234"));
    EXPECT_EQ(Edit(2)->toolTip(), QStringLiteral("12345678901234"));

    const QString full = U8("令和8年12月1日～令和9年5月31日");
    for (int n = 1; n <= 12; ++n) {
        Edit(n)->setText(full); // as a plan being loaded writes it
        EXPECT_EQ(Edit(n)->toolTip(), full) << n;
        Edit(n)->setText(U8("1年"));
        EXPECT_TRUE(Edit(n)->toolTip().isEmpty()) << n;
    }
}

// Every value of every row comes back from the sheet and reaches the plan in
// hand: no field is dropped or lands in another row or column.
TEST_F(Keikaku2Test, RowsComeBackFieldByField) {
    std::vector<Sheet2Row> rows(kSheet2Rows);
    for (int r = 0; r < kSheet2Rows; ++r) {
        int n = 0;
        for (const Sheet2Column& c : kSheet2Columns)
            rows[static_cast<std::size_t>(r)].*c.value =
                "r" + std::to_string(r + 1) + "c" + std::to_string(++n);
    }
    rows[0].needs += "\r\nline 2";
    sheet->setValues(rows);
    EXPECT_EQ(sheet->values(), rows);
    EXPECT_EQ(InHand().sheet2(), rows);
    EXPECT_FALSE(InHand().modified());
}
