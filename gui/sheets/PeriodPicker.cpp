#include "gui/sheets/PeriodPicker.h"

#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"

#include <QLineEdit>
#include <QListWidget>

using namespace homeplan;

PeriodPicker::PeriodPicker() {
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
    SetOuterGeometry(this, 192, 114, 123, 278);
}

void PeriodPicker::writePicked() {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty()) return;
    if (target_) target_->setText(selected.first()->text());
    accept();
}
