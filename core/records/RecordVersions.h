#pragma once
// What the month's records (meeting notes, support entries) share: a line of
// quoted comma text per version of a record, appended under the file's lock
// and never changed afterwards. Editing or deleting a record appends a new
// version that names the one it replaces; the windows show the latest
// versions and, on request, the history. No Qt; texts are code page 932
// bytes as stored, messages UTF-8.
//
// Line layout: 利用者名, version id, id of the version replaced (or empty),
// state (empty, or 削除 for a deletion), the record's own fields in the order
// of its field table, the time the version was written. Multi-line texts are
// folded into one line as the phrase library folds them (FoldPhraseText).
#include "core/masters/PhraseRecord.h"
#include "core/platform/CoreError.h"
#include "core/text/TextHelpers.h"

#include <algorithm>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace homeplan {

// A record line longer than this is refused when written and reported as a
// bad line when read, so memory stays bounded whatever a file holds.
inline constexpr std::size_t kMaxRecordLine = 256 * 1024;

// The part every version carries.
struct RecordVersion {
    std::string client;    // 利用者名
    std::string id;        // of this version, unique in the file
    std::string replaces;  // id of the version this one replaces; empty for a new record
    bool deleted = false;  // the version records the deletion of the one it replaces
    std::string writtenAt; // "yyyy/mm/dd hh:mm:ss", when it was appended
    long line = 0;         // line of the file it was read from (0: not read from a file)
    bool operator==(const RecordVersion&) const = default;
};

// How a field is checked and stored.
enum class FieldKind {
    Line,     // one line of text
    Text,     // several lines, folded into the record line
    Date,     // "yyyy/mm/dd", required
    Time,     // "hh:mm" or empty
    Number,   // half-width digits or empty
    Required, // one line of text that may not be empty
};

// One field of a record: its caption (UTF-8) for messages and the member
// that holds it, reached for reading (`value`) and for writing (`get`).
template <class R> struct RecordField {
    std::string caption;
    std::function<std::string&(R&)> get;
    FieldKind kind;
    std::function<const std::string&(const R&)> value;
};

// The field of a member; `reach` reaches a member that is no direct one (an
// attendee's name) in a record and in a record that is not to change.
template <class R>
RecordField<R> MemberField(std::string caption, std::string R::*member, FieldKind kind) {
    return {std::move(caption), [member](R& r) -> std::string& { return r.*member; }, kind,
            [member](const R& r) -> const std::string& { return r.*member; }};
}
template <class R, class Reach>
RecordField<R> ReachedField(std::string caption, Reach reach, FieldKind kind) {
    return {std::move(caption), [reach](R& r) -> std::string& { return reach(r); }, kind,
            [reach](const R& r) -> const std::string& { return reach(r); }};
}

// A list a record holds (a meeting's attendees): items of a few parts each,
// any number of them. The first `inLine` items have fixed fields of their
// own at the list's place in the record's field table (InLineFields; empty
// when the list is shorter), so a list of that many or fewer writes the line
// a record of fixed fields wrote. The items after them follow the stamp,
// after the lists before this one: the number of those items, then their
// parts item by item (a multi-line part folded like a Text field). A line
// whose lists all fit in their fixed fields has nothing after the stamp, and
// a reader of the fields up to the stamp reads a longer list as its first
// `inLine` items. Blank items at the end of a list (every part empty) are no
// items: they are neither written nor read.
template <class R> struct RecordList {
    struct Part {
        std::string caption; // UTF-8: "氏名"
        FieldKind kind;      // Line or Text
    };
    std::string caption; // UTF-8: "会議出席者"
    std::vector<Part> parts;
    std::size_t inLine = 0;
    std::function<std::size_t(const R&)> size;
    std::function<void(R&, std::size_t)> resize;
    // Part `part` of item `item`, which the list holds.
    std::function<std::string&(R&, std::size_t item, std::size_t part)> get;
    std::function<const std::string&(const R&, std::size_t item, std::size_t part)> value;

    // "会議出席者 13 の氏名"
    std::string PartCaption(std::size_t item, std::size_t part) const {
        return caption + " " + std::to_string(item + 1) + " の" + parts.at(part).caption;
    }
    // The items up to the last one that is not blank.
    std::size_t Used(const R& r) const {
        std::size_t n = size(r);
        while (n > 0 && IsBlank(r, n - 1))
            --n;
        return n;
    }
    bool IsBlank(const R& r, std::size_t item) const {
        for (std::size_t p = 0; p < parts.size(); ++p)
            if (!value(r, item, p).empty()) return false;
        return true;
    }
};

// The list of the vector `member` whose items have the string members
// `parts` (caption, member, kind).
template <class Item> struct ListPart {
    std::string caption;
    std::string Item::*member;
    FieldKind kind;
};
template <class R, class Item>
RecordList<R> ListField(std::string caption, std::vector<Item> R::*member,
                        std::vector<ListPart<Item>> parts, std::size_t inLine) {
    RecordList<R> list;
    list.caption = std::move(caption);
    for (const ListPart<Item>& p : parts)
        list.parts.push_back({p.caption, p.kind});
    list.inLine = inLine;
    list.size = [member](const R& r) { return (r.*member).size(); };
    list.resize = [member](R& r, std::size_t n) { (r.*member).resize(n); };
    list.get = [member, parts](R& r, std::size_t i, std::size_t p) -> std::string& {
        return (r.*member).at(i).*(parts.at(p).member);
    };
    list.value = [member, parts](const R& r, std::size_t i, std::size_t p) -> const std::string& {
        return (r.*member).at(i).*(parts.at(p).member);
    };
    return list;
}

// The fixed fields of the first `inLine` items of a list, item by item, for
// the record's field table. Reading an item the list does not hold gives
// the empty text; writing one makes the list long enough to hold it.
template <class R> std::vector<RecordField<R>> InLineFields(const RecordList<R>& list) {
    std::vector<RecordField<R>> out;
    for (std::size_t i = 0; i < list.inLine; ++i)
        for (std::size_t p = 0; p < list.parts.size(); ++p)
            out.push_back({list.PartCaption(i, p),
                           [list, i, p](R& r) -> std::string& {
                               if (list.size(r) <= i) list.resize(r, i + 1);
                               return list.get(r, i, p);
                           },
                           list.parts[p].kind,
                           [list, i, p](const R& r) -> const std::string& {
                               static const std::string none;
                               return i < list.size(r) ? list.value(r, i, p) : none;
                           }});
    return out;
}

// The lists of a record: R::Lists() when it has them.
template <class R> const std::vector<RecordList<R>>& ListsOf() {
    if constexpr (requires { R::Lists(); }) {
        return R::Lists();
    } else {
        static const std::vector<RecordList<R>> none;
        return none;
    }
}

// "2026/04/01 09:30:00" of the present moment, local time.
std::string NowStamp();
// A new version id: time, process and a random part, so that programs
// appending to one file at once never make the same one.
std::string NewVersionId();

// The UTF-8 message naming the field whose value does not fit its kind, or
// empty.
std::string CheckFieldValue(std::string_view caption, FieldKind kind, std::string_view value);

namespace detail {
// The header fields and the stamp around the record's own fields, joined,
// and the fields of the lists' later items after the stamp.
std::string JoinVersionLine(const RecordVersion& v, std::vector<std::string>& own,
                            std::vector<std::string> afterStamp = {});
// Splits a line: fills the header, returns the record's own fields (exactly
// `ownCount`; the stamp must follow them) and, when `afterStamp` is given,
// the fields after the stamp into it. Throws CoreError naming what is
// missing.
std::vector<std::string> SplitVersionLine(std::string_view line, std::size_t ownCount,
                                          RecordVersion& v,
                                          std::vector<std::string>* afterStamp = nullptr);
// The number of later items of a list as stored after the stamp; an empty
// field is none. Throws CoreError naming the list.
std::size_t LaterItemCount(std::string_view field, std::string_view listCaption,
                           std::size_t inLine);
// The header and only the first `ownCount` of the record's own fields, for
// readers that need a few fields of every line: the line is taken apart no
// further; of the rest only the commas a record of `ownTotal` fields has are
// counted. Throws CoreError like SplitVersionLine.
std::vector<std::string> SplitVersionHead(std::string_view line, std::size_t ownCount,
                                          std::size_t ownTotal, RecordVersion& v);
// The line as JoinCommaText writes a first field `client` followed by a comma:
// the start every line of that client has.
std::string LinePrefixOf(std::string_view client);
// Reads the lines of a record file (a missing file gives none), calling
// `onLine(line, number)` for each whole line that starts with `prefix`
// (every line when it is empty); lines too long go to `bad`, an unfinished
// last line (a save that was cut off) to `unfinished`.
void ScanRecordFile(const std::string& path, std::string_view prefix,
                    const std::function<void(std::string_view, long)>& onLine,
                    std::vector<long>& bad, long& unfinished);
std::string AppendLine(const std::string& path, std::string_view line);
// The whole line `number` (from 1) of a file; CoreError when the file has no
// such line, or it is too long or a cut-off save.
std::string LineAt(const std::string& path, long number);
} // namespace detail

// The versions of a file as read: whole ones in file order, the lines that
// are no record of this kind, and the line of a cut-off save (0 for none).
template <class R> struct RecordFileRead {
    std::vector<R> versions;
    std::vector<long> badLines;
    long unfinishedLine = 0;
};

// The record as one line (no line break); refuses (CoreError naming the
// field) a line break in a one-line field and a line longer than
// kMaxRecordLine.
namespace detail {
// A value as a field of the line: a Text folded, a one-line value refused
// (CoreError naming `caption`) when it holds a line break.
inline std::string StoredValue(const std::string& caption, FieldKind kind,
                               const std::string& value) {
    if (kind == FieldKind::Text) return FoldPhraseText(value);
    if (value.find_first_of("\r\n") != std::string::npos)
        throw CoreError("「" + caption + "」は1行で入力してください。", value);
    return value;
}

// Calls `each(caption, kind, value)` for every value of a record: the
// fields of its table, then the later items of its lists.
template <class R, class Each> void ForEachValue(const R& r, Each each) {
    for (const RecordField<R>& f : R::Fields())
        each(f.caption, f.kind, f.value(r));
    for (const RecordList<R>& list : ListsOf<R>())
        for (std::size_t i = list.inLine; i < list.Used(r); ++i)
            for (std::size_t p = 0; p < list.parts.size(); ++p)
                each(list.PartCaption(i, p), list.parts[p].kind, list.value(r, i, p));
}

// The fields after the stamp: for each list up to the last one with items
// after its fixed ones, their number and their parts.
template <class R> std::vector<std::string> LaterItemFields(const R& r) {
    std::vector<std::string> out;
    const auto& lists = ListsOf<R>();
    std::size_t last = 0; // lists that write fields after the stamp
    for (std::size_t k = 0; k < lists.size(); ++k)
        if (lists[k].Used(r) > lists[k].inLine) last = k + 1;
    for (std::size_t k = 0; k < last; ++k) {
        const RecordList<R>& list = lists[k];
        const std::size_t used = list.Used(r);
        const std::size_t later = used > list.inLine ? used - list.inLine : 0;
        out.push_back(std::to_string(later));
        for (std::size_t i = list.inLine; i < used; ++i)
            for (std::size_t p = 0; p < list.parts.size(); ++p)
                out.push_back(
                    StoredValue(list.PartCaption(i, p), list.parts[p].kind, list.value(r, i, p)));
    }
    return out;
}

// The later items of the lists from the fields after the stamp (fields
// after the last list's items are left for later layouts); blank items at
// the end of each list dropped. Throws CoreError naming the list.
template <class R> void ReadLaterItems(const std::vector<std::string>& afterStamp, R& r) {
    std::size_t at = 0;
    for (const RecordList<R>& list : ListsOf<R>()) {
        if (at < afterStamp.size()) {
            const std::size_t later = LaterItemCount(afterStamp[at++], list.caption, list.inLine);
            const std::size_t have = (afterStamp.size() - at) / list.parts.size();
            if (have < later)
                throw CoreError("「" + list.caption + "」が " + std::to_string(list.inLine + have) +
                                " 番目までで切れています（" + std::to_string(list.inLine + later) +
                                " 番目まであるはずです）。");
            if (later > 0) list.resize(r, list.inLine + later);
            for (std::size_t i = list.inLine; i < list.inLine + later; ++i)
                for (std::size_t p = 0; p < list.parts.size(); ++p) {
                    const std::string& v = afterStamp[at++];
                    list.get(r, i, p) =
                        list.parts[p].kind == FieldKind::Text ? UnescapeBreaks(v) : v;
                }
        }
        list.resize(r, list.Used(r));
    }
}
} // namespace detail

template <class R> std::string VersionLine(const R& r) {
    std::vector<std::string> own;
    for (const RecordField<R>& f : R::Fields())
        own.push_back(detail::StoredValue(f.caption, f.kind, f.value(r)));
    std::string line = detail::JoinVersionLine(r.version, own, detail::LaterItemFields(r));
    if (line.size() > kMaxRecordLine) {
        // Name the longest field: that is the one to shorten.
        std::string caption;
        std::size_t longest = 0;
        detail::ForEachValue(r, [&](const std::string& c, FieldKind, const std::string& v) {
            if (caption.empty() || v.size() > longest) caption = c, longest = v.size();
        });
        throw CoreError("「" + caption + "」が長すぎるため保存できません（1件 " +
                        std::to_string(kMaxRecordLine / 1024) + " KB まで）。");
    }
    return line;
}

// Takes a line apart; throws CoreError when it is no whole record of this
// kind.
template <class R> R ParseVersionLine(std::string_view line) {
    R r;
    const auto& fields = R::Fields();
    std::vector<std::string> afterStamp;
    std::vector<std::string> own =
        detail::SplitVersionLine(line, fields.size(), r.version, &afterStamp);
    for (const RecordList<R>& list : ListsOf<R>())
        list.resize(r, list.inLine); // the fixed fields of its first items, made at once
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i].get(r) =
            fields[i].kind == FieldKind::Text ? UnescapeBreaks(own[i]) : std::move(own[i]);
    detail::ReadLaterItems(afterStamp, r);
    return r;
}

// The first field whose value does not fit, as a UTF-8 message; empty when
// every field fits.
template <class R> std::string CheckFields(const R& r) {
    if (r.version.client.empty()) return "「利用者名」を入力してください。";
    std::string why;
    detail::ForEachValue(r, [&](const std::string& caption, FieldKind kind, const std::string& v) {
        if (why.empty()) why = CheckFieldValue(caption, kind, v);
    });
    return why;
}

// Reads the versions of one client (every client when `client` is empty).
// Only lines that start with the client's name are taken apart. A missing
// file gives none; a file that is not a regular file or cannot be read
// throws CoreError naming it.
template <class R>
RecordFileRead<R> ReadRecordFile(const std::string& path, std::string_view client = {}) {
    RecordFileRead<R> out;
    const std::string prefix = client.empty() ? std::string() : detail::LinePrefixOf(client);
    detail::ScanRecordFile(
        path, prefix,
        [&](std::string_view line, long number) {
            try {
                R r = ParseVersionLine<R>(line);
                r.version.line = number;
                if (!client.empty() && r.version.client != client) return;
                out.versions.push_back(std::move(r));
            } catch (const CoreError&) {
                out.badLines.push_back(number);
            }
        },
        out.badLines, out.unfinishedLine);
    return out;
}

// The version on line `number` of a file (from 1); CoreError naming the
// line when it is missing or no whole record of this kind.
template <class R> R ReadVersionAtLine(const std::string& path, long number) {
    const std::string line = detail::LineAt(path, number);
    try {
        R r = ParseVersionLine<R>(line);
        r.version.line = number;
        return r;
    } catch (const CoreError& e) {
        throw CoreError(std::to_string(number) + " 行目: " + e.what(), e.value);
    }
}

// Appends a version: gives it an id and the time when it has none, checks
// it (CoreError with the message of the record's own Check: the fields, and
// what the record asks of them together) and appends its line under
// the file's lock (AppendRecordLine). Returns the notice about a cut-off save
// that was moved aside, or empty.
template <class R> std::string AppendVersion(const std::string& path, R& r) {
    if (std::string why = r.Check(); !why.empty()) throw CoreError(why);
    if (r.version.id.empty()) r.version.id = NewVersionId();
    if (r.version.writtenAt.empty()) r.version.writtenAt = NowStamp();
    return detail::AppendLine(path, VersionLine(r));
}

// Appends the version that records the deletion of `r` (which was read
// from the file): its values, marked deleted, replacing it.
template <class R> std::string AppendDeletion(const std::string& path, const R& r) {
    R gone = r;
    gone.version.replaces = r.version.id;
    gone.version.id.clear();
    gone.version.writtenAt.clear();
    gone.version.deleted = true;
    return AppendVersion(path, gone);
}

namespace detail {
// For each version (in file order), the index of the version it replaces,
// or -1: the last version before it in the file whose id it names, of its
// own client when there is one. Only an earlier version can be replaced, so
// no chain of versions can run in a circle, a version that names itself
// replaces nothing, and of two versions sharing an id only the one edited is
// replaced.
template <class R>
std::vector<long> ReplacedVersions(const std::vector<R>& versions,
                                   std::vector<std::size_t>* sameId = nullptr) {
    std::vector<long> out(versions.size(), -1);
    // The last version of each id so far, and for each version the one
    // before it with the same id (-1: none).
    std::unordered_map<std::string_view, long> lastOfId;
    lastOfId.reserve(versions.size());
    std::vector<long> earlierOfId(versions.size(), -1);
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const RecordVersion& v = versions[i].version;
        if (!v.replaces.empty()) {
            const auto it = lastOfId.find(v.replaces);
            if (it != lastOfId.end()) {
                long pick = -1;
                for (long j = it->second; j >= 0 && pick < 0;
                     j = earlierOfId[static_cast<std::size_t>(j)])
                    if (versions[static_cast<std::size_t>(j)].version.client == v.client) pick = j;
                out[i] = pick >= 0 ? pick : it->second;
            }
        }
        auto [it, added] = lastOfId.try_emplace(v.id, static_cast<long>(i));
        if (!added) earlierOfId[i] = std::exchange(it->second, static_cast<long>(i));
    }
    // With `sameId`: how many versions carry each version's id.
    if (sameId) {
        sameId->assign(versions.size(), 0);
        for (const auto& [id, last] : lastOfId) {
            std::size_t n = 0;
            for (long j = last; j >= 0; j = earlierOfId[static_cast<std::size_t>(j)])
                ++n;
            for (long j = last; j >= 0; j = earlierOfId[static_cast<std::size_t>(j)])
                (*sameId)[static_cast<std::size_t>(j)] = n;
        }
    }
    return out;
}
} // namespace detail

// The latest versions: those no later version replaces (ReplacedVersions),
// deletions left out, in file order. Whatever the ids in the file, every
// record keeps a latest version.
// For each version (in file order), whether a later version replaces it
// (ReplacedVersions): what a history list marks 変更前.
template <class R> std::vector<bool> ReplacedByLater(const std::vector<R>& versions) {
    std::vector<bool> gone(versions.size(), false);
    for (long j : detail::ReplacedVersions(versions))
        if (j >= 0) gone[static_cast<std::size_t>(j)] = true;
    return gone;
}

// Whether a version is a latest one, given whether a later one replaces it.
template <class R> bool IsLatest(const R& r, bool replacedByLater) {
    return !r.version.deleted && !replacedByLater;
}

template <class R> std::vector<const R*> LatestVersions(const std::vector<R>& versions) {
    const std::vector<bool> gone = ReplacedByLater(versions);
    std::vector<const R*> out;
    for (std::size_t i = 0; i < versions.size(); ++i)
        if (IsLatest(versions[i], gone[i])) out.push_back(&versions[i]);
    return out;
}

namespace detail {
// The note of VersionNote for a version `v` that `sameId` versions of the
// file carry the id of (itself included) and that replaces the version at
// `replacedIndex` (ReplacedVersions; -1: none).
std::string VersionNoteOf(const RecordVersion& v, std::size_t sameId, long replacedIndex);
} // namespace detail

// What is inconsistent about a version in the file (UTF-8, for a note beside
// the record), or empty: an id another version carries too, a version that
// names itself as replaced, or names a version that is not before it.
template <class R> std::string VersionNote(const std::vector<R>& versions, const R& r) {
    const std::vector<long> replaced = detail::ReplacedVersions(versions);
    std::size_t sameId = 0;
    long index = -1;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        sameId += versions[i].version.id == r.version.id;
        if (&versions[i] == &r) index = static_cast<long>(i);
    }
    // A version that is not one of `versions` is not noted for what it
    // replaces.
    return detail::VersionNoteOf(r.version, sameId,
                                 index >= 0 ? replaced[static_cast<std::size_t>(index)] : 0);
}

// VersionNote of every version (in file order), in one pass over the file's
// versions: what a list of all of them asks.
template <class R> std::vector<std::string> VersionNotes(const std::vector<R>& versions) {
    std::vector<std::size_t> sameId;
    const std::vector<long> replaced = detail::ReplacedVersions(versions, &sameId);
    std::vector<std::string> notes;
    notes.reserve(versions.size());
    for (std::size_t i = 0; i < versions.size(); ++i)
        notes.push_back(detail::VersionNoteOf(versions[i].version, sameId[i], replaced[i]));
    return notes;
}

// The versions of the record whose version `id` is given (the last one
// carrying that id), oldest first: the chain of versions it replaced, it,
// and the versions that replaced it (an edit made on two computers at once
// gives two later versions; both are listed, in file order).
template <class R>
std::vector<const R*> VersionHistory(const std::vector<R>& versions, std::string_view id) {
    const std::vector<long> replaced = detail::ReplacedVersions(versions);
    long at = -1;
    for (std::size_t i = 0; i < versions.size(); ++i)
        if (versions[i].version.id == id) at = static_cast<long>(i);
    std::vector<const R*> chain;
    if (at < 0) return chain;
    std::vector<bool> in(versions.size(), false);
    for (long j = at; j >= 0; j = replaced[static_cast<std::size_t>(j)]) {
        chain.insert(chain.begin(), &versions[static_cast<std::size_t>(j)]);
        in[static_cast<std::size_t>(j)] = true;
    }
    // Versions that replace one in the chain, in file order (they come after it).
    for (std::size_t i = static_cast<std::size_t>(at) + 1; i < versions.size(); ++i) {
        const long j = replaced[i];
        if (j >= 0 && in[static_cast<std::size_t>(j)]) {
            chain.push_back(&versions[i]);
            in[i] = true;
        }
    }
    return chain;
}

} // namespace homeplan
