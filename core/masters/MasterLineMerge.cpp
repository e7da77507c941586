/*
 * Reads line files that several writers may change, replaces them only when nothing changed in
 * between, and merges a window's edits with a file that did change. Each snapshot pairs the lines
 * with a stamp; a write takes the lock, stamps the file again and goes ahead only when both stamps
 * agree. Otherwise the caller gets the current snapshot, whose lines can go into the merge as
 * `theirs`. The merge aligns the lines read with the current ones, works out what each side did to
 * each of them, and asks a callback only where the two sides disagree.
 */
#include "core/masters/MasterLineMerge.h"

#include "core/masters/MasterLine.h"
#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <unordered_map>

namespace homeplan {

namespace {
namespace fs = std::filesystem;

std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The file as it is, read without taking the lock.
MasterSnapshot Snapshot(const std::string& path) {
    MasterSnapshot s;
    std::error_code ec;
    const fs::path native = platform::NativePath(path);
    // A missing file gives the default stamp, whose `exists` is false, so it never equals the
    // stamp of an existing file without bytes. The status is that of a link itself, so a link to
    // nothing goes on to the read.
    if (fs::symlink_status(native, ec).type() == fs::file_type::not_found) return s;
    // The time is taken before the bytes: a write landing between the two leaves an older time
    // beside newer bytes, which at worst makes the file look changed at the next comparison.
    const auto before = fs::last_write_time(native, ec);
    const std::string bytes = ReadTextFile(path);
    s.stamp.exists = true;
    s.stamp.size = bytes.size();
    s.stamp.modified = ec ? 0 : static_cast<std::int64_t>(before.time_since_epoch().count());
    s.stamp.hash = Fnv1a(bytes);
    ForEachLine(bytes, [&](std::string_view line) { s.lines.emplace_back(line); });
    return s;
}

std::string LockPath(const std::string& path) {
    return path + ".lock";
}

} // namespace

MasterFileLock::MasterFileLock(const std::string& path) {
    fd_ = platform::OpenForAppend(LockPath(path));
    if (fd_ < 0 || !platform::LockExclusive(fd_)) {
        // The error text is fetched before the close, which could replace it. The close is needed
        // here because the destructor does not run for a constructor that throws.
        const std::string why = platform::LastErrorText();
        if (fd_ >= 0) platform::CloseFd(fd_);
        throw CoreError("ファイル「" + path + "」を書き込むための「" + LockPath(path) +
                        "」を使えません（" + why + "）。");
    }
}

MasterFileLock::~MasterFileLock() {
    // The constructor either throws or leaves a locked descriptor, so there is nothing to test
    // here.
    platform::Unlock(fd_);
    platform::CloseFd(fd_);
}

MasterSnapshot ReadMasterSnapshot(const std::string& path) {
    std::optional<MasterFileLock> lock;
    try {
        lock.emplace(path);
    } catch (const CoreError&) {
        // A folder the user may only read: reading needs no lock, as every
        // writer replaces the file as a whole.
    }
    return Snapshot(path);
}

bool WriteMasterIfUnchanged(const std::string& path, MasterSnapshot& read,
                            const std::vector<std::string>& lines, MasterSnapshot& now) {
    MasterFileLock lock(path);
    // Snapshot is called directly, not through ReadMasterSnapshot, because this function holds the
    // lock itself from the comparison to the return.
    MasterSnapshot current = Snapshot(path);
    if (!(current.stamp == read.stamp)) {
        now = std::move(current);
        return false;
    }
    WriteFileAtomically(path, MasterFileText(lines));
    // Stamped again while the lock is still held; after a release another writer could get in
    // first, and its lines would pass for the ones just written.
    read = Snapshot(path);
    return true;
}

namespace {

// For each line of `a`, the line of `b` it stays as (a longest common
// subsequence), or -1.
std::vector<long> MatchLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<long> match(a.size(), -1);
    std::size_t pre = 0;
    while (pre < a.size() && pre < b.size() && a[pre] == b[pre]) {
        match[pre] = static_cast<long>(pre);
        ++pre;
    }
    std::size_t suf = 0;
    // The suffix stops where the prefix ended, so no line is matched twice: for a = [x, x] and b =
    // [x] the prefix takes the only x of b and the suffix finds none left.
    while (suf < a.size() - pre && suf < b.size() - pre &&
           a[a.size() - 1 - suf] == b[b.size() - 1 - suf]) {
        match[a.size() - 1 - suf] = static_cast<long>(b.size() - 1 - suf);
        ++suf;
    }
    const std::size_t n = a.size() - pre - suf, m = b.size() - pre - suf;
    if (n == 0 || m == 0) return match;
    // Bounds the table: 2000 by 2000 changed lines need about 16 MB of 32-bit lengths.
    if (n * m <= 4'000'000) {
        // Lengths of common subsequences of the suffixes, then one walk.
        std::vector<std::uint32_t> len((n + 1) * (m + 1), 0);
        // Row n and column m stay 0, the length once one side has run out, so the table is filled
        // from the end backwards.
        auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& {
            return len[i * (m + 1) + j];
        };
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                at(i, j) = a[pre + i] == b[pre + j] ? at(i + 1, j + 1) + 1
                                                    : std::max(at(i + 1, j), at(i, j + 1));
        // Equal lines are matched at once; otherwise the walk skips the line whose loss keeps the
        // longer subsequence, on a tie the one of `a`.
        for (std::size_t i = 0, j = 0; i < n && j < m;) {
            if (a[pre + i] == b[pre + j]) {
                match[pre + i] = static_cast<long>(pre + j);
                ++i;
                ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    } else {
        // Very large changes: equal lines in order, first come first matched.
        std::unordered_map<std::string_view, std::vector<std::size_t>> where;
        // Filled from the last line to the first, so back() is the earliest place still unused.
        for (std::size_t j = m; j-- > 0;)
            where[b[pre + j]].push_back(pre + j);
        long last = static_cast<long>(pre) - 1;
        for (std::size_t i = 0; i < n; ++i) {
            auto it = where.find(a[pre + i]);
            if (it == where.end()) continue;
            auto& v = it->second;
            // Places at or before `last` would cross an earlier match, and `last` only grows, so
            // they can be dropped for good. The result is in order but may be shorter than the
            // longest: a = [3, 1, 2] against b = [1, 2, 3] matches only the 3.
            while (!v.empty() && static_cast<long>(v.back()) <= last)
                v.pop_back();
            if (v.empty()) continue;
            last = static_cast<long>(v.back());
            match[pre + i] = last;
            v.pop_back();
        }
    }
    return match;
}

} // namespace

std::vector<ListLine> MergeMasterLines(const std::vector<std::string>& base,
                                       const std::vector<ListLine>& mine,
                                       const std::vector<std::string>& theirs,
                                       const std::function<bool(const MergeConflict&)>& takeMine) {
    // With an empty `split` every line changed on both sides goes whole to `takeMine`, and the
    // empty field callback is never called.
    return MergeMasterLines(base, mine, theirs, takeMine, LineFields{}, {});
}

namespace {

// The line both sides edited, made of the fields each side changed.
std::string MergeFields(const MergeConflict& c, const LineFields& fields,
                        const std::function<bool(const FieldConflict&)>& takeMineField) {
    std::vector<std::string> b = fields.split(c.base), m = fields.split(c.mine),
                             t = fields.split(c.theirs);
    // The shorter lines are padded with empty fields, so a field missing at the end compares equal
    // to an empty one.
    const std::size_t n = std::max({b.size(), m.size(), t.size()});
    b.resize(n);
    m.resize(n);
    t.resize(n);
    std::vector<std::string> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        // With base "A,1", mine "A,2" and theirs "B,1", split at commas, field 0 takes B from
        // theirs and field 1 takes 2 from mine, without a question.
        if (m[i] == b[i] || m[i] == t[i])
            out[i] = t[i];
        else if (t[i] == b[i])
            out[i] = m[i];
        else
            out[i] = takeMineField({i, b[i], m[i], t[i], c.base}) ? m[i] : t[i];
    }
    return fields.join(out);
}

} // namespace

std::vector<ListLine>
MergeMasterLines(const std::vector<std::string>& base, const std::vector<ListLine>& mine,
                 const std::vector<std::string>& theirs,
                 const std::function<bool(const MergeConflict&)>& takeMine,
                 const LineFields& fields,
                 const std::function<bool(const FieldConflict&)>& takeMineField) {
    // What the other side did to each line read: kept it (match), or in
    // the stretch between two kept lines changed it into the line at the
    // same place of its new stretch (changedTo), or deleted it; `at` is the
    // place in `theirs` where a deleted line stood.
    const std::vector<long> match = MatchLines(base, theirs);
    std::vector<long> changedTo(base.size(), -1);
    std::vector<std::size_t> at(base.size(), 0);
    {
        // For base [A, B, C, D] and theirs [A, X, D], B and C lie between the kept A and D: B
        // pairs with X at 1, and C has no partner, so it counts as deleted with `at` = 2, just
        // before D.
        std::size_t i = 0, t = 0;
        while (i < base.size()) {
            if (match[i] >= 0) {
                t = static_cast<std::size_t>(match[i]) + 1;
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < base.size() && match[end] < 0)
                ++end;
            const std::size_t nextKept =
                end < base.size() ? static_cast<std::size_t>(match[end]) : theirs.size();
            for (std::size_t k = i; k < end; ++k) {
                const std::size_t into = t + (k - i);
                if (into < nextKept) changedTo[k] = static_cast<long>(into);
                at[k] = std::min(into, nextKept);
            }
            t = nextKept;
            i = end;
        }
    }

    // What this window did to each line read.
    std::vector<const std::string*> mineOf(base.size(), nullptr); // nullptr: deleted here
    // kAdded and kSaved are larger than any index, so this test leaves them out as well.
    for (const ListLine& l : mine)
        if (l.origin < base.size()) mineOf[l.origin] = &l.text;

    // One slot for each line of `theirs`, emptied for a deletion instead of erased, so that the
    // indices in `match` and `changedTo` stay valid to the end.
    std::vector<std::optional<std::string>> result(theirs.begin(), theirs.end());
    std::vector<std::vector<std::string>> before(theirs.size() + 1); // lines put back
    for (std::size_t i = 0; i < base.size(); ++i) {
        const std::string* m = mineOf[i];
        if (m && *m == base[i]) continue; // left alone here
        if (match[i] >= 0) {              // left alone there: this window's change holds
            const auto t = static_cast<std::size_t>(match[i]);
            if (m)
                result[t] = *m;
            else
                result[t].reset();
            continue;
        }
        // Both sides changed the line.
        MergeConflict c;
        c.base = base[i];
        c.mineDeleted = m == nullptr;
        if (m) c.mine = *m;
        c.theirsDeleted = changedTo[i] < 0;
        if (!c.theirsDeleted) c.theirs = theirs[static_cast<std::size_t>(changedTo[i])];
        if (c.mineDeleted && c.theirsDeleted) continue; // gone on both sides
        if (!c.mineDeleted && !c.theirsDeleted && c.mine == c.theirs) continue; // the same edit
        if (!c.mineDeleted && !c.theirsDeleted && fields.split) {
            result[static_cast<std::size_t>(changedTo[i])] = MergeFields(c, fields, takeMineField);
            continue;
        }
        // On a refusal nothing is to be done: `result` already holds the other side's version, or
        // no line at all if it was deleted there.
        if (!takeMine(c)) continue;
        if (!c.theirsDeleted) {
            const auto t = static_cast<std::size_t>(changedTo[i]);
            if (m)
                result[t] = *m;
            else
                result[t].reset();
        } else {
            // `m` is not null here, as a line deleted on both sides was passed over above.
            before[at[i]].push_back(*m);
        }
    }

    std::vector<ListLine> out;
    // Runs one past the last line, for lines put back at the end of the file. A line put back has
    // no counterpart in `theirs`, hence kAdded.
    for (std::size_t t = 0; t <= theirs.size(); ++t) {
        for (std::string& l : before[t])
            out.push_back({std::move(l), ListLine::kAdded});
        if (t < theirs.size() && result[t]) out.push_back({std::move(*result[t]), t});
    }
    for (const ListLine& l : mine)
        if (l.origin == ListLine::kAdded) out.push_back(l);
    return out;
}

} // namespace homeplan
