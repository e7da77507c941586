#include "gui/widgets/MsgBox.h"

#include "core/platform/CoreError.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>
#include <QSpacerItem>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

namespace homeplan::msg {

namespace {
bool g_testMode = false;
QQueue<bool> g_answers;
QQueue<QString> g_files;
QQueue<QString> g_filters;
// Choose and AskItem both draw from this queue, so their answers must be queued in the order the
// two are called.
QQueue<int> g_choices;
// A queued nullopt is a cancelled dialog, which lets a test place a cancel between two colours.
QQueue<std::optional<QColor>> g_colours;
QList<Shown> g_history;
const QString kTitle = QString::fromUtf8("居宅介護サービス計画書");
// Room for the icon and the close box of a title bar, in pixels.
constexpr int kTitleBarButtons = 120;
} // namespace

// Changes the flag alone: queued answers and the history stay, so what one test leaves over
// reaches the next.
void SetTestMode(bool on) {
    g_testMode = on;
}
bool TestMode() {
    return g_testMode;
}
void QueueAnswer(bool yes) {
    g_answers.enqueue(yes);
}
void QueueFileName(const QString& path) {
    g_files.enqueue(path);
}
void QueueChoice(int index) {
    g_choices.enqueue(index);
}
void QueueFilter(const QString& filter) {
    g_filters.enqueue(filter);
}
void QueueColor(std::optional<QColor> colour) {
    g_colours.enqueue(colour);
}
// The reference is mutable so that a caller can clear the list between tests; the boxes only
// append to it.
QList<Shown>& History() {
    return g_history;
}
QString LastText() {
    return g_history.isEmpty() ? QString() : g_history.back().text;
}

static QMessageBox* MakeBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                            QMessageBox::StandardButtons buttons) {
    auto* box = new QMessageBox(icon, kTitle, text, buttons, parent);
    box->setTextFormat(Qt::PlainText); // user data is never read as markup
    // Messages name files and folders: their "_" must show.
    box->setFont(FileNameFont(12));
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    // A short text must not make the box so narrow that the title bar cuts
    // the title: the box is at least as wide as the title and the title
    // bar's buttons need.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
        titleFont.setBold(true);
        const int need = QFontMetrics(titleFont).horizontalAdvance(kTitle) + kTitleBarButtons;
        grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

void Info(QWidget* parent, const QString& text) {
    g_history.append({Kind::Info, text});
    if (g_testMode) return;
    QScopedPointer<QMessageBox> box(
        MakeBox(parent, QMessageBox::Information, text, QMessageBox::Ok));
    box->exec();
}

void Error(QWidget* parent, const QString& text) {
    g_history.append({Kind::Error, text});
    if (g_testMode) return;
    QScopedPointer<QMessageBox> box(MakeBox(parent, QMessageBox::Critical, text, QMessageBox::Ok));
    box->exec();
}

bool YesNo(QWidget* parent, const QString& text) {
    g_history.append({Kind::Question, text});
    if (g_testMode) return g_answers.isEmpty() ? false : g_answers.dequeue();
    QScopedPointer<QMessageBox> box(MakeQuestionBox(parent, text));
    // Escape and the close box come back as No, because MakeQuestionBox makes that the escape
    // button.
    return box->exec() == QMessageBox::Yes;
}

QMessageBox* MakeQuestionBox(QWidget* parent, const QString& text) {
    QMessageBox* box =
        MakeBox(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No);
    // Japanese answers even where Qt's translation is missing.
    box->button(QMessageBox::Yes)->setText(QString::fromUtf8("はい"));
    box->button(QMessageBox::No)->setText(QString::fromUtf8("いいえ"));
    // Every question asks before something is done that may lose work:
    // Enter and Escape take the safe answer.
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

int Choose(QWidget* parent, const QString& text, const QStringList& answers, int safe) {
    g_history.append({Kind::Question, text});
    if (g_testMode) return g_choices.isEmpty() ? safe : g_choices.dequeue();
    QScopedPointer<QMessageBox> box(MakeBox(parent, QMessageBox::Question, text, {}));
    QList<QAbstractButton*> buttons;
    for (const QString& a : answers)
        buttons << box->addButton(a, QMessageBox::ActionRole);
    // value() yields a null pointer for an index outside the list, where operator[] would be
    // invalid.
    box->setDefaultButton(qobject_cast<QPushButton*>(buttons.value(safe)));
    // Buttons with ActionRole give Qt no cancel button to infer, so with several answers Escape
    // and the close box would do nothing without this.
    box->setEscapeButton(buttons.value(safe));
    box->exec();
    // The position in the list is the answer: of three buttons, a click on the last gives 2. A
    // button not in the list gives -1, which becomes the safe answer.
    const int picked = static_cast<int>(buttons.indexOf(box->clickedButton()));
    return picked < 0 ? safe : picked;
}

int AskItem(QWidget* parent, const QString& text, const QStringList& items) {
    g_history.append({Kind::Question, text});
    if (g_testMode) return g_choices.isEmpty() ? -1 : g_choices.dequeue();
    QInputDialog dlg(parent);
    dlg.setWindowTitle(kTitle);
    dlg.setLabelText(text);
    dlg.setComboBoxItems(items);
    dlg.setComboBoxEditable(false);
    dlg.setOkButtonText(QString::fromUtf8("OK"));
    dlg.setCancelButtonText(QString::fromUtf8("キャンセル"));
    if (dlg.exec() != QDialog::Accepted) return -1;
    // The index is looked up by text, so the items must differ: with A, B, A the third would come
    // back as 0.
    return static_cast<int>(items.indexOf(dlg.textValue()));
}

// The message is read as UTF-8, but a CoreError's value goes through FromSjis. Message M with
// value V becomes M「V」; an empty value adds no brackets.
QString ErrorText(const std::exception& e) {
    QString text = QString::fromUtf8(e.what());
    if (auto* ce = dynamic_cast<const CoreError*>(&e); ce && !ce->value.empty())
        text += QString::fromUtf8("「") + FromSjis(ce->value) + QString::fromUtf8("」");
    return text;
}

void ReportError(QWidget* parent, const std::exception& e) {
    Error(parent, ErrorText(e));
}

namespace {
FileDialogRequest g_lastFileDialog;

// A test's answer to a file dialog: the queued file and filter.
QString TestFileAnswer(FileDialogState* state) {
    // The filter leaves its queue even when there is no state to put it in, so it cannot slip into
    // a later dialog.
    if (!g_filters.isEmpty()) {
        const QString filter = g_filters.dequeue();
        if (state) state->selectedFilter = filter;
    }
    return g_files.isEmpty() ? QString() : g_files.dequeue();
}

// Qt's file list writes sizes and dates in the system's locale (English
// under LANG=C, and whatever Windows is set to), not the default one the
// program sets: this writes them in the default locale.
class LocaleFileColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1: // size; a folder has none
            if (!files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
            break;
        case 3: // date modified
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Qt's dialog opens with fixed column widths that cut the sizes, types and
// dates, and a places list that cuts "コンピュータ": the columns take the
// width their texts need and the name the rest, in a dialog wide enough.
void FitFileColumns(QFileDialog& dlg) {
    if (auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* head = tree->header();
        head->setStretchLastSection(false);
        head->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < head->count(); ++c)
            head->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    dlg.resize(std::max(dlg.width(), 820), std::max(dlg.height(), 480));
    if (auto* split = dlg.findChild<QSplitter*>(QStringLiteral("splitter")))
        split->setSizes({160, dlg.width() - 160});
}

// Runs Qt's file dialog with the state's folder, filter and name, and keeps
// the filter the user left it with.
QString RunFileDialog(QFileDialog& dlg, FileDialogState* state) {
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setProxyModel(new LocaleFileColumns(&dlg));
    FitFileColumns(dlg);
    dlg.setDirectory(state && !state->folder.isEmpty() ? state->folder : QDir::currentPath());
    if (state && !state->selectedFilter.isEmpty()) dlg.selectNameFilter(state->selectedFilter);
    if (state && !state->suggestedName.isEmpty()) dlg.selectFile(state->suggestedName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    if (state) state->selectedFilter = dlg.selectedNameFilter();
    return dlg.selectedFiles().first();
}
} // namespace

const FileDialogRequest& LastFileDialog() {
    return g_lastFileDialog;
}

QString AskOpenFile(QWidget* parent, const QString& filter, FileDialogState* state) {
    // The state is copied before the dialog runs, because the run overwrites selectedFilter; the
    // record shows what the dialog opened with.
    g_lastFileDialog = {filter, state ? *state : FileDialogState()};
    if (g_testMode) return TestFileAnswer(state);
    QFileDialog dlg(parent, QString(), QString(), filter);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    return RunFileDialog(dlg, state);
}

QString AskSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                    FileDialogState* state) {
    g_lastFileDialog = {filter, state ? *state : FileDialogState()};
    if (g_testMode) return TestFileAnswer(state);
    QFileDialog dlg(parent, QString(), QString(), filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // Completes a name typed without an extension: with the suffix csv, "plan" becomes "plan.csv".
    dlg.setDefaultSuffix(defaultSuffix);
    dlg.setOption(QFileDialog::DontConfirmOverwrite); // saving appends, it replaces nothing
    return RunFileDialog(dlg, state);
}

QString AskFolder(QWidget* parent, const QString& start) {
    if (g_testMode) return g_files.isEmpty() ? QString() : g_files.dequeue();
    QFileDialog dlg(parent);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    FileDialogState state;
    state.folder = start;
    return RunFileDialog(dlg, &state);
}

namespace {
QColor g_lastColorOffered;
}
QColor LastColorOffered() {
    return g_lastColorOffered;
}

std::optional<QColor> AskColor(QWidget* parent, const QColor& initial) {
    g_lastColorOffered = initial;
    if (g_testMode) return g_colours.isEmpty() ? std::nullopt : g_colours.dequeue();
    QColor c =
        QColorDialog::getColor(initial, parent, QString(), QColorDialog::DontUseNativeDialog);
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!c.isValid()) return std::nullopt;
    return c;
}

} // namespace homeplan::msg
