/*
 * Turns record versions into comma-separated lines and back, and reads and appends such lines in a
 * file. A line holds four head fields, the record's own fields, the time stamp and then any later
 * list items. JoinVersionLine writes this layout; SplitVersionLine reads it whole and
 * SplitVersionHead only its front, so the three must change together. A change to a record is a
 * further line that names the id it replaces. ScanRecordFile and LineAt read with the same
 * line-end rules, so a line number from one is good for the other.
 */
#include "core/records/RecordVersions.h"

#include "core/plan/PlanFile.h"
#include "core/platform/Platform.h"
#include "core/text/CommaText.h"
#include "core/text/EraDate.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>

namespace homeplan {

namespace {

constexpr std::size_t kHeadFields = 4;                // client, id, replaces, state
const char* const kDeletedState = "\x8D\xED\x8F\x9C"; // 削除

// Unlike std::isdigit, this takes any char value, including the negative ones that bytes of
// double-byte text can give, and does not depend on the locale.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string NowStamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    // The two platforms take the arguments in opposite order. Both calls fill a local tm, so
    // threads do not share a result.
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string NewVersionId() {
    // Seeded once per process; mixing in the process id helps two running programs to differ.
    static std::mt19937_64 random{std::random_device{}() ^
                                  static_cast<std::uint64_t>(platform::ProcessId())};
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    char buf[48];
    // The id is the time in microseconds in hex, a hyphen and four random hex digits: a random
    // part of 47 gives "-002f". The random part separates ids made in the same microsecond. The
    // text has no comma or line break, so it fits a field as it is.
    std::snprintf(buf, sizeof buf, "%llx-%04lx", static_cast<unsigned long long>(micros),
                  static_cast<unsigned long>(random() & 0xFFFF));
    return buf;
}

std::string CheckFieldValue(std::string_view caption, FieldKind kind, std::string_view value) {
    const std::string name = "「" + std::string(caption) + "」";
    switch (kind) {
    // Free text is accepted as it is, empty included.
    case FieldKind::Line:
    case FieldKind::Text:
        return {};
    case FieldKind::Required:
        // An empty value and one of ASCII spaces alone both give npos, so both count as missing.
        if (value.find_first_not_of(" ") == std::string_view::npos)
            return name + "を入力してください。";
        return {};
    case FieldKind::Date:
        if (value.empty()) return name + "を入力してください。";
        try {
            const CalDate d = ParseShortDate(value);
            // The date must come out the same when formatted again, so "2024/4/1" is refused and
            // stored dates keep the width that text comparison needs. The exception thrown here
            // only leads to the handler below, which gives the same message as a failed parse.
            if (value.size() != 10 || FormatShortDate(d) != value) throw CoreError("");
        } catch (const CoreError&) {
            return name + "は YYYY/MM/DD の日付で入力してください: " + std::string(value);
        }
        return {};
    case FieldKind::Time:
        if (value.empty()) return {};
        // The size test comes first and guards the indexes after it. "23:59" passes; "24:00" fails
        // because 24 is over 23, and "12:60" fails on its fourth digit. An empty time has already
        // passed above.
        if (value.size() != 5 || value[2] != ':' || !IsDigit(value[0]) || !IsDigit(value[1]) ||
            !IsDigit(value[3]) || !IsDigit(value[4]) ||
            (value[0] - '0') * 10 + value[1] - '0' > 23 || value[3] > '5')
            return name + "は hh:mm の時刻で入力してください: " + std::string(value);
        return {};
    case FieldKind::Number:
        // An empty number passes. Digits are tested before the length, so "12a45" is reported as
        // not a number and "12345" as too large.
        for (char c : value)
            if (!IsDigit(c)) return name + "は半角の数字で入力してください: " + std::string(value);
        if (value.size() > 4) return name + "が大きすぎます: " + std::string(value);
        return {};
    }
    return {};
}

namespace detail {

std::string JoinVersionLine(const RecordVersion& v, std::vector<std::string>& own,
                            std::vector<std::string> afterStamp) {
    std::vector<std::string> all;
    // Four head fields, the own fields, one stamp and the later items. A support entry with five
    // own fields makes 10 in all, with its date at index 5 and its category at index 7, where
    // VisitLines::Take expects them.
    all.reserve(own.size() + kHeadFields + 1 + afterStamp.size());
    all.push_back(v.client);
    all.push_back(v.id);
    all.push_back(v.replaces);
    all.push_back(v.deleted ? kDeletedState : "");
    // The strings are moved out of the caller's vector, which must not be read afterwards, even
    // when the check below throws.
    for (std::string& s : own)
        all.push_back(std::move(s));
    all.push_back(v.writtenAt);
    for (std::string& s : afterStamp)
        all.push_back(std::move(s));
    // These four fields are refused when they hold a line break. The own fields and the later
    // items are not tested here.
    for (const std::string& s : {v.client, v.id, v.replaces, v.writtenAt})
        if (s.find_first_of("\r\n") != std::string::npos)
            throw CoreError("利用者名や版の欄は1行で入力してください。", s);
    return JoinCommaText(all);
}

std::vector<std::string> SplitVersionLine(std::string_view line, std::size_t ownCount,
                                          RecordVersion& v, std::vector<std::string>* afterStamp) {
    std::vector<std::string> all = SplitCommaText(line);
    // This is a minimum: fields beyond the stamp are allowed and are taken as later items. A
    // support entry needs 4 + 5 + 1 = 10.
    if (all.size() < kHeadFields + ownCount + 1)
        throw CoreError("項目が " + std::to_string(all.size()) + " 個しかありません（" +
                        std::to_string(kHeadFields + ownCount + 1) + " 個必要です）。");
    v.client = std::move(all[0]);
    v.id = std::move(all[1]);
    v.replaces = std::move(all[2]);
    // The state is either empty or the deletion word. Anything else throws, so that an unknown
    // state is not taken for a live record.
    if (!all[3].empty() && all[3] != kDeletedState)
        throw CoreError("4 番目の項目（状態）が読めません。", all[3]);
    v.deleted = !all[3].empty();
    // The stamp is taken while indexes still count from the start of the line; the erase below
    // shifts them by four.
    v.writtenAt = std::move(all[kHeadFields + ownCount]);
    if (v.client.empty() || v.id.empty()) throw CoreError("利用者名か版の番号がありません。");
    // The later items have to be moved out before resize drops them. A caller that passes null
    // ignores them.
    if (afterStamp)
        afterStamp->assign(std::make_move_iterator(all.begin() + kHeadFields + ownCount + 1),
                           std::make_move_iterator(all.end()));
    all.erase(all.begin(), all.begin() + kHeadFields);
    // With five own fields and 12 in the line, eight are left after the erase; this cuts the stamp
    // and the two later items.
    all.resize(ownCount);
    return all;
}

std::size_t LaterItemCount(std::string_view field, std::string_view listCaption,
                           std::size_t inLine) {
    // Nine digits are more than a line can hold; a longer number is no count.
    const bool digits =
        !field.empty() && field.size() <= 9 && std::all_of(field.begin(), field.end(), IsDigit);
    // Testing the digits first matters because stoul would accept "-1" and turn it into a huge
    // number. The message counts from one, so with 12 items in the line it speaks of the 13th.
    if (!field.empty() && !digits)
        throw CoreError("「" + std::string(listCaption) + "」の " + std::to_string(inLine + 1) +
                            " 番目からの数が 0 以上の整数ではありません。",
                        std::string(field));
    // An empty field means no later items. At most nine digits get here, and 999999999 fits even a
    // 32-bit unsigned long.
    return field.empty() ? 0 : static_cast<std::size_t>(std::stoul(std::string(field)));
}

std::vector<std::string> SplitVersionHead(std::string_view line, std::size_t ownCount,
                                          std::size_t ownTotal, RecordVersion& v) {
    // A whole record has a comma before each field after the first.
    if (!HasCommas(line, kHeadFields + ownTotal)) throw CoreError("項目が足りません。");
    std::vector<std::string> all = SplitCommaTextPrefix(line, kHeadFields + ownCount);
    if (all.size() < kHeadFields + ownCount)
        throw CoreError("項目が " + std::to_string(all.size()) + " 個しかありません。");
    v.client = std::move(all[0]);
    v.id = std::move(all[1]);
    v.replaces = std::move(all[2]);
    if (!all[3].empty() && all[3] != kDeletedState)
        throw CoreError("4 番目の項目（状態）が読めません。", all[3]);
    v.deleted = !all[3].empty();
    if (v.client.empty() || v.id.empty()) throw CoreError("利用者名か版の番号がありません。");
    all.erase(all.begin(), all.begin() + kHeadFields);
    return all;
}

std::string VersionNoteOf(const RecordVersion& v, std::size_t sameId, long replacedIndex) {
    std::string note;
    // sameId counts the records with this id, itself included, so one is normal.
    if (sameId > 1) note += "同じ番号（" + v.id + "）の記録がほかにもあります。";
    // Tested first so that a record replacing itself gets this note alone, and not also the one
    // about a missing earlier record. A negative replacedIndex means none was found.
    if (!v.replaces.empty() && v.replaces == v.id)
        note += "自分自身を置き換える記録です。";
    else if (!v.replaces.empty() && replacedIndex < 0)
        note += "置き換える前の記録（" + v.replaces + "）がこの記録より前にありません。";
    return note;
}

std::string LinePrefixOf(std::string_view client) {
    // JoinCommaText of one value, plus the comma that follows it.
    return JoinCommaText({std::string(client), std::string()});
}

void ScanRecordFile(const std::string& path, std::string_view prefix,
                    const std::function<void(std::string_view, long)>& onLine,
                    std::vector<long>& bad, long& unfinished) {
    std::error_code ec;
    if (!std::filesystem::exists(platform::NativePath(path), ec) && !ec) return;
    // CR-only and LF-only line ends read as such.
    LineReader reader(path, LineReader::kDefaultChunk, kMaxRecordLine + 1, true);
    std::string_view line;
    while (reader.Next(line)) {
        // The prefix is tested before the faults, so bad and unfinished tell only of lines that
        // begin with it. An empty prefix lets all lines through.
        if (!line.starts_with(prefix)) continue;
        // Tested before the missing line end, so an overlong last line goes into bad and not into
        // unfinished.
        if (reader.overlong()) {
            bad.push_back(reader.lineNumber());
            continue;
        }
        if (reader.unterminated()) { // a save cut off: never read as whole
            unfinished = reader.lineNumber();
            continue;
        }
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        onLine(line, reader.lineNumber());
    }
}

std::string AppendLine(const std::string& path, std::string_view line) {
    return AppendRecordLine(path, line, true); // a last line ended by a CR alone is whole
}

std::string LineAt(const std::string& path, long number) {
    if (number < 1) throw CoreError("行番号は 1 以上で指定してください。");
    LineReader reader(path, LineReader::kDefaultChunk, kMaxRecordLine + 1, true);
    std::string_view line;
    while (reader.Next(line)) {
        // Lines are counted from the start of the file, since their lengths vary. Faults in the
        // lines before the wanted one do not matter here.
        if (reader.lineNumber() != number) continue;
        if (reader.overlong())
            throw CoreError(LineMessage(number, "行が長すぎるため、記録として読めません。"));
        if (reader.unterminated())
            throw CoreError(LineMessage(number, "保存が途中で切れた記録のため、読み込みません。"));
        // Returned as a string of its own, because the reader ends with this call.
        return std::string(line);
    }
    // After the loop the reader's line number is that of the last line read, which the message
    // gives as the length of the file.
    throw CoreError("ファイル「" + path + "」に " + std::to_string(number) + " 行目がありません（" +
                    std::to_string(reader.lineNumber()) + " 行です）。");
}

} // namespace detail

} // namespace homeplan
