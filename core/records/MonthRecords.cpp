/*
 * Defines the fields, checks and order of the meeting notes and the support record, and picks the
 * entries a window shows. The field tables tie captions to members and kinds. For the support
 * record, ReadClientEntries reads one client's versions and ClientEntriesOf marks the replaced
 * ones and sorts the latest; EntryFilter then tests single entries. Dates and times are compared
 * as text throughout, which works only because they have a fixed width with leading zeros.
 */
#include "core/records/MonthRecords.h"

#include "core/masters/Prefs.h"
#include "core/text/CommaText.h"
#include "core/text/Sjis.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace homeplan {

namespace {

const char* const kCategoriesKey = "record.categories";

template <class R> RecordField<R> F(std::string caption, std::string R::*member, FieldKind kind) {
    return MemberField<R>(std::move(caption), member, kind);
}

// True when `text` holds `words` starting at a character (never at the second
// byte of a double-byte character).
bool HoldsText(std::string_view text, std::string_view words) {
    // Stepping by whole characters matters because the second byte of a code page 932 character
    // can equal an ASCII letter: ア is 83 41, and 41 is also "A". A search for "A" must not stop
    // there.
    for (std::size_t i = 0; i + words.size() <= text.size(); i += CharLength(text, i))
        if (text.compare(i, words.size(), words) == 0) return true;
    return false;
}

} // namespace

const std::vector<RecordField<MeetingRecord>>& MeetingRecord::Fields() {
    // The table is built on first use, which also builds Lists() in time for the call to front()
    // below, whatever the order in which source files are initialized.
    static const std::vector<RecordField<MeetingRecord>> fields = [] {
        using R = MeetingRecord;
        std::vector<RecordField<R>> f{
            F<R>("作成年月日", &R::madeOn, FieldKind::Date),
            F<R>("居宅サービス計画作成者（担当者）氏名", &R::author, FieldKind::Line),
            F<R>("開催日", &R::heldOn, FieldKind::Date),
            F<R>("開催場所", &R::place, FieldKind::Line),
            F<R>("開催時間（開始）", &R::startTime, FieldKind::Time),
            F<R>("開催時間（終了）", &R::endTime, FieldKind::Time),
            F<R>("開催回数", &R::count, FieldKind::Number),
        };
        // The attendee fields that stay in the line belong between the meeting count and the
        // topics, so they are added here and not at the end.
        for (RecordField<R>& a : InLineFields(Lists().front()))
            f.push_back(std::move(a));
        f.push_back(F<R>("検討した項目", &R::topics, FieldKind::Text));
        f.push_back(F<R>("検討内容", &R::discussion, FieldKind::Text));
        f.push_back(F<R>("結論", &R::conclusion, FieldKind::Text));
        f.push_back(F<R>("残された課題（次回の開催時期）", &R::remaining, FieldKind::Text));
        return f;
    }();
    return fields;
}

const std::vector<RecordList<MeetingRecord>>& MeetingRecord::Lists() {
    static const std::vector<RecordList<MeetingRecord>> lists{ListField<MeetingRecord, Attendee>(
        "会議出席者", &MeetingRecord::attendees,
        {{"所属（職種）", &Attendee::affiliation, FieldKind::Line},
         {"氏名", &Attendee::name, FieldKind::Line}},
        kAttendeesInLine)};
    return lists;
}

std::string MeetingRecord::Check() const {
    if (std::string why = CheckFields(*this); !why.empty()) return why;
    // CheckFields comes first so that the times have the form hh:mm when they are compared as
    // text. Equal times pass, and a missing time skips the test. A meeting from 23:00 to 00:30 is
    // refused, because no date goes with the times.
    if (!startTime.empty() && !endTime.empty() && endTime < startTime)
        return "「開催時間」の終わりが始まりより前です: " + startTime + "～" + endTime;
    return {};
}

const std::vector<RecordField<SupportEntry>>& SupportEntry::Fields() {
    static const std::vector<RecordField<SupportEntry>> fields = [] {
        using R = SupportEntry;
        return std::vector<RecordField<R>>{
            F<R>("居宅サービス計画作成者氏名", &R::author, FieldKind::Line),
            F<R>("年月日", &R::date, FieldKind::Date),
            F<R>("時刻", &R::time, FieldKind::Time),
            F<R>("項目", &R::category, FieldKind::Required),
            F<R>("内容", &R::content, FieldKind::Text),
        };
    }();
    return fields;
}

bool SupportEntry::Before(const SupportEntry& o) const {
    // An empty time is less than any other text, which puts entries without a time first in their
    // day. The line number settles ties by the order in the file.
    return std::tie(date, time, version.line) < std::tie(o.date, o.time, o.version.line);
}

const std::string& MonitoringCategory() {
    // Held as code page 932 bytes, because VisitLines::Take compares it byte for byte with the
    // stored category.
    static const std::string name = "\x96\x4B\x96\xE2\x81\x69\x83\x82\x83\x6A\x83\x5E\x83\x8A"
                                    "\x83\x93\x83\x4F\x81\x6A";
    return name;
}

std::vector<std::string> SupportCategories(const Prefs& prefs) {
    // The literal must stay split before FAX: joined up, F and A would be read as further hex
    // digits of the escape before them.
    std::vector<std::string> list{
        MonitoringCategory(),
        "\x96\x4B\x96\xE2", // 訪問
        "\x93\x64\x98\x62", // 電話
        "\x97\x88\x8F\x8A", // 来所
        "\x83\x81\x81\x5B\x83\x8B\x81\x45"
        "FAX", // メール・FAX
        "\x83\x54\x81\x5B\x83\x72\x83\x58\x92\x53\x93\x96\x8E\xD2\x89\xEF\x8B\x63", // サービス担当者会議
        "\x8F\xC6\x89\xEF",                                                         // 照会
        "\x98\x41\x97\x8D\x92\xB2\x90\xAE",                                         // 連絡調整
        "\x82\xBB\x82\xCC\x91\xBC",                                                 // その他
    };
    // Blank items and names already in the list are passed over, so a stored category that equals
    // a fixed one is offered once.
    for (std::string& c : SplitCommaText(prefs.Get(kCategoriesKey)))
        if (!c.empty() && std::find(list.begin(), list.end(), c) == list.end())
            list.push_back(std::move(c));
    return list;
}

bool AddSupportCategory(Prefs& prefs, const std::string& category) {
    std::vector<std::string> all = SupportCategories(prefs);
    // An empty name or one with a line break is refused with the same false as a name already in
    // the list.
    if (category.empty() || category.find_first_of("\r\n") != std::string::npos ||
        std::find(all.begin(), all.end(), category) != all.end())
        return false;
    // Read again from the preference instead of using the full list, so that the fixed categories
    // are not written among the user's own.
    std::vector<std::string> added = SplitCommaText(prefs.Get(kCategoriesKey));
    added.push_back(category);
    prefs.Set(kCategoriesKey, JoinCommaText(added));
    return true;
}

ClientEntries ReadClientEntries(const std::string& path, std::string_view client) {
    return ClientEntriesOf(ReadRecordFile<SupportEntry>(path, client));
}

ClientEntries ClientEntriesOf(RecordFileRead<SupportEntry>&& read) {
    ClientEntries out;
    out.versions = std::move(read.versions);
    out.badLines = std::move(read.badLines);
    out.unfinishedLine = read.unfinishedLine;
    // Computed from out.versions, because read.versions has been moved from. The flags run
    // parallel to the versions, one for each index.
    out.replaced = ReplacedByLater(out.versions);
    for (std::size_t i = 0; i < out.versions.size(); ++i)
        if (IsLatest(out.versions[i], out.replaced[i])) out.latest.push_back(i);
    // Only the indexes are sorted; versions stays in file order so that replaced still matches it.
    // Before ends with the line number, so entries of the same date and time keep a fixed order.
    std::sort(out.latest.begin(), out.latest.end(), [&](std::size_t a, std::size_t b) {
        return out.versions[a].Before(out.versions[b]);
    });
    return out;
}

bool EntryFilter::Keeps(const SupportEntry& e) const {
    // Both ends are included: from 2024/04/01 to 2024/04/30 keeps an entry of the 30th. An entry
    // must pass each condition that is set, while the words may be in either the content or the
    // category.
    if (!from.empty() && e.date < from) return false;
    if (!to.empty() && e.date > to) return false;
    if (!category.empty() && e.category != category) return false;
    if (!words.empty() && !HoldsText(e.content, words) && !HoldsText(e.category, words))
        return false;
    return true;
}

} // namespace homeplan
