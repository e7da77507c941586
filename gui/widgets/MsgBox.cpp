#include "gui/widgets/MsgBox.h"

#include "core/CoreError.h"
#include "gui/widgets/Codec.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>

namespace homeplan::msg {

namespace {
bool g_testMode = false;
QQueue<bool> g_answers;
QQueue<QString> g_files;
QQueue<std::optional<QColor>> g_colours;
QList<Shown> g_history;
const QString kTitle = QString::fromUtf8("居宅介護サービス計画書");
} // namespace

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
void QueueColor(std::optional<QColor> colour) {
    g_colours.enqueue(colour);
}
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
    box->setAttribute(Qt::WA_DeleteOnClose, false);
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
    QScopedPointer<QMessageBox> box(
        MakeBox(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No));
    // Japanese answers even where Qt's translation is missing.
    box->button(QMessageBox::Yes)->setText(QString::fromUtf8("はい"));
    box->button(QMessageBox::No)->setText(QString::fromUtf8("いいえ"));
    return box->exec() == QMessageBox::Yes;
}

QString ErrorText(const std::exception& e) {
    QString text = QString::fromUtf8(e.what());
    if (auto* ce = dynamic_cast<const CoreError*>(&e); ce && !ce->value.empty())
        text += QString::fromUtf8("「") + FromSjis(ce->value) + QString::fromUtf8("」");
    return text;
}

void ReportError(QWidget* parent, const std::exception& e) {
    Error(parent, ErrorText(e));
}

QString AskOpenFile(QWidget* parent, const QString& filter) {
    if (g_testMode) return g_files.isEmpty() ? QString() : g_files.dequeue();
    return QFileDialog::getOpenFileName(parent, QString(), QDir::currentPath(), filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString AskSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix) {
    if (g_testMode) return g_files.isEmpty() ? QString() : g_files.dequeue();
    QFileDialog dlg(parent, QString(), QDir::currentPath(), filter);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(defaultSuffix);
    dlg.setOption(QFileDialog::DontConfirmOverwrite); // saving appends, it replaces nothing
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
}

QString AskFolder(QWidget* parent, const QString& start) {
    if (g_testMode) return g_files.isEmpty() ? QString() : g_files.dequeue();
    return QFileDialog::getExistingDirectory(
        parent, QString(), start, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

std::optional<QColor> AskColor(QWidget* parent, const QColor& initial) {
    if (g_testMode) return g_colours.isEmpty() ? std::nullopt : g_colours.dequeue();
    QColor c =
        QColorDialog::getColor(initial, parent, QString(), QColorDialog::DontUseNativeDialog);
    if (!c.isValid()) return std::nullopt;
    return c;
}

} // namespace homeplan::msg
