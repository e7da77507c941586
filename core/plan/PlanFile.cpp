#include "core/plan/PlanFile.h"

#include "core/masters/WorkFolder.h"
#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"
#include "core/platform/SystemError.h"
#include "core/text/CommaText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <unordered_map>

namespace homeplan {

namespace {

std::string CannotRead(const std::string& path) {
    return "ファイル「" + path + "」を読めません（" + SystemErrorText(errno) + "）。";
}

bool SeekStream(std::FILE* f, std::uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(f, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// Fields 0 and 6 of a line are the listed name and date.
bool SameNameAndDate(std::string_view line, const PlanListEntry& entry) {
    std::vector<std::string> f = SplitCommaTextPrefix(line, PlanField::PlanDate + 1);
    return f.size() > static_cast<std::size_t>(PlanField::PlanDate) &&
           f[PlanField::ClientName] == entry.name && f[PlanField::PlanDate] == entry.date;
}

PlanRecord ParseAtLine(std::string_view line, long lineNumber) {
    try {
        return ParseRecordLine(line);
    } catch (const CoreError& e) {
        throw CoreError(LineMessage(lineNumber, e.what()), e.value);
    }
}

} // namespace

std::string LineMessage(long line, const std::string& what) {
    return std::to_string(line) + " 行目: " + what;
}

// ---- LineReader -------------------------------------------------------

LineReader::LineReader(const std::string& path, std::size_t chunk, std::size_t maxLine, bool loneCr)
    : path_(path), f_(OpenForReading(path)), owned_(true),
      maxLine_(std::max<std::size_t>(maxLine, 1)),
      bufSize_(std::clamp<std::size_t>(chunk, 1, maxLine_)),
      buf_(std::make_unique_for_overwrite<char[]>(bufSize_)), loneCr_(loneCr),
      limit_(CommittedLength(path)) {
    // The reader's buffer is the only one: chunks go straight into it.
    std::setvbuf(f_, nullptr, _IONBF, 0);
}

LineReader::LineReader(std::FILE* stream, std::size_t chunk, std::size_t maxLine, bool loneCr)
    : f_(stream), owned_(false), maxLine_(std::max<std::size_t>(maxLine, 1)),
      bufSize_(std::clamp<std::size_t>(chunk, 1, maxLine_)),
      buf_(std::make_unique_for_overwrite<char[]>(bufSize_)), loneCr_(loneCr) {}

LineReader::~LineReader() {
    if (owned_ && f_) std::fclose(f_);
}

bool LineReader::Fill() {
    if (begin_ > 0) { // keep the unfinished line, at the front
        std::memmove(buf_.get(), buf_.get() + begin_, end_ - begin_);
        bufOffset_ += begin_;
        end_ -= begin_;
        scanned_ -= begin_;
        begin_ = 0;
    }
    if (end_ == bufSize_ && bufSize_ < maxLine_) { // a line longer than the buffer
        const std::size_t size = std::min(bufSize_ * 2, maxLine_);
        std::unique_ptr<char[]> grown = std::make_unique_for_overwrite<char[]>(size);
        std::memcpy(grown.get(), buf_.get(), end_);
        buf_ = std::move(grown);
        bufSize_ = size;
    }
    std::size_t want = bufSize_ - end_;
    if (limit_) { // never past the whole bytes
        const std::uint64_t at = bufOffset_ + end_;
        want = at >= *limit_
                   ? 0
                   : static_cast<std::size_t>(std::min<std::uint64_t>(want, *limit_ - at));
    }
    std::size_t got = 0;
    if (positioned_) {
        const std::int64_t n =
            want ? platform::ReadSomeAt(f_, bufOffset_ + end_, buf_.get() + end_, want) : 0;
        if (n < 0) throw CoreError(CannotRead(path_));
        got = static_cast<std::size_t>(n);
        if (got == 0) eof_ = true;
    } else {
        got = want ? std::fread(buf_.get() + end_, 1, want, f_) : 0;
        if (got == 0) {
            if (want && std::ferror(f_)) throw CoreError(CannotRead(path_));
            eof_ = true;
        }
    }
    end_ += got;
    return got > 0;
}

bool LineReader::Next(std::string_view& line) {
    overlong_ = unterminated_ = false;
    for (;;) {
        char* base = buf_.get();
        if (skipping_) { // the rest of an overlong line, up to its LF
            auto* nl = static_cast<char*>(std::memchr(base + begin_, '\n', end_ - begin_));
            if (loneCr_)
                if (auto* cr = static_cast<char*>(std::memchr(
                        base + begin_, '\r',
                        static_cast<std::size_t>((nl ? nl : base + end_) - (base + begin_)))))
                    nl = cr;
            if (loneCr_ && nl && *nl == '\r') dropLf_ = true; // the LF of a CR LF
            begin_ = scanned_ = nl ? static_cast<std::size_t>(nl - base) + 1 : end_;
            if (nl || eof_) skipping_ = false;
            if (skipping_) Fill();
            continue;
        }
        if (dropLf_) { // an LF right after the CR that ended the last line
            if (begin_ == end_ && !eof_) {
                Fill();
                continue;
            }
            dropLf_ = false;
            if (begin_ < end_ && base[begin_] == '\n') {
                ++begin_;
                scanned_ = std::max(scanned_, begin_);
            }
        }
        if (scanned_ < end_ && loneCr_) {
            // A CR ends a line too: CR LF, LF or CR alone.
            const char* from = base + scanned_;
            auto* nl = static_cast<const char*>(std::memchr(from, '\n', end_ - scanned_));
            auto* cr = static_cast<const char*>(
                std::memchr(from, '\r', static_cast<std::size_t>((nl ? nl : base + end_) - from)));
            const char* brk = cr ? cr : nl;
            if (brk) {
                const std::size_t stop = static_cast<std::size_t>(brk - base);
                std::size_t next = stop + 1;
                if (*brk == '\r') {
                    if (stop + 1 < end_)
                        next += base[stop + 1] == '\n' ? 1 : 0;
                    else if (!eof_)
                        dropLf_ = true; // an LF that comes next belongs to this CR
                }
                line = std::string_view(base + begin_, stop - begin_);
                ++lineNumber_;
                lineOffset_ = bufOffset_ + begin_;
                begin_ = scanned_ = next;
                return true;
            }
            scanned_ = end_;
        }
        if (scanned_ < end_) {
            auto* nl = static_cast<char*>(std::memchr(base + scanned_, '\n', end_ - scanned_));
            if (nl) {
                std::size_t stop = static_cast<std::size_t>(nl - base);
                std::size_t len = stop - begin_;
                if (len > 0 && base[stop - 1] == '\r') --len;
                line = std::string_view(base + begin_, len);
                ++lineNumber_;
                lineOffset_ = bufOffset_ + begin_;
                begin_ = scanned_ = stop + 1;
                return true;
            }
            scanned_ = end_;
        }
        if (end_ - begin_ >= maxLine_) { // no line break in maxLine bytes
            line = std::string_view(base + begin_, maxLine_);
            overlong_ = true;
            ++lineNumber_;
            lineOffset_ = bufOffset_ + begin_;
            begin_ = scanned_ = end_;
            skipping_ = true;
            return true;
        }
        if (eof_) {
            if (begin_ == end_) return false;
            std::size_t len = end_ - begin_; // the last line, without a line break
            if (base[end_ - 1] == '\r') --len;
            line = std::string_view(base + begin_, len);
            ++lineNumber_;
            lineOffset_ = bufOffset_ + begin_;
            begin_ = scanned_ = end_;
            unterminated_ = true;
            return true;
        }
        Fill();
    }
}

bool LineReader::SeekTo(std::uint64_t offset, long lineNumber) {
    if (!SeekStream(f_, offset)) return false;
    std::clearerr(f_);
    eof_ = overlong_ = unterminated_ = skipping_ = dropLf_ = positioned_ = false;
    begin_ = end_ = scanned_ = 0;
    bufOffset_ = offset;
    lineNumber_ = lineNumber - 1;
    return true;
}

bool LineReader::LineAt(std::uint64_t offset, long lineNumber, std::string_view& line) {
    eof_ = overlong_ = unterminated_ = skipping_ = dropLf_ = false;
    positioned_ = true;
    begin_ = end_ = scanned_ = 0;
    bufOffset_ = offset;
    lineNumber_ = lineNumber - 1;
    return Next(line);
}

std::uint64_t CountLines(const std::string& path) {
    std::FILE* f = OpenForReading(path);
    std::setvbuf(f, nullptr, _IONBF, 0);
    std::vector<char> buf(LineReader::kDefaultChunk);
    std::uint64_t lines = 0;
    char last = '\n';
    for (;;) {
        std::size_t got = std::fread(buf.data(), 1, buf.size(), f);
        if (got == 0) break;
        const char* p = buf.data();
        const char* end = p + got;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr) {
            ++lines;
            ++p;
        }
        last = buf[got - 1];
    }
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) throw CoreError(CannotRead(path));
    return lines + (last != '\n' ? 1 : 0);
}

// ---- listing ------------------------------------------------------------

std::string PlanListEntry::text() const {
    std::string t = name + " / " + date + " / " + level;
    if (unfinished) // （保存が途中で切れた記録）
        t += "\x81\x69\x95\xDB\x91\xB6\x82\xAA\x93\x72\x92\x86\x82\xC5\x90\xD8\x82\xEA"
             "\x82\xBD\x8B\x4C\x98\x5E\x81\x6A";
    return t;
}

ListedLine ListPlanLine(std::string_view line, const LineReader& reader, PlanListEntry& entry) {
    constexpr std::size_t kNeeded = PlanField::CareLevel + 1;
    // Only the name, the date and the level are made into strings; the
    // other values up to the level are stepped over.
    constexpr std::uint64_t kKeep = (std::uint64_t{1} << PlanField::ClientName) |
                                    (std::uint64_t{1} << PlanField::PlanDate) |
                                    (std::uint64_t{1} << PlanField::CareLevel);
    thread_local std::vector<std::string> f;
    const std::size_t found = SplitCommaTextSelected(line, kNeeded, kKeep, f);
    if (found == 0 && !reader.overlong()) return ListedLine::Empty; // blanks only
    // A plan's line has hundreds of fields (421 in the old layout, which
    // is listed so that loading it can say how to convert it); a master
    // file's line has a few dozen at most. A comma inside quotes counts
    // too, which only errs towards listing. A save cut off may have
    // stopped anywhere after the level.
    if (found < kNeeded || reader.overlong() ||
        (!reader.unterminated() && !HasCommas(line, kOldLayoutFields - 1)))
        return ListedLine::Bad;
    entry = PlanListEntry{std::move(f[PlanField::ClientName]),
                          std::move(f[PlanField::PlanDate]),
                          std::move(f[PlanField::CareLevel]),
                          reader.lineNumber(),
                          reader.lineOffset(),
                          reader.unterminated()};
    return ListedLine::Entry;
}

void ScanPlanFile(const std::string& path, const std::function<void(PlanListEntry&&)>& onEntry,
                  const std::function<void(long)>& onBadLine) {
    // Reads of 128 KiB: each is scanned while it is still in the cache.
    LineReader reader(path, 128 * 1024);
    std::string_view line;
    PlanListEntry entry;
    while (reader.Next(line)) {
        const ListedLine kind = ListPlanLine(line, reader, entry);
        if (kind == ListedLine::Bad) onBadLine(reader.lineNumber());
        if (kind == ListedLine::Entry) onEntry(std::move(entry));
    }
}

void RefuseIfNoPlan(const std::string& path, const PlanListing& listing) {
    const bool anyWhole = std::any_of(listing.entries.begin(), listing.entries.end(),
                                      [](const PlanListEntry& e) { return !e.unfinished; });
    if (!anyWhole && !listing.badLines.empty()) throw CoreError(NotAPlanFileMessage(path));
}

PlanListing ListPlanFile(const std::string& path) {
    PlanListing out;
    ScanPlanFile(
        path, [&](PlanListEntry&& e) { out.entries.push_back(std::move(e)); },
        [&](long line) { out.badLines.push_back(line); });
    RefuseIfNoPlan(path, out);
    return out;
}

std::string NotAPlanFileMessage(const std::string& path) {
    return "「" + path + "」は計画データのファイルではありません（計画の形の行がありません）。";
}

// ---- loading ------------------------------------------------------------

std::optional<FoundRecord> LocatePlanRecord(const std::string& path, const PlanListEntry& entry) {
    {
        // The listed line, if it still starts where it did and still holds
        // the listed name and date.
        LineReader reader(path, 64 * 1024);
        std::string_view line;
        bool atLineStart = entry.offset == 0;
        if (!atLineStart && reader.SeekTo(entry.offset - 1, entry.line - 1))
            atLineStart = reader.Next(line) && line.empty(); // the byte before is the LF
        else if (atLineStart)
            reader.SeekTo(0, entry.line);
        if (atLineStart && reader.Next(line) && reader.lineOffset() == entry.offset &&
            !reader.overlong() && SameNameAndDate(line, entry))
            return FoundRecord{ParseAtLine(line, entry.line), entry.line, reader.unterminated()};
    }
    // Otherwise the first record with that name and date.
    LineReader reader(path);
    std::string_view line;
    while (reader.Next(line)) {
        if (!reader.overlong() && SameNameAndDate(line, entry))
            return FoundRecord{ParseAtLine(line, reader.lineNumber()), reader.lineNumber(),
                               reader.unterminated()};
    }
    return std::nullopt;
}

PlanRecord ReadRecordAtLine(const std::string& path, long lineNumber) {
    LineReader reader(path);
    if (lineNumber < 1) throw CoreError("行番号は 1 以上で指定してください。");
    std::string_view line;
    while (reader.Next(line)) {
        if (reader.lineNumber() != lineNumber) continue;
        if (reader.overlong())
            throw CoreError(
                LineMessage(lineNumber, "行が長すぎるため、計画データとして読めません。"));
        if (reader.unterminated())
            throw CoreError(
                LineMessage(lineNumber, "保存が途中で切れた記録のため、読み込みません。"));
        return ParseAtLine(line, lineNumber);
    }
    throw CoreError("ファイル「" + path + "」に " + std::to_string(lineNumber) +
                    " 行目がありません（" + std::to_string(reader.lineNumber()) + " 行です）。");
}

// ---- saving -------------------------------------------------------------

std::string UnfinishedFileFor(const std::string& path) {
    return path + ".unfinished";
}

namespace {

// Where the last line of the locked file starts when it has no line break
// (a cut-off save); `length` when the file ends with a line break or is empty.
// -1 on a read error.
std::int64_t StartOfUnfinishedTail(int fd, std::int64_t length, bool loneCr = false) {
    namespace os = platform;
    std::vector<char> buf(64 * 1024);
    std::int64_t end = length;
    while (end > 0) {
        const std::int64_t from =
            std::max<std::int64_t>(0, end - static_cast<std::int64_t>(buf.size()));
        const std::size_t n = static_cast<std::size_t>(end - from);
        if (!os::ReadAt(fd, from, buf.data(), n)) return -1;
        auto ends = [&](char c) { return c == '\n' || (loneCr && c == '\r'); };
        if (end == length && ends(buf[n - 1])) return length;
        for (std::size_t i = n; i > 0; --i)
            if (ends(buf[i - 1])) return from + static_cast<std::int64_t>(i);
        end = from;
    }
    return 0;
}

// Appends bytes [from, to) of the locked file and a CR LF to `target`; false
// with the reason in `why` on failure (the target is then cut back as it was).
bool CopyTailTo(int fd, std::int64_t from, std::int64_t to, const std::string& target,
                std::string& why) {
    namespace os = platform;
    const int out = os::OpenForAppend(target);
    if (out < 0) return why = os::LastErrorText(), false;
    struct Closer {
        int fd;
        ~Closer() { os::CloseFd(fd); }
    } closer{out};
    if (!os::LockExclusive(out)) return why = os::LastErrorText(), false;
    const std::int64_t before = os::FileLength(out);
    if (before < 0) return why = os::LastErrorText(), false;
    std::vector<char> buf(64 * 1024);
    bool ok = true;
    // A file that an older version left without a line break at its end.
    if (before > 0) {
        char last = '\n';
        ok =
            os::ReadAt(out, before - 1, &last, 1) && (last == '\n' || os::WriteAll(out, "\r\n", 2));
    }
    for (std::int64_t at = from; ok && at < to;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(to - at, buf.size()));
        ok = os::ReadAt(fd, at, buf.data(), n) && os::WriteAll(out, buf.data(), n);
        at += static_cast<std::int64_t>(n);
    }
    // Each fragment ends with a line break of its own, so that fragments of
    // several cut-off saves stay apart.
    ok = ok && os::WriteAll(out, "\r\n", 2) && os::SyncFd(out);
    if (!ok) {
        why = os::LastErrorText();
        os::TruncateTo(out, before);
    }
    os::Unlock(out);
    return ok;
}

// The number of line breaks in the first `length` bytes of a locked file.
std::int64_t CountBreaks(int fd, std::int64_t length) {
    std::vector<char> buf(256 * 1024);
    std::int64_t count = 0;
    for (std::int64_t at = 0; at < length;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::int64_t>(length - at, buf.size()));
        if (!platform::ReadAt(fd, at, buf.data(), n)) return -1;
        count += std::count(buf.data(), buf.data() + n, '\n');
        at += static_cast<std::int64_t>(n);
    }
    return count;
}

} // namespace

namespace {

namespace fs = std::filesystem;

std::string JournalFor(const std::string& path) {
    return path + kAppendingSuffix;
}

std::uint64_t LineHash(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h ^ bytes.size();
}

// The lengths "<path>.appending" holds: the file before the batch and with
// it. Nothing when there is no such file (or it holds no such thing).
std::optional<std::pair<std::int64_t, std::int64_t>> ReadJournal(const std::string& path) {
    std::error_code ec;
    const std::string journal = JournalFor(path);
    if (!fs::exists(platform::NativePath(journal), ec)) return std::nullopt;
    const std::string text = ReadWholeFile(journal);
    long long before = -1, after = -1;
    if (std::sscanf(text.c_str(), "homeplan-batch %lld %lld", &before, &after) != 2 || before < 0 ||
        after < before)
        return std::pair<std::int64_t, std::int64_t>{-1, -1};
    return std::pair<std::int64_t, std::int64_t>{before, after};
}

void RemoveJournal(const std::string& path) {
    std::error_code ec;
    fs::remove(platform::NativePath(JournalFor(path)), ec);
}

// What the journal says, put right in the locked file: a batch that did not
// reach its full length is cut off. A file that is as long as the batch made
// it, or longer (later saves), stays as it is.
bool RecoverLocked(int fd, const std::string& path, const std::string& what) {
    const auto journal = ReadJournal(path);
    if (!journal) return false;
    bool cut = false;
    const std::int64_t length = platform::FileLength(fd);
    if (length < 0) throw CoreError(what + "（" + platform::LastErrorText() + "）。");
    if (journal->first >= 0 && length > journal->first && length < journal->second) {
        if (!platform::TruncateTo(fd, journal->first) || !platform::SyncFd(fd))
            throw CoreError(what + "（" + platform::LastErrorText() +
                            "）。前回の途中で止まった取込を取り消せませんでした。");
        cut = true;
    }
    RemoveJournal(path);
    return cut;
}

// Calls f(line, number) for each line that ends with a line break in the
// first `length` bytes of the locked file (read through its descriptor: a
// second descriptor would lose the lock when it is closed). A line longer
// than the readers take comes as an empty view with `overlong`.
template <class F> bool ForEachLockedLine(int fd, std::int64_t length, F&& f) {
    std::vector<char> buf(256 * 1024);
    std::string pending;
    bool overlong = false;
    long number = 0;
    for (std::int64_t at = 0; at < length;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::int64_t>(length - at, buf.size()));
        if (!platform::ReadAt(fd, at, buf.data(), n)) return false;
        at += static_cast<std::int64_t>(n);
        std::size_t from = 0;
        while (from < n) {
            const char* nl =
                static_cast<const char*>(std::memchr(buf.data() + from, '\n', n - from));
            const std::size_t stop = nl ? static_cast<std::size_t>(nl - buf.data()) : n;
            if (!overlong) {
                if (pending.size() + (stop - from) > LineReader::kDefaultMaxLine) {
                    overlong = true;
                    pending.clear();
                } else {
                    pending.append(buf.data() + from, stop - from);
                }
            }
            if (!nl) break;
            ++number;
            std::string_view line = pending;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            f(overlong ? std::string_view() : line, number, overlong);
            pending.clear();
            overlong = false;
            from = stop + 1;
        }
    }
    return true;
}

struct Locked {
    int fd = -1;
    ~Locked() {
        if (fd >= 0) platform::CloseFd(fd); // closing also releases the lock
    }
};

// The part every writer of lines shares, up to the write: the file (of
// `plans`: checked against the rule of where plan lines may go) opened, locked, a batch a kill cut
// off taken back and a cut-off save moved aside. Returns the length to append at.
std::int64_t OpenForLines(const std::string& path, const std::string& what, bool plans,
                          Locked& file, std::string& notice, bool loneCr = false) {
    namespace os = platform;
    if (plans)
        if (const std::string why = RefusePlanLines(path); !why.empty())
            throw CoreError(why + "何も書き込んでいません。");
    file.fd = os::OpenForAppend(path);
    if (file.fd < 0) throw CoreError(what + "（" + os::LastErrorText() + "）。");
    const int fd = file.fd;
    if (!os::LockExclusive(fd)) throw CoreError(what + "（" + os::LastErrorText() + "）。");
    RecoverLocked(fd, path, what);
    std::int64_t oldLength = os::FileLength(fd);
    if (oldLength < 0) throw CoreError(what + "（" + os::LastErrorText() + "）。");

    const std::int64_t tail = StartOfUnfinishedTail(fd, oldLength, loneCr);
    if (tail < 0) throw CoreError(what + "（" + os::LastErrorText() + "）。");
    if (tail < oldLength) {
        // A save that was cut off left its start behind: keep it aside, then
        // cut it from the file, so the new record starts a line of its own.
        const std::string aside = UnfinishedFileFor(path);
        std::string why;
        if (!CopyTailTo(fd, tail, oldLength, aside, why))
            throw CoreError(what + "。ファイルの最後に保存が途中で切れた記録があり、それを「" +
                            aside + "」に移せませんでした（" + why +
                            "）。ファイルは保存前のままです。");
        if (!os::TruncateTo(fd, tail) || !os::SyncFd(fd))
            throw CoreError(what + "（" + os::LastErrorText() + "）。保存が途中で切れた記録は「" +
                            aside + "」に写してあります。");
        notice = "ファイル「" + path + "」の最後に、保存が途中で切れた記録（" +
                 std::to_string(oldLength - tail) +
                 " バイト）がありました。\nその記録はファイル「" + aside + "」の最後に移し、「" +
                 path + "」からは取り除きました。";
        oldLength = tail;
    }
    return oldLength;
}

// Writes `bytes` at the end of the locked file (of `oldLength` bytes), all
// or nothing. With `journal`, "<path>.appending" says so first, so that a
// kill in the middle is taken back by the next writer.
void WriteAtEnd(const std::string& path, const std::string& what, int fd, std::int64_t oldLength,
                std::int64_t length, const std::function<bool()>& write, bool journal,
                const std::string& notice, int plans) {
    namespace os = platform;
    if (journal) {
        WriteFileAtomically(JournalFor(path), "homeplan-batch " + std::to_string(oldLength) + " " +
                                                  std::to_string(oldLength + length) + "\r\n");
        // The journal's name on the disk before the first byte of the batch:
        // after a power cut, bytes of a batch without it could not be told
        // from saved plans.
        const std::filesystem::path folder = os::NativePath(path).parent_path();
        os::SyncFolder(folder.empty() ? std::string(".") : os::PathString(folder));
    }
    if (write() && os::SyncFd(fd)) {
        if (journal) RemoveJournal(path);
        return;
    }
    const std::string why = os::LastErrorText();
    // No part of the records may stay behind.
    bool restored = os::TruncateTo(fd, oldLength);
    if (restored) os::SyncFd(fd);
    if (restored && journal) RemoveJournal(path);
    std::string state = !restored ? "ファイルを保存前の長さに戻せませんでした。"
                        : plans > 1 ? "ファイルは保存前のままで、" + std::to_string(plans) +
                                          " 件の計画はどれも保存していません。"
                                    : "ファイルは保存前のままです。";
    if (!notice.empty()) // the cut-off record is no longer in the file
        state = std::string(restored ? (plans > 1 ? "計画はどれも保存していません。"
                                                  : "この計画は保存していません。")
                                     : "ファイルを保存前の長さに戻せませんでした。") +
                "ファイルの最後にあった保存が途中で切れた記録は「" + UnfinishedFileFor(path) +
                "」に移してあります。";
    throw CoreError(what + "（" + why + "）。" + state);
}

void WriteAtEnd(const std::string& path, const std::string& what, int fd, std::int64_t oldLength,
                const std::string& bytes, bool journal, const std::string& notice, int plans) {
    WriteAtEnd(
        path, what, fd, oldLength, static_cast<std::int64_t>(bytes.size()),
        [&] { return platform::WriteAll(fd, bytes.data(), bytes.size()); }, journal, notice, plans);
}

bool StartsWith(std::string_view s, std::string_view head) {
    return s.size() >= head.size() && s.substr(0, head.size()) == head;
}

// Staging files of `path` that killed programs left ("<name>.*.staging"):
// removed when their lock is free (a batch at work holds its own).
void RemoveLeftoverStaging(const std::string& path) {
    const fs::path native = platform::NativePath(path);
    const std::string head = platform::PathString(native.filename()) + ".";
    const fs::path folder = native.has_parent_path() ? native.parent_path() : fs::path(".");
    std::error_code ec;
    std::vector<std::string> left;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = platform::PathString(it->path().filename());
        if (name.size() > head.size() + std::strlen(kStagingSuffix) && StartsWith(name, head) &&
            name.ends_with(kStagingSuffix) && it->is_regular_file(ec))
            left.push_back(platform::PathString(it->path()));
    }
    for (const std::string& f : left) {
        const int fd = platform::OpenForAppend(f);
        if (fd < 0) continue;
        const bool free = platform::TryLockExclusive(fd);
        platform::CloseFd(fd);
        if (free) fs::remove(platform::NativePath(f), ec);
    }
}

// A cut batch taken back under the file's lock; `wait`: for the lock (as the
// writers do), else only when nobody holds it.
bool TakeBack(const std::string& path, bool wait) {
    std::error_code ec;
    if (!fs::exists(platform::NativePath(JournalFor(path)), ec)) return false;
    if (!fs::is_regular_file(platform::NativePath(path), ec)) return false;
    const std::string what = "ファイル「" + path + "」を直せません";
    Locked file;
    file.fd = platform::OpenForAppend(path);
    if (file.fd < 0) throw CoreError(what + "（" + platform::LastErrorText() + "）。");
    if (!(wait ? platform::LockExclusive(file.fd) : platform::TryLockExclusive(file.fd))) {
        if (!wait) return false;
        throw CoreError(what + "（" + platform::LastErrorText() + "）。");
    }
    const bool cut = RecoverLocked(file.fd, path, what);
    platform::Unlock(file.fd);
    return cut;
}

} // namespace

std::string AppendRecordLine(const std::string& path, std::string_view line, bool loneCr) {
    if (!loneCr) return AppendRecordLines(path, {line}, nullptr);
    const std::string what = "ファイル「" + path + "」に保存できません";
    Locked file;
    std::string notice;
    const std::int64_t oldLength = OpenForLines(path, what, false, file, notice, true);
    std::string bytes(line);
    bytes += "\r\n";
    WriteAtEnd(path, what, file.fd, oldLength, bytes, false, notice, 1);
    platform::Unlock(file.fd);
    return notice;
}

std::string AppendRecordLines(const std::string& path, const std::vector<std::string_view>& lines,
                              long* firstLine) {
    namespace os = platform;
    const std::string what = "ファイル「" + path + "」に保存できません";
    Locked file;
    std::string notice;
    const std::int64_t oldLength = OpenForLines(path, what, false, file, notice);
    if (firstLine) {
        const std::int64_t before = CountBreaks(file.fd, oldLength);
        if (before < 0) throw CoreError(what + "（" + os::LastErrorText() + "）。");
        *firstLine = static_cast<long>(before) + 1;
    }
    std::string bytes;
    for (std::string_view line : lines) {
        bytes.append(line);
        bytes += "\r\n";
    }
    WriteAtEnd(path, what, file.fd, oldLength, bytes, lines.size() > 1, notice,
               static_cast<int>(lines.size()));
    os::Unlock(file.fd);
    return notice;
}

std::string AppendPlanLine(const std::string& path, std::string_view line) {
    const std::string what = "ファイル「" + path + "」に保存できません";
    Locked file;
    std::string notice;
    const std::int64_t oldLength = OpenForLines(path, what, true, file, notice);
    std::string bytes(line);
    bytes += "\r\n";
    WriteAtEnd(path, what, file.fd, oldLength, bytes, false, notice, 1);
    platform::Unlock(file.fd);
    return notice;
}

PlanBatch::PlanBatch(const std::string& path) : path_(path) {
    if (const std::string why = RefusePlanLines(path); !why.empty())
        throw CoreError(why + "何も書き込んでいません。");
    RemoveLeftoverStaging(path);
}

PlanBatch::~PlanBatch() {
    Discard();
}

void PlanBatch::Discard() {
    if (fd_ < 0) return;
    platform::CloseFd(fd_); // its lock with it
    fd_ = -1;
    std::error_code ec;
    fs::remove(platform::NativePath(staging_), ec);
}

void PlanBatch::Add(const BatchPlan& plan) {
    namespace os = platform;
    const std::string notWritten = "計画データ「" + path_ + "」には何も書き込んでいません。";
    if (failed_ || committed_)
        throw CoreError("取込の計画を一時ファイルに書けなかったため、" + notWritten);
    Staged s{LineHash(plan.line), plan.name, plan.date, plan.besideSameKey, plan.write};
    if (plan.write) {
        if (fd_ < 0) {
            std::random_device random;
            char tag[32];
            std::snprintf(tag, sizeof tag, "%08x%08x", random(), random());
            staging_ = path_ + "." + std::to_string(os::ProcessId()) + "-" + tag + kStagingSuffix;
            fd_ = os::OpenForAppend(staging_);
            // Locked while in use: RemoveLeftoverStaging never takes it.
            if (fd_ < 0 || !os::TryLockExclusive(fd_)) {
                failed_ = true;
                const std::string why = os::LastErrorText();
                Discard();
                throw CoreError("一時ファイル「" + staging_ + "」を作れません（" + why + "）。" +
                                notWritten);
            }
        }
        std::string bytes(plan.line);
        bytes += "\r\n";
        if (!os::WriteAll(fd_, bytes.data(), bytes.size())) {
            failed_ = true;
            const std::string why = os::LastErrorText();
            Discard();
            throw CoreError("一時ファイル「" + staging_ + "」に書き込めません（" + why + "）。" +
                            notWritten);
        }
        s.offset = staged_;
        s.length = static_cast<std::int64_t>(bytes.size());
        staged_ += s.length;
    }
    plans_.push_back(std::move(s));
}

BatchOutcome PlanBatch::Commit() {
    namespace os = platform;
    const std::string what = "ファイル「" + path_ + "」に保存できません";
    if (failed_ || committed_)
        throw CoreError(what + "（取込の計画を一時ファイルに書けませんでした）。");
    committed_ = true;
    struct Done {
        PlanBatch* batch;
        ~Done() { batch->Discard(); } // the staging file goes, whatever happens
    } done{this};
    BatchOutcome out;
    out.written.assign(plans_.size(), 0);
    out.heldAt.assign(plans_.size(), 0);
    out.identical.assign(plans_.size(), false);
    // Plans only looked up never create the file.
    std::error_code ec;
    if (std::none_of(plans_.begin(), plans_.end(), [](const Staged& p) { return p.write; }) &&
        !fs::exists(platform::NativePath(path_), ec))
        return out;
    Locked file;
    const std::int64_t oldLength = OpenForLines(path_, what, true, file, out.notice);

    // What the file holds, read under the same lock as the write.
    std::unordered_map<std::uint64_t, long> byBytes;
    std::map<std::pair<std::string, std::string>, long> byKey;
    constexpr std::uint64_t kKeep =
        (std::uint64_t{1} << PlanField::ClientName) | (std::uint64_t{1} << PlanField::PlanDate);
    std::vector<std::string> f;
    long lines = 0;
    if (!ForEachLockedLine(file.fd, oldLength, [&](std::string_view line, long n, bool overlong) {
            lines = n;
            if (overlong ||
                SplitCommaTextSelected(line, PlanField::PlanDate + 1, kKeep, f) <
                    static_cast<std::size_t>(PlanField::PlanDate + 1) ||
                !HasCommas(line, kOldLayoutFields - 1))
                return;
            byBytes.emplace(LineHash(line), n);
            byKey.emplace(std::make_pair(f[PlanField::ClientName], f[PlanField::PlanDate]), n);
        }))
        throw CoreError(what + "（" + os::LastErrorText() + "）。");

    // The staged bytes to copy, as runs of neighbouring plans.
    std::vector<std::pair<std::int64_t, std::int64_t>> runs; // offset, length
    std::int64_t length = 0;
    int count = 0;
    for (std::size_t i = 0; i < plans_.size(); ++i) {
        const Staged& p = plans_[i];
        if (const auto it = byBytes.find(p.hash); it != byBytes.end()) {
            out.heldAt[i] = it->second;
            out.identical[i] = true;
            continue;
        }
        const auto key = std::make_pair(p.name, p.date);
        if (const auto it = byKey.find(key); it != byKey.end()) {
            out.heldAt[i] = it->second;
            if (!p.besideSameKey) continue;
        }
        if (!p.write) continue;
        const long at = lines + 1 + count++;
        out.written[i] = at;
        byBytes.emplace(p.hash, at);
        byKey.emplace(key, at);
        if (!runs.empty() && runs.back().first + runs.back().second == p.offset)
            runs.back().second += p.length;
        else
            runs.emplace_back(p.offset, p.length);
        length += p.length;
    }
    if (length > 0) {
        const int staged = fd_;
        const int target = file.fd;
        auto copy = [&] {
            std::vector<char> buf(
                static_cast<std::size_t>(std::min<std::int64_t>(length, 1 << 20)));
            for (auto [at, left] : runs)
                while (left > 0) {
                    const std::size_t n =
                        static_cast<std::size_t>(std::min<std::int64_t>(left, buf.size()));
                    if (!os::ReadAt(staged, at, buf.data(), n) ||
                        !os::WriteAll(target, buf.data(), n))
                        return false;
                    at += static_cast<std::int64_t>(n);
                    left -= static_cast<std::int64_t>(n);
                }
            return true;
        };
        WriteAtEnd(path_, what, file.fd, oldLength, length, copy, true, out.notice, count);
    }
    os::Unlock(file.fd);
    return out;
}

BatchOutcome AppendPlanBatch(const std::string& path, const std::vector<BatchPlan>& plans) {
    PlanBatch batch(path);
    for (const BatchPlan& p : plans)
        batch.Add(p);
    return batch.Commit();
}

bool RecoverCutBatch(const std::string& path) {
    RemoveLeftoverStaging(path);
    return TakeBack(path, true);
}

bool TakeBackCutBatch(const std::string& path) noexcept {
    try {
        return TakeBack(path, false);
    } catch (...) {
        return false; // the readers stop where the cut batch begins
    }
}

std::optional<std::uint64_t> CommittedLength(const std::string& path) {
    std::optional<std::pair<std::int64_t, std::int64_t>> journal;
    try {
        journal = ReadJournal(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    platform::FileStamp now;
    if (!journal || journal->first < 0 || !platform::StampOf(path, now)) return std::nullopt;
    const auto size = static_cast<std::int64_t>(now.size);
    if (size > journal->first && size < journal->second)
        return static_cast<std::uint64_t>(journal->first);
    return std::nullopt;
}

} // namespace homeplan
