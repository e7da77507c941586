/*
 * Fills one period field either from a double-clicked duration or from a start and end date. Both
 * ways end in writeTarget, which closes the dialog, so the target field has to be set beforehand.
 * Each time the dialog is opened the range starts afresh from the plan's date. A change of start
 * date or length recomputes the end date, while an end date entered by hand stays until the next
 * such change.
 */
#include "gui/sheets/PeriodPicker.h"

#include "core/plan/Deadlines.h"
#include "core/text/EraDate.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/DateEntry.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

#include <iterator>

using namespace homeplan;

// The plan is kept by reference, so it must outlive the picker; each opening then sees its current
// date.
PeriodPicker::PeriodPicker(const PlanInHand& plan) : plan_(plan) {
    setObjectName(QStringLiteral("F_Kikan"));
    setWindowTitle(U("期間入力"));
    setFont(GothicFont(12));

    MakeLabel(this, QStringLiteral("Label1"), 24, 8, U("期間入力"), GothicFont(15));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(24, 48, 65, 121);
    ListBox1->setFont(GothicFont(13));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setUniformItemSizes(true);
    // The caption is also the value: writePicked puts this very text into the field.
    for (const char* text : {"1週間", "2週間", "1ヶ月", "3ヶ月", "6ヶ月", "1年"}) {
        auto* item = new QListWidgetItem(U(text), ListBox1);
        item->setSizeHint(QSize(60, 13));
    }
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &PeriodPicker::writePicked);

    const struct {
        const char* name;
        int y;
        const char* caption;
    } notes[] = {{"Label2", 184, "該当の項目を"},
                 {"Label3", 200, "ダブルクリック"},
                 {"Label4", 216, "して下さい。"}};
    for (const auto& n : notes) {
        QLabel* l =
            MakeLabel(this, QString::fromLatin1(n.name), 24, n.y, U(n.caption), GothicFont(12));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(pal);
    }

    // The range, right of the durations.
    MakeLabel(this, QStringLiteral("LabelRange"), 112, 8, U("範囲で入力"), GothicFont(15));
    MakeLabel(this, QStringLiteral("LabelFrom"), 112, 52, U("開始日"), GothicFont(12));
    MakeLabel(this, QStringLiteral("LabelLength"), 112, 84, U("長さ"), GothicFont(12));
    MakeLabel(this, QStringLiteral("LabelTo"), 112, 116, U("終了日"), GothicFont(12));
    auto picker = [this](const char* name, int y) {
        auto* d = new DateEntry(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setMinimumDate(QDate(1868, 1, 1));
        d->setGeometry(160, y, 112, 22);
        return d;
    };
    DateFrom = picker("DateFrom", 48);
    ComboLength = new QComboBox(this);
    ComboLength->setObjectName(QStringLiteral("ComboLength"));
    // The empty first entry means no chosen length and leaves the end date alone. The entries
    // after it must keep the order of kLengths in takeLength, which are matched by position.
    ComboLength->addItem(QString());
    for (const char* text : {"1週間", "2週間", "1ヶ月", "3ヶ月", "6ヶ月", "1年"})
        ComboLength->addItem(U(text));
    ComboLength->setGeometry(160, 80, 112, 22);
    DateTo = picker("DateTo", 112);
    BtnRange = MakeButton(this, QStringLiteral("BtnRange"), 160, 148, 112, 25, U("範囲を入力"));
    connect(ComboLength, &QComboBox::currentIndexChanged, this, &PeriodPicker::takeLength);
    connect(DateFrom, &QDateEdit::dateChanged, this, &PeriodPicker::takeLength);
    connect(BtnRange, &QPushButton::clicked, this, &PeriodPicker::writeRange);

    SetOuterGeometry(this, 192, 114, 296, 278);
}

void PeriodPicker::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events from the window system, such as restoring a minimised window, must not wipe a
    // half-entered range.
    if (e->spontaneous()) return;
    // A range starts on the plan's date when it has one, else today.
    QDate from = QDate::currentDate();
    if (const std::optional<CalDate> d = ParseEraDate(plan_.sheet1().planDate))
        from = QDate(d->year, d->month, d->day);
    // Setting the start date can run takeLength with the length left from last time, so the end
    // date is set last and overrides that result.
    DateFrom->setDate(from);
    ComboLength->setCurrentIndex(0);
    DateTo->setDate(from);
}

void PeriodPicker::takeLength() {
    static const struct {
        int n;
        PeriodUnit unit;
    } kLengths[] = {{1, PeriodUnit::Week},  {2, PeriodUnit::Week},  {1, PeriodUnit::Month},
                    {3, PeriodUnit::Month}, {6, PeriodUnit::Month}, {1, PeriodUnit::Year}};
    const int i = ComboLength->currentIndex() - 1;
    // The empty entry gives -1 and no selection gives -2; both keep the end date as it is.
    if (i < 0 || i >= static_cast<int>(std::size(kLengths))) return;
    const QDate s = DateFrom->date();
    // Six months from 1 December 2026 end on 31 May 2027, the day before the same day.
    const CalDate end = PeriodEnd({s.year(), s.month(), s.day()}, kLengths[i].n, kLengths[i].unit);
    DateTo->setDate(QDate(end.year, end.month, end.day));
}

void PeriodPicker::writeRange() {
    const QDate from = DateFrom->date(), to = DateTo->date();
    // Equal dates pass, giving a range of one day.
    if (to < from) {
        msg::Info(this, U("終了日が開始日より前です。"));
        return;
    }
    try {
        // The parts are joined as Shift_JIS bytes and decoded once as a whole. If formatting
        // throws, writeTarget is not reached and the dialog stays open after the message.
        const std::string range = FormatShortEraDate({from.year(), from.month(), from.day()}) +
                                  "\x81\x60" + // ～
                                  FormatShortEraDate({to.year(), to.month(), to.day()});
        writeTarget(FromSjis(range));
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

void PeriodPicker::writeTarget(const QString& text) {
    // The guarded pointer turns null when the field is destroyed, in which case the dialog just
    // closes.
    if (target_) {
        target_->setText(text);
        target_->setCursorPosition(0);
    }
    accept();
}

void PeriodPicker::writePicked() {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty()) return;
    writeTarget(selected.first()->text());
}
