#include "gui/shell/LoadPlanDialog.h"

#include "core/Globals.h"
#include "core/PlanFile.h"
#include "gui/sheets/PlanLoad.h"
#include "gui/shell/DeadlineListWindow.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>

using namespace homeplan;

namespace {

// List rows 12 pixels high, as the list was designed.
class FixedRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(12);
        return s;
    }
};

QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string StdBytes(const QVariant& v) {
    QByteArray b = v.toByteArray();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

} // namespace

LoadPlanDialog::LoadPlanDialog() {
    setObjectName(QStringLiteral("F_ReadDT"));
    setWindowTitle(U("読込データー指定"));
    setFont(GothicFont(12));

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(32, 48, 385, 329);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setItemDelegate(new FixedRowDelegate(ListBox1));
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ListBox1DblClick(); });

    Label1 = MakeLabel(this, QStringLiteral("Label1"), 32, 384,
                       U("ダブルクリックで指定してください"), GothicFont(15), 204, 15);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(pal);
    Label1->hide();

    Button1 = MakeButton(this, QStringLiteral("Button1"), 320, 408, 75, 25, U("ファイル選択"));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    SetOuterGeometry(this, 275, 116, 461, 480);
}

void LoadPlanDialog::Button1Click() {
    const QString path =
        msg::AskOpenFile(this, U("CSVファイル (*.csv);;TXTファイル (*.txt);;すべて (*)"));
    if (path.isEmpty()) return; // the list stays as it was
    ChosenDataFile = path;
    ListFile(path);
}

void LoadPlanDialog::ListFile(const QString& path) {
    ListBox1->clear();
    PlanListing listing;
    try {
        listing = ListPlanFile(PathBytes(path));
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
        return;
    }
    ListBox1->setUpdatesEnabled(false);
    for (const PlanListEntry& e : listing.entries) {
        auto* item = new QListWidgetItem(FromSjis(e.text()));
        item->setData(kLineRole, QVariant::fromValue<qlonglong>(e.line));
        item->setData(kOffsetRole, QVariant::fromValue<qulonglong>(e.offset));
        item->setData(kNameRole, Bytes(e.name));
        item->setData(kDateRole, Bytes(e.date));
        ListBox1->addItem(item);
    }
    ListBox1->setUpdatesEnabled(true);
    Label1->show();
    if (!listing.badLines.empty())
        msg::Error(this, U("次の行は計画データとして読めないため、一覧に入れていません：\n") +
                             LineList(listing.badLines));
}

void LoadPlanDialog::ListBox1DblClick() {
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item || !item->isSelected()) return;
    PlanListEntry entry;
    entry.name = StdBytes(item->data(kNameRole));
    entry.date = StdBytes(item->data(kDateRole));
    entry.line = static_cast<long>(item->data(kLineRole).toLongLong());
    entry.offset = item->data(kOffsetRole).toULongLong();
    try {
        if (LoadListedPlan(this, PathBytes(ChosenDataFile), entry) == ListedLoad::Declined) return;
        accept();
    } catch (const std::exception& e) {
        // Nothing was loaded; the dialog stays open.
        msg::ReportError(this, e);
    }
}
