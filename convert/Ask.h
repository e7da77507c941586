#pragma once
// The converter's message boxes. In test mode nothing is shown: what would
// have been shown is recorded, and Yes/No questions take queued answers.
#include <QList>
#include <QString>

class QWidget;

namespace dataconv::ask {

enum class Kind { Info, Error, Question };
struct Shown {
    Kind kind;
    QString text;
};

void Info(QWidget* parent, const QString& text);
void Error(QWidget* parent, const QString& text);
bool YesNo(QWidget* parent, const QString& text);

void SetTestMode(bool on);
bool TestMode();
void QueueAnswer(bool yes); // the next YesNo's answer (none queued: No)
QList<Shown>& History();

} // namespace dataconv::ask
