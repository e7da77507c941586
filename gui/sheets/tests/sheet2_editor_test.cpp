// Plan sheet (2) and the period picker: the table's controls, the line rule,
// the marks, and the period fields filled from the picker.
#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"
#include "gui/sheets/PeriodPicker.h"
#include "gui/sheets/PhraseHook.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"
#include "gui/widgets/UserSettings.h"
#include "tests/TestUtil.h"
#include "tests/UserInput.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <climits>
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

// The boxes of every row, named by the plan record's rule, stand in the
// columns of the paper form from left to right, each row below the one above.
TEST_F(Keikaku2Test, TheBoxesOfEveryRowStandInTheirColumns) {
    std::vector<Sheet2Row> rows(6);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r].needs = "N" + std::to_string(r + 1); // each row its own need: no cell joins
        rows[r].covered = test::S("○");
    }
    sheet->setValues(rows);
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    ASSERT_EQ(sheet->rowCount(), 6);
    int bottomAbove = -1;
    for (int row = 1; row <= 6; ++row) {
        SCOPED_TRACE(row);
        int left = -1, top = INT_MAX, bottom = 0;
        for (std::size_t c = 0; c < kSheet2Columns.size(); ++c) {
            const QString name = QString::fromStdString(Sheet2BoxName(kSheet2Columns[c], row));
            QWidget* w = sheet->findChild<QWidget*>(name);
            ASSERT_NE(w, nullptr) << name.toStdString();
            EXPECT_EQ(w, sheet->box(row, static_cast<int>(c)));
            EXPECT_TRUE(w->isVisible()) << name.toStdString();
            const QRect g(w->mapTo(sheet.get(), QPoint(0, 0)), w->size());
            EXPECT_GT(g.left(), left) << name.toStdString();
            left = g.right();
            top = std::min(top, g.top());
            bottom = std::max(bottom, g.bottom());
            if (auto* m = qobject_cast<LimitedMemo*>(w)) {
                EXPECT_EQ(m->maxLines(), 0) << "no line limit";
                EXPECT_TRUE(m->foldsBreaks());
            }
        }
        EXPECT_GT(top, bottomAbove);
        bottomAbove = bottom;
    }
    EXPECT_EQ(Memo(4)->objectName(), QStringLiteral("Memo4"));
    EXPECT_NE(sheet->findChild<QWidget*>(QStringLiteral("Memo1_5")), nullptr);
    EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("Memo1_7")), nullptr) << "no row 7";
    for (int n = 19; n <= 22; ++n)
        EXPECT_EQ(Mark(n)->text(), U8("○")) << n;
}

// No box of the sheet cuts its text; each is as tall as its text, and the
// rows below make room.
TEST_F(Keikaku2Test, NoBoxCutsItsTextAndEachGrowsWithIt) {
    std::vector<Sheet2Row> rows(4);
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r].needs = rows[r].longGoal = "L" + std::to_string(r + 1); // no cell joins
    sheet->setValues(rows);
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    QString paragraph;
    for (int i = 0; i < 20; ++i)
        paragraph += U8("訪問介護で入浴を介助する。");
    struct Case {
        const char* what;
        int memo;
        bool paste;
        QString text;
    };
    const Case cases[] = {
        {"thirty pasted lines in Memo6 (row 2)", 6, true, NumberedLines(30)},
        {"twelve pasted lines in Memo4 (row 4)", 4, true, NumberedLines(12)},
        {"a long paragraph in Memo13", 13, false, paragraph},
        {"a loaded text in Memo28 (row 4)", 28, false, NumberedLines(9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LimitedMemo* m = Memo(c.memo);
        m->clear();
        if (c.paste) {
            QApplication::clipboard()->setText(c.text);
            m->setFocus();
            m->paste();
        } else {
            m->setPlainText(c.text);
        }
        QApplication::processEvents();
        EXPECT_EQ(m->toPlainText(), c.text);
        const int lines = m->displayedLineCount();
        EXPECT_GE(lines, 9);
        EXPECT_GE(m->height(), lines * QFontMetrics(m->font()).height()) << "every line shows";
        EXPECT_EQ(m->verticalScrollBar()->value(), 0);
    }
    // Row 3 starts under the 30 lines of row 2's goal.
    const int memo6Bottom = Memo(6)->mapTo(sheet.get(), QPoint(0, Memo(6)->height())).y();
    EXPECT_GE(Memo(7)->mapTo(sheet.get(), QPoint(0, 0)).y(), memo6Bottom);

    // Enter at the end of the 8th line of Memo1, then a letter: both stay.
    LimitedMemo* m = Memo(1);
    m->setFocus();
    m->setPlainText(NumberedLines(8));
    m->moveCursor(QTextCursor::End);
    QTest::keyClick(m, Qt::Key_Return);
    QTest::keyClicks(m, QStringLiteral("x"));
    EXPECT_EQ(m->toPlainText(), NumberedLines(8) + "\nx");
    EXPECT_TRUE(InHand().modified());
    EXPECT_EQ(InHand().sheet2()[1].longGoal,
              EncodeSjis(NumberedLines(30).replace("\n", "\r\n")).bytes);
}

TEST_F(Keikaku2Test, DoubleClickTogglesTheMark) {
    sheet->show();
    struct Case {
        const char* before;
        const char* after;
    };
    // Only a text that is exactly "○" is cleared. Anything else becomes "○", even "○ " with a
    // space behind it.
    const Case cases[] = {{"○", ""}, {"", "○"}, {"×", "○"}, {"○ ", "○"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Mark(21)->setText(U8(c.before));
        QTest::mouseDClick(Mark(21), Qt::LeftButton);
        EXPECT_EQ(Mark(21)->text(), U8(c.after));
    }
    // The neighbours above and below must not have reacted to the clicks on mark 21.
    EXPECT_EQ(Mark(19)->text(), U8("○"));
    EXPECT_EQ(Mark(22)->text(), U8("○"));
}

TEST_F(Keikaku2Test, PickerWritesOnlyTheTargetField) {
    // A different text in each field makes a write to the wrong one visible.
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
    // Guards the call of first() below, which needs a list that is not empty.
    ASSERT_EQ(picker->ListBox1->selectedItems().size(), 1);
    EXPECT_EQ(picker->ListBox1->selectedItems().first()->text(), U8("6ヶ月"));
    picker->close();
    EXPECT_EQ(Edit(3)->text(), QStringLiteral("typed 3"));

    // Without a target the pick writes nothing but still closes.
    picker->SetTarget(nullptr);
    picker->show();
    DoubleClickItem(U8("1年"));
    EXPECT_FALSE(picker->isVisible());
    // "1年" was not picked before in this test, so finding it anywhere would mean the pick without
    // a target was written.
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
    // The right click below returns only once the picker has closed. The timer is therefore queued
    // first and picks the entry while the picker is open.
    QTimer::singleShot(0, [&] {
        pickerWasOpen = picker->isVisible();
        DoubleClickItem(U8("3ヶ月"));
        if (picker->isVisible()) picker->reject(); // never leave the test hanging
    });
    QTest::mouseClick(Edit(10), Qt::RightButton);
    EXPECT_TRUE(pickerWasOpen);
    // The target stays set after the picker has closed.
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
        // This text survives only if the range is refused, so it tells a refusal from a write.
        Edit(6)->setText(QStringLiteral("before"));
        msg::History().clear();
        QTimer::singleShot(0, [&] {
            // The first day goes in before the length, because the last day is worked out from
            // both.
            picker->DateFrom->setDate(c.from);
            if (c.length) {
                const int i = picker->ComboLength->findText(U8(c.length));
                // findText gives -1 for a missing text, and index 0 is not accepted as a length
                // either.
                ASSERT_GT(i, 0);
                picker->ComboLength->setCurrentIndex(i);
            } else {
                picker->DateTo->setDate(c.to);
            }
            EXPECT_EQ(picker->DateTo->date(), c.to);
            QTest::mouseClick(picker->BtnRange, Qt::LeftButton);
            // If the button left the picker open, it is closed here so that the right click can
            // return.
            if (picker->isVisible()) picker->reject();
        });
        QTest::mouseClick(Edit(6), Qt::RightButton);
        EXPECT_EQ(Edit(6)->text(), c.written ? U8(c.written) : QStringLiteral("before"));
        // A refused range shows exactly one message, an accepted one none. The history was emptied
        // above, so earlier cases do not count.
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

// Tab goes through the boxes of a row, left to right, then on to the next
// row and at the end to 戻る; Shift+Tab goes back the same way. The marks
// take no focus (a double-click toggles them).
TEST_F(Keikaku2Test, TabGoesThroughARowThenOnToTheNext) {
    std::vector<Sheet2Row> rows(5);
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r].needs = "N" + std::to_string(r + 1);
    sheet->setValues(rows);
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    QApplication::setActiveWindow(sheet.get());
    QStringList expected;
    for (int row = 1; row <= 5; ++row)
        for (const Sheet2Column& c : kSheet2Columns)
            if (c.box != Sheet2Box::Label)
                expected << QString::fromStdString(Sheet2BoxName(c, row));
    expected << QStringLiteral("Button1");
    Memo(1)->setFocus();
    QStringList forward{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(forward, expected);
    QStringList back{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        back.prepend(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(back, expected);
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
    std::vector<Sheet2Row> rows(7);
    for (int r = 0; r < 7; ++r) {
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
    EXPECT_EQ(ControlText(sheet->findChild<QWidget*>(QStringLiteral("Edit5_7"))),
              QStringLiteral("r7c5"));
}

namespace {

// Rows each with a need and a service of their own: "N3" and "S3" in row 3.
std::vector<Sheet2Row> NumberedRows(int n) {
    std::vector<Sheet2Row> rows(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        rows[static_cast<std::size_t>(r)].needs = "N" + std::to_string(r + 1);
        rows[static_cast<std::size_t>(r)].services = "S" + std::to_string(r + 1);
        rows[static_cast<std::size_t>(r)].covered = test::S("○");
    }
    return rows;
}

// Row by row "need/service" of the plan in hand: what the sheet handed on.
std::vector<std::string> Rows(const PlanInHand& plan) {
    std::vector<std::string> out;
    for (const Sheet2Row& r : plan.sheet2())
        out.push_back(r.needs + "/" + r.services);
    return out;
}

QWidget* Box(const Sheet2Editor& sheet, int row, Sheet2Box kind, int first) {
    for (const Sheet2Column& c : kSheet2Columns)
        if (c.box == kind && c.first == first)
            return sheet.findChild<QWidget*>(QString::fromStdString(Sheet2BoxName(c, row)));
    return nullptr;
}
// The need, long-term goal and service memos of a row, by their names.
LimitedMemo* NeedBox(const Sheet2Editor& s, int row) {
    return qobject_cast<LimitedMemo*>(Box(s, row, Sheet2Box::Memo, 0));
}
LimitedMemo* LongGoalBox(const Sheet2Editor& s, int row) {
    return qobject_cast<LimitedMemo*>(Box(s, row, Sheet2Box::Memo, 4));
}
LimitedMemo* ServiceBox(const Sheet2Editor& s, int row) {
    return qobject_cast<LimitedMemo*>(Box(s, row, Sheet2Box::Memo, 12));
}

// Runs `act`, which opens a menu, and clicks the item `item` of the menu
// that pops up.
void ChooseFromMenu(const std::function<void()>& act, const QString& item) {
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            if (a->objectName() == item && a->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                chosen = true;
                break;
            }
        if (menu->isVisible()) menu->close();
    });
    act();
    QApplication::processEvents();
    EXPECT_TRUE(chosen) << item.toStdString();
}

void RightClickOn(QWidget* w) {
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(3, 3), w->mapToGlobal(QPoint(3, 3)));
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

// Each row command from its button, from the context menu of a row number,
// of a memo and of a mark, and from its keys, on the row the cursor is in:
// the rows the plan in hand gets, texts and all.
TEST_F(Keikaku2Test, RowCommandsFromTheButtonsTheMenusAndTheKeys) {
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    QApplication::setActiveWindow(sheet.get());
    enum class Via { Button, NumberMenu, MemoMenu, MarkMenu, Keys };
    struct Command {
        const char* name; // BtnRow… / ActRow…
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int row;
        std::vector<std::string> rows;
        int focusRow;
    };
    const Command commands[] = {
        {"RowAdd",
         Qt::Key_Return,
         Qt::ControlModifier,
         2,
         {"N1/S1", "N2/S2", "/", "N3/S3", "N4/S4"},
         3},
        {"RowInsert",
         Qt::Key_Return,
         Qt::ControlModifier | Qt::ShiftModifier,
         2,
         {"N1/S1", "/", "N2/S2", "N3/S3", "N4/S4"},
         2},
        {"RowDelete",
         Qt::Key_Delete,
         Qt::ControlModifier | Qt::ShiftModifier,
         2,
         {"N1/S1", "N3/S3", "N4/S4"},
         2},
        {"RowUp", Qt::Key_Up, Qt::AltModifier, 3, {"N1/S1", "N3/S3", "N2/S2", "N4/S4"}, 2},
        {"RowDown", Qt::Key_Down, Qt::AltModifier, 3, {"N1/S1", "N2/S2", "N4/S4", "N3/S3"}, 4},
        {"RowDown", Qt::Key_Down, Qt::AltModifier, 1, {"N2/S2", "N1/S1", "N3/S3", "N4/S4"}, 2},
    };
    for (Via via : {Via::Button, Via::NumberMenu, Via::MemoMenu, Via::MarkMenu, Via::Keys})
        for (const Command& c : commands) {
            SCOPED_TRACE(std::string(c.name) + " via " + std::to_string(static_cast<int>(via)) +
                         " on row " + std::to_string(c.row));
            sheet->setValues(NumberedRows(4));
            LimitedMemo* service = ServiceBox(*sheet, c.row);
            ASSERT_NE(service, nullptr);
            service->setFocus();
            ASSERT_EQ(sheet->currentRow(), c.row);
            msg::History().clear();
            if (std::string(c.name) == "RowDelete") msg::QueueAnswer(true);
            const QString action = QStringLiteral("Act") + QLatin1String(c.name);
            switch (via) {
            case Via::Button: {
                auto* b =
                    sheet->findChild<QPushButton*>(QStringLiteral("Btn") + QLatin1String(c.name));
                ASSERT_NE(b, nullptr);
                QTest::mouseClick(b, Qt::LeftButton);
                break;
            }
            case Via::NumberMenu:
                ChooseFromMenu(
                    [&] {
                        RightClickOn(
                            sheet->findChild<QWidget*>(QStringLiteral("RowNumber%1").arg(c.row)));
                    },
                    action);
                break;
            case Via::MemoMenu:
                ChooseFromMenu([&] { RightClickOn(NeedBox(*sheet, c.row)->viewport()); }, action);
                break;
            case Via::MarkMenu:
                ChooseFromMenu([&] { RightClickOn(sheet->box(c.row, 6)); }, action);
                break;
            case Via::Keys:
                QTest::keyClick(service, c.key, c.mods);
                break;
            }
            QApplication::processEvents();
            QApplication::setActiveWindow(sheet.get()); // as it is again once a menu closed
            EXPECT_EQ(Rows(InHand()), c.rows);
            EXPECT_EQ(sheet->values(), InHand().sheet2());
            EXPECT_EQ(sheet->rowCount(), static_cast<int>(c.rows.size()));
            EXPECT_EQ(sheet->currentRow(), c.focusRow);
            EXPECT_EQ(sheet->rowOf(QApplication::focusWidget()), c.focusRow)
                << (QApplication::focusWidget()
                        ? QApplication::focusWidget()->objectName().toStdString()
                        : "none");
            EXPECT_TRUE(InHand().modified());
            if (c.rows[static_cast<std::size_t>(c.focusRow - 1)] == "/") {
                // A new row shows its own need cell, the cursor in it.
                EXPECT_TRUE(NeedBox(*sheet, c.focusRow)->isVisible());
                EXPECT_EQ(QApplication::focusWidget(), NeedBox(*sheet, c.focusRow));
            }
            for (int r = 1; r <= sheet->rowCount(); ++r) {
                // The keys add nothing to the text of the box they were typed in.
                EXPECT_FALSE(ServiceBox(*sheet, r)->toPlainText().contains('\n')) << r;
                // Every row shows its number and its service (a row made
                // again from one that went too).
                auto* number = sheet->findChild<QLabel*>(QStringLiteral("RowNumber%1").arg(r));
                ASSERT_NE(number, nullptr) << r;
                EXPECT_TRUE(number->isVisible()) << r;
                EXPECT_EQ(number->text(), QString::number(r));
                EXPECT_TRUE(ServiceBox(*sheet, r)->isVisible()) << r;
            }
        }
    // A click on a row's number puts the cursor into that row.
    sheet->setValues(NumberedRows(4));
    QTest::mouseClick(sheet->findChild<QWidget*>(QStringLiteral("RowNumber3")), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), NeedBox(*sheet, 3));
    EXPECT_EQ(sheet->currentRow(), 3);
    // A new row is marked as a fresh sheet's rows are.
    sheet->setValues(NumberedRows(1));
    QTest::keyClick(ServiceBox(*sheet, 1), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(InHand().sheet2().size(), 2u);
    EXPECT_EQ(InHand().sheet2()[1].covered, test::S("○"));
    EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("BtnRowDown"))->isEnabled());
}

// 行を削除 asks when the row holds text (いいえ unless answered); a row of no
// text goes without a question; the last row stays; a row that begins a need
// the next row goes on with leaves the need (and the goals it goes on with)
// to that row.
TEST_F(Keikaku2Test, DeletingARowWithTextAsksFirst) {
    sheet->show();
    QApplication::setActiveWindow(sheet.get());
    auto del = [&](int row) {
        ServiceBox(*sheet, row)->setFocus();
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("BtnRowDelete")),
                          Qt::LeftButton);
    };
    std::vector<Sheet2Row> rows = NumberedRows(3);
    rows[1] = Sheet2Row{};
    rows[1].covered = test::S("○"); // a mark alone is no text
    sheet->setValues(rows);
    msg::History().clear();
    del(2);
    EXPECT_TRUE(msg::History().isEmpty());
    EXPECT_EQ(Rows(InHand()), (std::vector<std::string>{"N1/S1", "N3/S3"}));

    del(1); // no answer queued: いいえ
    ASSERT_EQ(msg::History().size(), 1);
    EXPECT_EQ(msg::History()[0].kind, msg::Kind::Question);
    EXPECT_TRUE(msg::History()[0].text.contains(U8("1 行目を削除しますか")))
        << msg::History()[0].text.toStdString();
    EXPECT_EQ(Rows(InHand()), (std::vector<std::string>{"N1/S1", "N3/S3"}));
    msg::QueueAnswer(true);
    del(1);
    EXPECT_EQ(Rows(InHand()), (std::vector<std::string>{"N3/S3"}));

    auto* button = sheet->findChild<QPushButton*>(QStringLiteral("BtnRowDelete"));
    EXPECT_FALSE(button->isEnabled()) << "at least one row";
    msg::History().clear();
    QTest::keyClick(ServiceBox(*sheet, 1), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sheet->rowCount(), 1);
    EXPECT_TRUE(msg::History().isEmpty());

    // Row 1 begins the need and goals row 2 goes on with.
    rows = NumberedRows(3);
    rows[0].longGoal = "L1";
    rows[0].longPeriod = test::S("6ヶ月");
    rows[1].needs.clear();
    sheet->setValues(rows);
    msg::QueueAnswer(true);
    del(1);
    ASSERT_EQ(InHand().sheet2().size(), 2u);
    EXPECT_EQ(InHand().sheet2()[0].needs, "N1");
    EXPECT_EQ(InHand().sheet2()[0].longGoal, "L1");
    EXPECT_EQ(InHand().sheet2()[0].longPeriod, test::S("6ヶ月"));
    EXPECT_EQ(InHand().sheet2()[0].services, "S2");
}

// A need or goal that goes on into the rows below (by Sheet2Structure's
// rule) is one cell over them; 「上の課題に続ける」 makes a row go on with
// the need above (asking before its need's text goes), and 「この行に課題・
// 目標を書く」 gives a row that goes on its own cells again.
TEST_F(Keikaku2Test, ANeedThatGoesOnIsOneCellOverItsRows) {
    std::vector<Sheet2Row> rows = NumberedRows(4);
    rows[0].longGoal = "L1";
    rows[1].needs.clear(); // goes on with need 1 and its goals
    rows[2].needs.clear(); // goes on with need 1, a goal of its own
    rows[2].longGoal = "L3";
    sheet->setValues(rows);
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    QApplication::setActiveWindow(sheet.get());
    QApplication::processEvents();
    auto top = [&](QWidget* w) { return w->mapTo(sheet.get(), QPoint(0, 0)).y(); };
    auto bottom = [&](QWidget* w) { return top(w) + w->height(); };
    auto check = [&](int needRows) {
        QApplication::processEvents();
        EXPECT_TRUE(NeedBox(*sheet, 1)->isVisible());
        for (int r = 2; r <= needRows; ++r)
            EXPECT_FALSE(NeedBox(*sheet, r)->isVisible()) << r;
        EXPECT_GE(bottom(NeedBox(*sheet, 1)), bottom(ServiceBox(*sheet, needRows)) - 1)
            << "need 1 spans its rows";
        if (needRows < 4) {
            EXPECT_LE(bottom(NeedBox(*sheet, 1)), top(ServiceBox(*sheet, 4)));
        }
    };
    check(3);
    EXPECT_FALSE(LongGoalBox(*sheet, 2)->isVisible());
    EXPECT_TRUE(LongGoalBox(*sheet, 3)->isVisible());
    EXPECT_GE(bottom(LongGoalBox(*sheet, 1)), bottom(ServiceBox(*sheet, 2)) - 1);
    EXPECT_LE(bottom(LongGoalBox(*sheet, 1)), top(LongGoalBox(*sheet, 3)));

    // Row 4 holds a need: asked, and いいえ keeps it.
    auto goOn = [&](int row) {
        ServiceBox(*sheet, row)->setFocus();
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("BtnRowContinue")),
                          Qt::LeftButton);
    };
    msg::History().clear();
    goOn(4);
    ASSERT_EQ(msg::History().size(), 1);
    EXPECT_TRUE(msg::History()[0].text.contains(U8("「N4」")))
        << msg::History()[0].text.toStdString();
    EXPECT_EQ(InHand().sheet2()[3].needs, "N4");
    check(3);
    msg::QueueAnswer(true);
    goOn(4);
    EXPECT_EQ(InHand().sheet2()[3].needs, "");
    EXPECT_EQ(InHand().sheet2()[3].services, "S4");
    check(4);

    // Row 2 gets its own need back, typed into its own cell.
    ServiceBox(*sheet, 2)->setFocus();
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("BtnRowOwnCells")),
                      Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(NeedBox(*sheet, 2)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), NeedBox(*sheet, 2));
    QTest::keyClicks(NeedBox(*sheet, 2), QStringLiteral("N2"));
    ServiceBox(*sheet, 4)->setFocus(); // leaving the row
    QApplication::processEvents();
    EXPECT_EQ(InHand().sheet2()[1].needs, "N2");
    EXPECT_TRUE(NeedBox(*sheet, 2)->isVisible());
    EXPECT_LE(bottom(NeedBox(*sheet, 1)), top(NeedBox(*sheet, 2)));
    EXPECT_FALSE(NeedBox(*sheet, 3)->isVisible()) << "row 3 now goes on with need 2";
    EXPECT_GE(bottom(NeedBox(*sheet, 2)), bottom(ServiceBox(*sheet, 4)) - 1);
}

// The boxes of a later row are reached by their names, and the period
// picker, the range, the phrases and the ○ work there as in row 1.
TEST_F(Keikaku2Test, ALaterRowsBoxesByNameWorkAsRowOnes) {
    sheet->setValues(NumberedRows(12));
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    QApplication::setActiveWindow(sheet.get());
    EXPECT_EQ(ControlText(sheet->findChild<QWidget*>(QStringLiteral("Memo1_9"))), U8("N9"));
    EXPECT_EQ(ControlText(sheet->findChild<QWidget*>(QStringLiteral("Memo13_12"))), U8("S12"));

    auto* service = sheet->findChild<LimitedMemo*>(QStringLiteral("Memo13_10"));
    ASSERT_NE(service, nullptr);
    service->setFocus();
    service->moveCursor(QTextCursor::End);
    QTest::keyClicks(service, QStringLiteral("+"));
    EXPECT_EQ(InHand().sheet2()[9].services, "S10+");

    auto* mark = sheet->findChild<QLabel*>(QStringLiteral("Label19_11"));
    ASSERT_NE(mark, nullptr);
    QTest::mouseDClick(mark, Qt::LeftButton);
    EXPECT_EQ(InHand().sheet2()[10].covered, "");
    EXPECT_EQ(InHand().sheet2()[9].covered, test::S("○"));

    auto* period = sheet->findChild<QLineEdit*>(QStringLiteral("Edit9_12"));
    ASSERT_NE(period, nullptr);
    QTimer::singleShot(0, [&] {
        DoubleClickItem(U8("3ヶ月"));
        if (picker->isVisible()) picker->reject();
    });
    QTest::mouseClick(period, Qt::RightButton);
    EXPECT_EQ(InHand().sheet2()[11].servicePeriod, EncodeSjis(U8("3ヶ月")).bytes);
    auto* longPeriod = sheet->findChild<QLineEdit*>(QStringLiteral("Edit1_6"));
    ASSERT_NE(longPeriod, nullptr);
    QTimer::singleShot(0, [&] {
        picker->DateFrom->setDate(QDate(2026, 12, 1));
        picker->ComboLength->setCurrentIndex(picker->ComboLength->findText(U8("6ヶ月")));
        QTest::mouseClick(picker->BtnRange, Qt::LeftButton);
        if (picker->isVisible()) picker->reject();
    });
    QTest::mouseClick(longPeriod, Qt::RightButton);
    EXPECT_EQ(FromSjis(InHand().sheet2()[5].longPeriod), U8("R8.12.1～R9.5.31"));

    auto* frequency = sheet->findChild<LimitedMemo*>(QStringLiteral("Memo25_7"));
    ASSERT_NE(frequency, nullptr);
    frequency->setFocus();
    QTest::keyClick(frequency, Qt::Key_F2);
    auto* phrases = sheet->findChild<PhrasePicker*>();
    ASSERT_NE(phrases, nullptr);
    EXPECT_TRUE(phrases->isVisible());
    EXPECT_TRUE(phrases->windowTitle().contains(U8("頻度")))
        << phrases->windowTitle().toStdString();
    phrases->reject();
}

// The window fits a screen of 1366 x 768 and opens again at the size it
// was closed with.
TEST_F(Keikaku2Test, TheWindowFitsTheScreenAndKeepsItsSize) {
    sheet->setValues(NumberedRows(40));
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    const QSize least = sheet->minimumSizeHint() + QSize(8, 27);
    EXPECT_LE(least.width(), 1366);
    EXPECT_LE(least.height(), 768);
    EXPECT_LE(sheet->width() + 8, 1366);
    EXPECT_LE(sheet->height() + 27, 768);
    EXPECT_GT(sheet->rowsArea()->verticalScrollBar()->maximum(), 0) << "40 rows scroll";

    sheet->resize(1000, 600);
    sheet->close();
    Make();
    EXPECT_EQ(sheet->size(), QSize(1000, 600));
    sheet->show();
    sheet->resize(1100, 650);
    QTest::mouseClick(sheet->backButton(), Qt::LeftButton);
    Make();
    EXPECT_EQ(sheet->size(), QSize(1100, 650));
}

// A place and size remembered on a larger screen, or on a second screen no
// longer there, open the window on the screen and within it.
TEST_F(Keikaku2Test, APlaceOrSizeFromAnotherScreenOpensOnThisOne) {
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(room.size(), QSize(1366, 768)) << "the tests' screen";
    struct Case {
        int left, top;
        QSize outer;
    };
    const Case cases[] = {
        {100, 50, QSize(1900, 1100)},    // a larger screen's size
        {2000, 300, QSize(1000, 600)},   // a second screen to the right
        {-1500, -900, QSize(1000, 600)}, // one to the upper left
        {1300, 700, QSize(1000, 600)},   // hanging over the corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        settings.Sheet2Left = c.left;
        settings.Sheet2Top = c.top;
        RememberWindowSize("sheet2", c.outer);
        Make();
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        const QRect outer(sheet->pos(), sheet->size() + QSize(8, 27));
        EXPECT_TRUE(room.contains(outer))
            << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
        sheet->close();
    }
    // Within the screen, the place and size are kept as they were.
    settings.Sheet2Left = 30;
    settings.Sheet2Top = 40;
    RememberWindowSize("sheet2", QSize(1000, 600));
    Make();
    EXPECT_EQ(sheet->pos(), QPoint(30, 40));
    EXPECT_EQ(sheet->size(), QSize(992, 573));
}
