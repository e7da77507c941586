#include "core/PlanFile.h"

#include "core/CommaText.h"
#include "core/CoreError.h"
#include "core/Platform.h"
#include "core/SafeFile.h"
#include "core/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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

LineReader::LineReader(const std::string& path, std::size_t chunk, std::size_t maxLine)
    : path_(path), f_(OpenForReading(path)), owned_(true),
      maxLine_(std::max<std::size_t>(maxLine, 1)),
      buf_(std::clamp<std::size_t>(chunk, 1, maxLine_)) {
    // The reader's buffer is the only one: chunks go straight into it.
    std::setvbuf(f_, nullptr, _IONBF, 0);
}

LineReader::LineReader(std::FILE* stream, std::size_t chunk, std::size_t maxLine)
    : f_(stream), owned_(false), maxLine_(std::max<std::size_t>(maxLine, 1)),
      buf_(std::clamp<std::size_t>(chunk, 1, maxLine_)) {}

LineReader::~LineReader() {
    if (owned_ && f_) std::fclose(f_);
}

bool LineReader::Fill() {
    if (begin_ > 0) { // keep the unfinished line, at the front
        std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
        bufOffset_ += begin_;
        end_ -= begin_;
        scanned_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buf_.size()) // a line longer than the buffer
        buf_.resize(std::min(buf_.size() * 2, maxLine_));
    std::size_t got = std::fread(buf_.data() + end_, 1, buf_.size() - end_, f_);
    if (got == 0) {
        if (std::ferror(f_)) throw CoreError(CannotRead(path_));
        eof_ = true;
    }
    end_ += got;
    return got > 0;
}

bool LineReader::Next(std::string_view& line) {
    overlong_ = unterminated_ = false;
    for (;;) {
        char* base = buf_.data();
        if (skipping_) { // the rest of an overlong line, up to its LF
            auto* nl = static_cast<char*>(std::memchr(base + begin_, '\n', end_ - begin_));
            begin_ = scanned_ = nl ? static_cast<std::size_t>(nl - base) + 1 : end_;
            if (nl || eof_) skipping_ = false;
            if (skipping_) Fill();
            continue;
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
    eof_ = overlong_ = unterminated_ = skipping_ = false;
    begin_ = end_ = scanned_ = 0;
    bufOffset_ = offset;
    lineNumber_ = lineNumber - 1;
    return true;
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
std::int64_t StartOfUnfinishedTail(int fd, std::int64_t length) {
    namespace os = platform;
    std::vector<char> buf(64 * 1024);
    std::int64_t end = length;
    while (end > 0) {
        const std::int64_t from =
            std::max<std::int64_t>(0, end - static_cast<std::int64_t>(buf.size()));
        const std::size_t n = static_cast<std::size_t>(end - from);
        if (!os::ReadAt(fd, from, buf.data(), n)) return -1;
        if (end == length && buf[n - 1] == '\n') return length;
        for (std::size_t i = n; i > 0; --i)
            if (buf[i - 1] == '\n') return from + static_cast<std::int64_t>(i);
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

std::string AppendRecordLine(const std::string& path, std::string_view line) {
    return AppendRecordLines(path, {line}, nullptr);
}

std::string AppendRecordLines(const std::string& path, const std::vector<std::string_view>& lines,
                              long* firstLine) {
    namespace os = platform;
    const std::string what = "ファイル「" + path + "」に保存できません";
    int fd = os::OpenForAppend(path);
    if (fd < 0) throw CoreError(what + "（" + os::LastErrorText() + "）。");
    struct Closer {
        int fd;
        ~Closer() { os::CloseFd(fd); } // closing also releases the lock
    } closer{fd};
    if (!os::LockExclusive(fd)) throw CoreError(what + "（" + os::LastErrorText() + "）。");
    std::int64_t oldLength = os::FileLength(fd);
    if (oldLength < 0) throw CoreError(what + "（" + os::LastErrorText() + "）。");

    std::string notice;
    const std::int64_t tail = StartOfUnfinishedTail(fd, oldLength);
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
                 " バイト）がありました。\nその記録はファイル「" + aside +
                 "」の最後に移し、計画データのファイルからは取り除きました。";
        oldLength = tail;
    }

    if (firstLine) {
        const std::int64_t before = CountBreaks(fd, oldLength);
        if (before < 0) throw CoreError(what + "（" + os::LastErrorText() + "）。");
        *firstLine = static_cast<long>(before) + 1;
    }
    std::string bytes;
    for (std::string_view line : lines) {
        bytes.append(line);
        bytes += "\r\n";
    }

    if (os::WriteAll(fd, bytes.data(), bytes.size()) && os::SyncFd(fd)) {
        os::Unlock(fd);
        return notice;
    }
    const std::string why = os::LastErrorText();
    // No part of the record may stay behind.
    bool restored = os::TruncateTo(fd, oldLength);
    if (restored) os::SyncFd(fd);
    os::Unlock(fd);
    std::string state =
        restored ? "ファイルは保存前のままです。" : "ファイルを保存前の長さに戻せませんでした。";
    if (!notice.empty()) // the cut-off record is no longer in the file
        state = std::string(restored ? "この計画は保存していません。"
                                     : "ファイルを保存前の長さに戻せませんでした。") +
                "ファイルの最後にあった保存が途中で切れた記録は「" + UnfinishedFileFor(path) +
                "」に移してあります。";
    throw CoreError(what + "（" + why + "）。" + state);
}

} // namespace homeplan
