#pragma once
// Message boxes and standard dialogs go through here, so tests can answer
// them in advance instead of a person.
#include <QColor>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

class QWidget;

namespace homeplan::msg {

// An information box with one OK button.
void Info(QWidget* parent, const QString& text);
// An error box.
void Error(QWidget* parent, const QString& text);
// A Yes/No question; true for Yes.
bool YesNo(QWidget* parent, const QString& text);

// The text of a failure caught at a handler's edge: the message of a
// CoreError with its value decoded, or the text of any other exception.
QString ErrorText(const std::exception& e);
// The error box with that text.
void ReportError(QWidget* parent, const std::exception& e);

// File and colour dialogs (Qt's own dialogs, not the platform's). An empty
// path or no colour means the user cancelled.
QString AskOpenFile(QWidget* parent, const QString& filter);
QString AskSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix);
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
void QueueFileName(const QString& path); // empty = cancel
void QueueColor(std::optional<QColor> colour);
QList<Shown>& History();
// The last text shown, or an empty text.
QString LastText();

} // namespace homeplan::msg
