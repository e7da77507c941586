#include "gui/shell/LoadPlanDialog.h"

#include "core/masters/Prefs.h"
#include "core/plan/HistoryCache.h"
#include "core/plan/PlanFile.h"
#include "gui/sheets/PlanLoad.h"
#include "gui/sheets/PlanStart.h"
#include "gui/shell/PlanListModel.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"
#include "gui/widgets/PlanFileDialog.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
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

} // namespace

LoadPlanDialog::LoadPlanDialog(PlanInHand& plan) : plan_(plan) {
    setObjectName(QStringLiteral("F_ReadDT"));
    setWindowTitle(U("読込データー指定"));
    setFont(GothicFont(12));

    LabelFile =
        MakeLabel(this, QStringLiteral("LabelFile"), 32, 20, QString(), GothicFont(12), 385, 24);
    LabelFile->setWordWrap(true);

    ListBox1 = new QListView(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    plans_ = new PlanListModel(ListBox1);
    ListBox1->setModel(plans_);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setGeometry(32, 48, 385, 329);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setItemDelegate(new FixedRowDelegate(ListBox1));
    connect(ListBox1, &QAbstractItemView::doubleClicked, this, [this] { loadSelected(); });

    Label1 = MakeLabel(this, QStringLiteral("Label1"), 32, 384,
                       U("ダブルクリックで指定してください"), GothicFont(15), 204, 15);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(pal);
    Label1->hide();

    Button1 = MakeButton(this, QStringLiteral("Button1"), 320, 408, 75, 25, U("ファイル選択"));
    connect(Button1, &QPushButton::clicked, this, [this] { chooseFile(); });

    SetOuterGeometry(this, 275, 116, 461, 480);
}

void LoadPlanDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    // The plan file last used (saved to or loaded from, also in an earlier
    // run) until the user picks one.
    if (ChosenDataFile.isEmpty()) {
        ChosenDataFile = PathFromBytes(LastPlanFile());
    }
    // Plans may have been saved into the file since it was last listed.
    if (!ChosenDataFile.isEmpty()) listFile(ChosenDataFile);
}

void LoadPlanDialog::chooseFile() {
    const QString path = AskPlanFileToOpen(this);
    if (path.isEmpty()) return; // the list stays as it was
    ChosenDataFile = path;
    listFile(path);
}

void LoadPlanDialog::listFile(const QString& path) {
    plans_->Clear();
    SetCaption(LabelFile, U("ファイル：") + QDir::toNativeSeparators(path));
    std::shared_ptr<const PlanListing> listing;
    try {
        TakeBackCutBatch(PathBytes(path)); // no line of a batch a kill cut off
        listing = history::SharedListing(PathBytes(path));
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
        return;
    }
    plans_->SetListing(listing);
    Label1->show();
    if (!listing->badLines.empty())
        msg::Error(this, U("次の行は計画データとして読めないため、一覧に入れていません：\n") +
                             LineList(listing->badLines));
}

void LoadPlanDialog::loadSelected() {
    const QModelIndex item = ListBox1->currentIndex();
    if (!item.isValid() || !ListBox1->selectionModel()->isSelected(item)) return;
    const PlanListEntry entry = listed::Entry(item);
    // Changed sheets are not replaced unasked (いいえ keeps them and the
    // dialog stays open).
    if (!ConfirmLeavingPlan(this, plan_, U("読み込む"))) return;
    try {
        if (LoadListedPlan(this, plan_, PathBytes(ChosenDataFile), entry) == ListedLoad::Declined)
            return;
        accept();
    } catch (const std::exception& e) {
        // Nothing was loaded; the dialog stays open.
        msg::ReportError(this, e);
    }
}
