#pragma once
// The month's records of a client, beside the plan: the notes of the care
// team meeting (第4表 サービス担当者会議の要点, "Kaigi.txt") and the entries
// of the support record (第5表 居宅介護支援経過, "Keika.txt"). Each version
// is one line of its file (core/records/RecordVersions.h). No Qt; texts are code page
// 932 bytes as stored, dates "yyyy/mm/dd", times "hh:mm".
#include "core/records/RecordVersions.h"

#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

class Prefs;

inline constexpr const char* kMeetingFileName = "Kaigi.txt";
inline constexpr const char* kSupportFileName = "Keika.txt";

// One attendee of a meeting; the client and the family attend like others.
struct Attendee {
    std::string affiliation; // 所属（職種）
    std::string name;        // 氏名
    bool operator==(const Attendee&) const = default;
};
// A meeting may have any number of attendees; the first 12 have the fixed
// fields of the line older builds read, the others follow the stamp
// (RecordList).
inline constexpr int kAttendeesInLine = 12;

// 第4表: one meeting.
struct MeetingRecord {
    RecordVersion version;           // version.client: 利用者名
    std::string madeOn;              // 作成年月日
    std::string author;              // 居宅サービス計画作成者（担当者）氏名
    std::string heldOn;              // 開催日
    std::string place;               // 開催場所
    std::string startTime;           // 開催時間, from
    std::string endTime;             // to
    std::string count;               // 開催回数
    std::vector<Attendee> attendees; // none at the end is blank (RecordList)
    std::string topics;              // 検討した項目
    std::string discussion;          // 検討内容
    std::string conclusion;          // 結論
    std::string remaining;           // 残された課題（次回の開催時期）

    static const std::vector<RecordField<MeetingRecord>>& Fields();
    static const std::vector<RecordList<MeetingRecord>>& Lists(); // the attendees
    // The UTF-8 message naming the first field that does not fit, or empty
    // (an end time before the start time is refused too).
    std::string Check() const;
    std::string Line() const { return VersionLine(*this); }
    static MeetingRecord Parse(std::string_view line) {
        return ParseVersionLine<MeetingRecord>(line);
    }
    bool operator==(const MeetingRecord&) const = default;
};

// 第5表: one entry of the support record.
struct SupportEntry {
    RecordVersion version; // version.client: 利用者名
    std::string author;    // 居宅サービス計画作成者氏名
    std::string date;      // 年月日
    std::string time;      // 時刻 (optional)
    std::string category;  // 項目
    std::string content;   // 内容

    static const std::vector<RecordField<SupportEntry>>& Fields();
    std::string Check() const { return CheckFields(*this); }
    std::string Line() const { return VersionLine(*this); }
    static SupportEntry Parse(std::string_view line) {
        return ParseVersionLine<SupportEntry>(line);
    }
    // Sorted by date, then time (an entry without a time first), then line.
    bool Before(const SupportEntry& other) const;
    bool operator==(const SupportEntry&) const = default;
};

// The category of the monthly monitoring visit: 訪問（モニタリング）.
const std::string& MonitoringCategory();
// The categories offered for an entry: the fixed list (訪問（モニタリング）,
// 訪問, 電話, 来所, メール・FAX, サービス担当者会議, 照会, 連絡調整,
// その他) followed by those the user added (Option.txt).
std::vector<std::string> SupportCategories(const Prefs& prefs);
// Adds a category the list does not hold yet; false when it does.
bool AddSupportCategory(Prefs& prefs, const std::string& category);

// The latest entries of a client from `Keika.txt`, sorted by date, and what
// the file held besides. Reads only the lines of that client.
struct ClientEntries {
    std::vector<SupportEntry> versions; // every version of the client, file order
    std::vector<std::size_t> latest;    // indexes into versions, sorted (SupportEntry::Before)
    std::vector<bool> replaced;         // per version: a later one replaces it (ReplacedByLater)
    std::vector<long> badLines;
    long unfinishedLine = 0;
};
ClientEntries ReadClientEntries(const std::string& path, std::string_view client);
// The same from the versions of the client as read.
ClientEntries ClientEntriesOf(RecordFileRead<SupportEntry>&& read);

// What a filter of the support record window keeps: dates from..to (either
// empty: open), one category (empty: all) and words (any case of letters the
// window folded already) in 内容 or 項目.
struct EntryFilter {
    std::string from, to, category, words;
    bool Keeps(const SupportEntry& e) const;
};

} // namespace homeplan
