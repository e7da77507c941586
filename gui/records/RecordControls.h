#pragma once
// What the two record windows share: the client and author lists from the
// masters, the memo with the phrase library, the question before changes
// are dropped.
#include <QString>
#include <QStringList>

#include "core/records/RecordVersions.h"
#include "gui/widgets/Codec.h"

#include <algorithm>
#include <string>
#include <vector>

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

// What a record window lists in its choice of versions: with the history
// switch every version in file order, else the latest of each record in
// the order of `date`.
template <class R>
std::vector<const R*> ListedVersions(const std::vector<R>& versions, bool history,
                                     std::string R::*date) {
    if (!history) {
        std::vector<const R*> shown = homeplan::LatestVersions(versions);
        std::stable_sort(shown.begin(), shown.end(),
                         [date](const R* a, const R* b) { return a->*date < b->*date; });
        return shown;
    }
    std::vector<const R*> shown;
    for (const R& r : versions)
        shown.push_back(&r);
    return shown;
}

// What the list adds to a version's text: in the history 「　［削除|変更前|最新
// 　written at］」, and for a version whose ids are tangled in the file
// 「（番号に不整合）」.
template <class R> QString VersionMarks(const std::vector<R>& versions, const R& r, bool history) {
    QString marks;
    if (history) {
        const std::vector<bool> gone = homeplan::ReplacedByLater(versions);
        const bool old = gone[static_cast<std::size_t>(&r - versions.data())];
        marks += QString::fromUtf8("　［") +
                 QString::fromUtf8(r.version.deleted ? "削除"
                                   : old             ? "変更前"
                                                     : "最新") +
                 QString::fromUtf8("　") + homeplan::FromSjis(r.version.writtenAt) +
                 QString::fromUtf8("］");
    }
    if (!homeplan::VersionNote(versions, r).empty()) marks += QString::fromUtf8("（番号に不整合）");
    return marks;
}
