/*
 * Turns import results into one-line texts for the user. Each function decodes by origin: values
 * are Shift_JIS, messages UTF-8, file names go through PathFromBytes. ChangeText and IssueText
 * both end with Quoted, which bounds their length.
 */
#include "gui/shell/ImportTexts.h"

#include "gui/widgets/Codec.h"

using namespace homeplan::exchange;

namespace {
QString Quoted(const std::string& value) {
    if (value.empty()) return {};
    // A long text is quoted by its start only: the message stays readable
    // whatever a file sends.
    constexpr qsizetype kQuoted = 200;
    // Cut to 800 bytes before decoding. At two bytes a character at most, that still gives 400
    // characters, so one split at the cut lies beyond the 200 kept.
    QString text =
        homeplan::FromSjis(value.size() > 4 * kQuoted ? value.substr(0, 4 * kQuoted) : value);
    // The second test catches values already cut above; the total names the bytes of the whole
    // value.
    if (text.size() > kQuoted || value.size() > 4 * kQuoted)
        text =
            text.left(kQuoted) + QString::fromUtf8("…（以下略、全 %1 バイト）").arg(value.size());
    return QString::fromUtf8("「") + text + QString::fromUtf8("」");
}
} // namespace

QString PlanTitle(const ImportedPlan& plan) {
    const QString name = plan.clientName.empty() ? QString::fromUtf8("（利用者氏名なし）")
                                                 : homeplan::FromSjis(plan.clientName);
    return name + QString::fromUtf8("（") + homeplan::FromSjis(plan.planDate) +
           QString::fromUtf8("）");
}

QString ChangeText(const Change& change) {
    QString where = QString::fromUtf8(change.sheet);
    if (change.row > 0) where += QStringLiteral(" %1").arg(change.row) + QString::fromUtf8("行目");
    return QStringLiteral("[%1] ").arg(where) + QString::fromUtf8(change.message) +
           Quoted(change.value);
}

QString IssueText(const Issue& issue) {
    // The file name as the file system gives it, the rest UTF-8.
    QString where = homeplan::PathFromBytes(issue.file);
    if (issue.line > 0) where += QString::fromUtf8(" %1 行目").arg(issue.line);
    if (!issue.column.empty())
        where +=
            QString::fromUtf8("（") + QString::fromUtf8(issue.column) + QString::fromUtf8("）");
    return where + QStringLiteral(": ") + QString::fromUtf8(issue.message) + Quoted(issue.value);
}

QString KeyText(const PlanKey& key) {
    // Filled in one pass, so a "%2" inside a key read from a file is not replaced.
    return QString::fromUtf8("保険者番号 %1 被保険者番号 %2 作成（変更）日 %3")
        .arg(QString::fromLatin1(key.insurer), QString::fromLatin1(key.insured),
             QString::fromLatin1(key.planDate));
}
