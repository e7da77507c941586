#include "gui/records/RecordControls.h"

#include "core/masters/MasterRecords.h"
#include "core/platform/CoreError.h"
#include "gui/sheets/PhraseHook.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QSet>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>
#include <vector>

namespace homeplan {

namespace {
// Turns only CoreError into an empty list; another exception still reaches the caller.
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
    try {
        return DistinctNames(*ClientMaster(kClientFileName), &ClientRecord::name);
    } catch (const CoreError&) {
        return {};
    }
}

QStringList AuthorNames() {
    return DistinctNames(ReadOrNone(ReadAuthorFile, kAuthorFileName), &AuthorRecord::authorName);
}

namespace {
// Wide enough for its widest name, without shaping every name of a master of
// hundreds: a name is about as wide as the sum of its letters' advances
// (each letter measured once), so only the names whose sum may pass the
// widest shaped so far are shaped.
void SizeForWidestName(QComboBox* box, const QStringList& names) {
    if (names.isEmpty()) {
        // Nothing to measure: the box's own rule for an empty list.
        box->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        return;
    }
    const QFontMetrics fm = box->fontMetrics();
    QHash<QChar, int> advance;
    std::vector<std::pair<int, qsizetype>> bounds; // sum of advances, name
    bounds.reserve(static_cast<std::size_t>(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        int sum = 0;
        for (QChar c : names[i]) {
            auto it = advance.find(c);
            if (it == advance.end()) it = advance.insert(c, fm.horizontalAdvance(c));
            sum += *it;
        }
        bounds.emplace_back(sum, i);
    }
    std::sort(bounds.begin(), bounds.end(), [](const auto& a, const auto& b) { return a > b; });
    // A shaped name may reach a pixel or two past its advances (rounding,
    // overhangs). The longest few are shaped; the rest are taken at their
    // bound with that margin, which only a list of near-equal names reaches.
    constexpr int kMargin = 3;
    constexpr std::size_t kShaped = 8;
    int widest = 0;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        const auto& [bound, at] = bounds[i];
        if (bound + kMargin <= widest) break;
        if (i == kShaped) {
            widest = bound + kMargin;
            break;
        }
        widest = std::max(widest, fm.boundingRect(names[at]).width());
    }
    // The names have no icons: the policy keeps no room for one (it would
    // make the box taller), only the 4 pixels it adds beside an icon.
    box->setIconSize(QSize(0, 0));
    const int x = std::max(1, fm.horizontalAdvance(QLatin1Char('X')));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(std::max(1, (widest - 4 + x - 1) / x));
}
} // namespace

void RefillNames(QComboBox* box, const QStringList& names) {
    const QString text = box->currentText();
    QSignalBlocker block(box);
    box->clear();
    box->addItems(names);
    SizeForWidestName(box, names);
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
