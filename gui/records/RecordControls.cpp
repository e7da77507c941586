#include "gui/records/RecordControls.h"

#include "core/masters/MasterRecords.h"
#include "core/platform/CoreError.h"
#include "gui/sheets/PhraseHook.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"

#include <QComboBox>
#include <QSet>
#include <QSignalBlocker>

namespace homeplan {

namespace {
template <class Record>
std::vector<Record> ReadOrNone(std::vector<Record> (*read)(const std::string&), const char* file) {
    try {
        return read(file);
    } catch (const CoreError&) {
        return {};
    }
}
} // namespace

namespace {
// Each name once, where it first comes; a set keeps a master of hundreds of
// clients from comparing every name with every other.
template <class Record>
QStringList DistinctNames(const std::vector<Record>& records, std::string Record::*name) {
    QStringList names;
    QSet<QString> seen;
    for (const Record& r : records) {
        if ((r.*name).empty()) continue;
        QString text = FromSjis(r.*name);
        if (!seen.contains(text)) {
            seen.insert(text);
            names << std::move(text);
        }
    }
    return names;
}
} // namespace

QStringList ClientNames() {
    return DistinctNames(ReadOrNone(ReadClientFile, kClientFileName), &ClientRecord::name);
}

QStringList AuthorNames() {
    return DistinctNames(ReadOrNone(ReadAuthorFile, kAuthorFileName), &AuthorRecord::authorName);
}

void RefillNames(QComboBox* box, const QStringList& names) {
    const QString text = box->currentText();
    QSignalBlocker block(box);
    box->clear();
    box->addItems(names);
    const int at = box->findText(text);
    box->setCurrentIndex(at);
    if (box->isEditable()) box->setEditText(text);
}

LimitedMemo* MakeRecordMemo(QWidget* parent, const QString& name, const std::string& category) {
    auto* memo = new LimitedMemo(parent, name, 0, 0, 100, 60, GothicFont(13), 0, true);
    // A record's text has no line limit (the form runs it on to the next
    // page): what is below the box is reached with the scroll bar.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    InstallPhraseHook(memo, category);
    return memo;
}

std::string Stored(const QString& text, const char* caption) {
    SjisResult r = EncodeSjis(text);
    if (!r.ok())
        throw CoreError(std::string("「") + caption +
                        "」の次の文字は保存できません: " + r.unencodable.toStdString());
    return std::move(r.bytes);
}

bool MayDropChanges(QWidget* parent, bool modified, const QString& what) {
    return !modified ||
           msg::YesNo(parent, what + U("の変更は保存されていません。変更を捨ててよろしいですか？"));
}

} // namespace homeplan
