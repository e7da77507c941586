/*
 * Each message is first added to a process-wide history, in normal runs as well as in test mode;
 * only then does the test flag decide whether a modal box opens. Flag, answer queue and history
 * are unlocked globals, and switching the mode clears neither list.
 */
#include "convert/Ask.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QQueue>

namespace dataconv::ask {

namespace {
bool g_testMode = false;
QQueue<bool> g_answers;
QList<Shown> g_history;

int Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
         QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QString::fromUtf8("計画書データ変換"), text, buttons, parent);
    box.setTextFormat(Qt::PlainText); // file names are shown as they are, never as markup
    // Japanese answers even where Qt's own translation is not installed.
    if (QAbstractButton* yes = box.button(QMessageBox::Yes))
        yes->setText(QString::fromUtf8("はい"));
    if (QAbstractButton* no = box.button(QMessageBox::No)) no->setText(QString::fromUtf8("いいえ"));
    // Blocks until the box closes; in a Yes/No box, Escape yields No, so YesNo returns false.
    return box.exec();
}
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
QList<Shown>& History() {
    return g_history;
}

void Info(QWidget* parent, const QString& text) {
    g_history.append({Kind::Info, text});
    if (!g_testMode) Show(parent, QMessageBox::Information, text, QMessageBox::Ok);
}

void Error(QWidget* parent, const QString& text) {
    g_history.append({Kind::Error, text});
    if (!g_testMode) Show(parent, QMessageBox::Critical, text, QMessageBox::Ok);
}

bool YesNo(QWidget* parent, const QString& text) {
    g_history.append({Kind::Question, text});
    // The emptiness check must come first, as dequeue needs a non-empty queue. With true and false
    // queued, three questions return true, false, false.
    if (g_testMode) return !g_answers.isEmpty() && g_answers.dequeue();
    return Show(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

} // namespace dataconv::ask
