#pragma once
// Message boxes and standard dialogs go through here, so tests can answer
// them in advance instead of a person.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

class QMessageBox;
class QWidget;

namespace homeplan::msg {

// An information box with one OK button.
void Info(QWidget* parent, const QString& text);
// An error box.
void Error(QWidget* parent, const QString& text);
// A Yes/No question; true for Yes. いいえ is the default button.
bool YesNo(QWidget* parent, const QString& text);
// A question with several answers, one button each; the index of the answer
// (`safe`, the default button, also for Escape and for the close box).
int Choose(QWidget* parent, const QString& text, const QStringList& answers, int safe);
// One item of a list picked in a small dialog; -1 when cancelled.
int AskItem(QWidget* parent, const QString& text, const QStringList& items);
// The box YesNo shows (the caller owns it).
QMessageBox* MakeQuestionBox(QWidget* parent, const QString& text);

// The text of a failure caught at a handler's edge: the message of a
// CoreError with its value decoded, or the text of any other exception.
QString ErrorText(const std::exception& e);
// The error box with that text.
void ReportError(QWidget* parent, const std::exception& e);

// File and colour dialogs (Qt's own dialogs, not the platform's). An empty
// path or no colour means the user cancelled.
// Where a file dialog opens: the folder (empty: the working folder), the
// filter it starts with and, for saving, the name it suggests. After the
// dialog the filter the user left it with is in selectedFilter.
struct FileDialogState {
    QString folder;
    QString selectedFilter;
    QString suggestedName;
};
QString AskOpenFile(QWidget* parent, const QString& filter, FileDialogState* state = nullptr);
QString AskSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                    FileDialogState* state = nullptr);
std::optional<QColor> AskColor(QWidget* parent, const QColor& initial);
// A folder dialog starting at `start`; tests queue the folder as a file name.
QString AskFolder(QWidget* parent, const QString& start);

// ---- test hooks ---------------------------------------------------------
// In test mode no box or dialog is shown: every box is recorded, questions
// take the queued answers (No when none is queued), dialogs take the queued
// file names and colours (cancel when none is queued).
enum class Kind { Info, Error, Question };
struct Shown {
    Kind kind;
    QString text;
};
void SetTestMode(bool on);
bool TestMode();
void QueueAnswer(bool yes);
// The answer index the next Choose takes, or the item the next AskItem
// picks (-1: cancelled); without one Choose takes its safe answer and
// AskItem is cancelled.
void QueueChoice(int index);
void QueueFileName(const QString& path); // empty = cancel
// The filter the user leaves the next file dialog with (otherwise the one
// it opened with).
void QueueFilter(const QString& filter);
void QueueColor(std::optional<QColor> colour);
QList<Shown>& History();
// What the last file dialog was asked to show (in test mode too).
struct FileDialogRequest {
    QString filter;
    FileDialogState state;
};
const FileDialogRequest& LastFileDialog();
// The colour the last colour dialog opened on.
QColor LastColorOffered();
// The last text shown, or an empty text.
QString LastText();

} // namespace homeplan::msg
