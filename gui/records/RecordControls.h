#pragma once
// What the two record windows share: the client and author lists from the
// masters, the memo with the phrase library, the question before changes
// are dropped.
#include <QString>
#include <QStringList>

#include <string>

class LimitedMemo;
class QComboBox;
class QWidget;

namespace homeplan {

// The names of the client master and of the authors (plan authors of the
// office master), decoded; a file that is missing or unreadable gives none.
QStringList ClientNames();
QStringList AuthorNames();
// Refills a combo box with `names`, keeping the text it shows.
void RefillNames(QComboBox* box, const QStringList& names);

// A memo without a line limit whose breaks the record folds, with the
// phrase picker and registering of `category` (F2, context menu).
LimitedMemo* MakeRecordMemo(QWidget* parent, const QString& name, const std::string& category);

// The text as stored; CoreError naming `caption` when code page 932 cannot
// hold a character of it.
std::string Stored(const QString& text, const char* caption);

// True when there are no changes to lose, or the user agrees to lose them.
bool MayDropChanges(QWidget* parent, bool modified, const QString& what);

} // namespace homeplan
