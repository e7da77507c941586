/*
 * Turns phrases into single lines of quoted comma text and back, and reads or extends the file
 * that holds them. On the way out FoldPhraseText takes the line breaks out of a text before it is
 * joined to its category, so one phrase is one line; on the way in the line is split and the
 * breaks are put back. The category list is built once, on first use, and serves both the lookup
 * by PhraseKind and the membership test.
 */
#include "core/masters/PhraseRecord.h"

#include "core/records/Assessment.h"

#include "core/masters/MasterLine.h"
#include "core/masters/MasterLineMerge.h"
#include "core/platform/SafeFile.h"
#include "core/text/CommaText.h"
#include "core/text/Sjis.h"
#include "core/text/TextHelpers.h"

#include <algorithm>

namespace homeplan {

const std::vector<std::string>& PhraseCategories() {
    // The order must match PhraseKind, whose value is used as the index: Needs has the value 3 and
    // picks the fourth name, 課題. A name put in or moved without its enumerator shifts all that
    // follow.
    static const std::vector<std::string> names{
        "\x88\xD3\x8C\xFC",                                 // 意向
        "\x90\x52\x8D\xB8\x89\xEF\x88\xD3\x8C\xA9",         // 審査会意見
        "\x89\x87\x8F\x95\x95\xFB\x90\x6A",                 // 援助方針
        "\x89\xDB\x91\xE8",                                 // 課題
        "\x92\xB7\x8A\xFA\x96\xDA\x95\x57",                 // 長期目標
        "\x92\x5A\x8A\xFA\x96\xDA\x95\x57",                 // 短期目標
        "\x83\x54\x81\x5B\x83\x72\x83\x58\x93\xE0\x97\x65", // サービス内容
        "\x83\x54\x81\x5B\x83\x72\x83\x58\x8E\xED\x95\xCA", // サービス種別
        "\x95\x70\x93\x78",                                 // 頻度
        "\x8F\x54\x92\x50\x88\xCA\x88\xC8\x8A\x4F",         // 週単位以外
        "\x8C\x9F\x93\xA2\x82\xB5\x82\xBD\x8D\x80\x96\xDA", // 検討した項目
        "\x8C\x9F\x93\xA2\x93\xE0\x97\x65",                 // 検討内容
        "\x8C\x8B\x98\x5F",                                 // 結論
        "\x8E\x63\x82\xB3\x82\xEA\x82\xBD\x89\xDB\x91\xE8", // 残された課題
        "\x8E\x78\x89\x87\x8C\x6F\x89\xDF",                 // 支援経過
    };
    // Then one for each item of the assessment, named by its caption.
    static const std::vector<std::string> all = [] {
        // The assessment categories go behind the fifteen fixed names so that the PhraseKind
        // indexes stay valid: item n lands at index 14 + n.
        std::vector<std::string> v = names;
        for (int n = 1; n <= kAssessmentItems; ++n)
            v.push_back(AssessmentPhraseCategory(n));
        return v;
    }();
    return all;
}

bool IsPhraseCategory(std::string_view category) {
    const auto& names = PhraseCategories();
    return std::find(names.begin(), names.end(), category) != names.end();
}

const std::string& PhraseCategory(PhraseKind kind) {
    // A value outside the list throws std::out_of_range. The reference stays valid because the
    // list is static.
    return PhraseCategories().at(static_cast<std::size_t>(kind));
}

std::string FoldPhraseText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Walks by character, not by byte: a second byte may equal "\" and must not be taken for one.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = CharLength(text, i);
        const char c = text[i];
        if (n == 2 && (text[i + 1] == '\r' || text[i + 1] == '\n')) {
            // A lead byte without its second byte: it may not take the break
            // (nor the "\" the break becomes) as its second byte.
            out += '?';
            // Only the lead byte is used up, so the next round sees the break: 0x83 CR LF becomes
            // "?\".
            n = 1;
        } else if (n == 2) {
            out.append(text.substr(i, 2));
        } else if (c == '\r') {
            out += '\\';
            // Moves onto the LF, which the step at the end of the loop then passes, so CR LF gives
            // one "\" while LF CR gives two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += '\\';
        } else if (c == '\\') {
            out += kFoldedBackslash;
        } else {
            out += c;
        }
        i += n == 2 ? 2 : 1;
    }
    return out;
}

std::string PhraseLine(const Phrase& phrase) {
    return JoinCommaText({phrase.category, FoldPhraseText(phrase.text)});
}

Phrase ParsePhraseLine(std::string_view line) {
    std::vector<std::string> v = SplitCommaTextPrefix(line, 2);
    Phrase p;
    if (!v.empty()) p.category = std::move(v[0]);
    if (v.size() > 1) p.text = UnescapeBreaks(v[1]);
    return p;
}

std::vector<Phrase> ReadPhraseFile(const std::string& path) {
    std::vector<Phrase> phrases;
    for (const std::string& line : ReadMasterFile(path)) {
        // A line of blanks counts as empty too; otherwise it would show up as a phrase without a
        // category.
        if (TrimBlanks(line).empty()) continue;
        phrases.push_back(ParsePhraseLine(line));
    }
    return phrases;
}

void AppendPhraseToFile(const std::string& path, const Phrase& phrase) {
    // The lock every writer of a master takes: another PC's write is either
    // read here whole or waits.
    const MasterFileLock lock(path);
    // The old lines are carried over as text and not as parsed phrases, so values after the
    // second, which ParsePhraseLine drops, survive the rewrite.
    std::vector<std::string> lines = ReadMasterFile(path);
    lines.push_back(PhraseLine(phrase));
    WriteFileAtomically(path, MasterFileText(lines));
}

} // namespace homeplan
