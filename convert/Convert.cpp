#include "convert/Convert.h"

#include "convert/CommaText.h"
#include "convert/FastLine.h"

#include "core/platform/SystemError.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace dataconv {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBufferSize = 1 << 20; // input chunks

// What follows a weekly cell's text: background colour (65535 for flag "1",
// else white), text colour 0 (black), the top of a full cell in its row r
// (24 r + 12, from 36 in row 1 to 588 in row 24) and the full height 17;
// each value followed by a comma. Index: row * 2 + (filled ? 1 : 0).
const std::array<std::string, 48> kCellTails = [] {
    std::array<std::string, 48> tails;
    for (int r = 1; r <= 24; ++r) {
        const std::string rest = ",0," + std::to_string(24 * r + 12) + ",17,";
        tails[(r - 1) * 2] = ",16777215" + rest;
        tails[(r - 1) * 2 + 1] = ",65535" + rest;
    }
    return tails;
}();

// Room enough for the converted line of `f`: every value doubled and quoted,
// its comma, and the cells' numbers.
std::size_t RecordBound(const FieldList& f) {
    std::size_t n = 2 + 24 * kWeekCells;
    for (std::size_t i = 0; i < kOldFieldCount; ++i)
        n += 2 * f[i].size() + 3;
    return n;
}

char* PutRange(char* w, const FieldList& f, std::size_t first, std::size_t last) {
    for (std::size_t i = first; i <= last; ++i) {
        w = PutCommaValue(w, f[i], f.needsQuotes(i));
        *w++ = ',';
    }
    return w;
}

// Writes the V.0.1 line for `f` at `w` (room: RecordBound); returns the end.
char* PutRecord(char* w, const FieldList& f) {
    w = PutRange(w, f, 0, 15); // sheet (1)
    *w++ = ',';                // the two values sheet (1) gained, empty
    *w++ = ',';
    w = PutRange(w, f, 16, 59); // sheet (2)
    for (int k = 0; k < kWeekCells; ++k) {
        const std::size_t text = 60 + 2 * k;
        w = PutCommaValue(w, f[text], f.needsQuotes(text));
        const std::string& tail = kCellTails[(k % 24) * 2 + (f[text + 1] == "1" ? 1 : 0)];
        std::memcpy(w, tail.data(), tail.size());
        w += tail.size();
    }
    w = PutRange(w, f, 396, 419);                        // daily activities
    return PutCommaValue(w, f[420], f.needsQuotes(420)); // other services
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::FILE* OpenFile(const fs::path& path, const char* mode) {
#ifdef _WIN32
    std::wstring wmode(mode, mode + std::strlen(mode));
    return _wfopen(path.c_str(), wmode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

std::string SystemText(int err) {
    return homeplan::SystemErrorText(err);
}

// Width of a code point in code page 932 bytes.
int Cp932Width(char32_t cp) {
    if (cp < 0x80) return 1;
    if (cp >= 0xFF61 && cp <= 0xFF9F) return 1; // half-width katakana
    return 2;
}

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\' || c == ':';
#else
    return c == '/';
#endif
}

} // namespace

std::string_view ConvertRecord(const FieldList& f, std::vector<char>& room) {
    const std::size_t bound = RecordBound(f);
    if (room.size() < bound) room.resize(bound);
    const char* end = PutRecord(room.data(), f);
    return std::string_view(room.data(), static_cast<std::size_t>(end - room.data()));
}

void ConvertRecord(const FieldList& f, std::string& out) {
    std::vector<char> room;
    out.append(ConvertRecord(f, room));
}

std::string OutputNameFor(const std::string& path) {
    std::size_t nameStart = 0;
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1])) {
            nameStart = i;
            break;
        }
    std::size_t cut = path.size();
    int removed = 0;
    while (removed < 4 && cut > nameStart) {
        // Step back over one UTF-8 character; a byte that is not part of a
        // well-formed character counts as one byte of its own.
        std::size_t s = cut - 1;
        while (s > nameStart && cut - s < 4 && (static_cast<unsigned char>(path[s]) & 0xC0) == 0x80)
            --s;
        const auto lead = static_cast<unsigned char>(path[s]);
        const std::size_t len = cut - s;
        const std::size_t want = lead < 0x80    ? 1
                                 : lead >= 0xF0 ? 4
                                 : lead >= 0xE0 ? 3
                                 : lead >= 0xC0 ? 2
                                                : 0;
        if (want != len) {
            removed += 1;
            cut -= 1;
            continue;
        }
        char32_t cp = len == 1 ? lead : lead & (0x7F >> len);
        for (std::size_t i = s + 1; i < cut; ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(path[i]) & 0x3F);
        removed += Cp932Width(cp);
        cut = s;
    }
    return path.substr(0, cut) + "NEW.csv";
}

fs::path NativePath(const std::string& utf8Path) {
#ifdef _WIN32
    return fs::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8Path.data()), utf8Path.size()));
#else
    return fs::path(utf8Path);
#endif
}

namespace {

// Reads the input as lines ending at CR LF, LF or a lone CR; the last line
// needs no line break. Lines of kMaxLine bytes or more are reported, not held.
class InputLines {
  public:
    explicit InputLines(std::FILE* f) : f_(f), buf_(kBufferSize) {
        std::setvbuf(f, nullptr, _IONBF, 0); // chunks go straight into buf_
    }

    enum class Got { Line, End, TooLong, ReadError };
    Got Next(std::string_view& line) {
        for (;;) {
            if (skipLf_) { // the line before ended with a CR at the end of a chunk
                if (begin_ == end_ && !eof_) {
                    if (!Fill()) return Got::ReadError;
                    continue;
                }
                if (begin_ < end_ && buf_[begin_] == '\n') begin_ = ++scanned_;
                skipLf_ = false;
            }
            const char* base = buf_.data();
            const char* p = base + scanned_;
            const char* const e = base + end_;
            // CR LF is the usual end: look for LF, then for a lone CR before it.
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', e - p));
            const char* cr = static_cast<const char*>(std::memchr(p, '\r', (nl ? nl : e) - p));
            if (cr && cr + 1 != nl) { // a lone CR ends the line
                line = std::string_view(base + begin_, cr - (base + begin_));
                begin_ = scanned_ = static_cast<std::size_t>(cr - base) + 1;
                skipLf_ = cr + 1 == e; // its LF may come with the next chunk
                return Got::Line;
            }
            if (nl) {
                const char* stop = nl > base + begin_ && nl[-1] == '\r' ? nl - 1 : nl;
                line = std::string_view(base + begin_, stop - (base + begin_));
                begin_ = scanned_ = static_cast<std::size_t>(nl - base) + 1;
                return Got::Line;
            }
            scanned_ = end_;
            if (end_ - begin_ >= kMaxLine) return Got::TooLong;
            if (eof_) {
                if (begin_ == end_) return Got::End;
                line = std::string_view(base + begin_, end_ - begin_);
                begin_ = scanned_ = end_;
                return Got::Line;
            }
            if (!Fill()) return Got::ReadError;
        }
    }

  private:
    bool Fill() {
        if (begin_ > 0) {
            std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
            end_ -= begin_;
            scanned_ -= begin_;
            begin_ = 0;
        }
        if (end_ == buf_.size()) buf_.resize(std::min(buf_.size() * 2, kMaxLine + 1));
        const std::size_t got = std::fread(buf_.data() + end_, 1, buf_.size() - end_, f_);
        if (got == 0) {
            if (std::ferror(f_)) return false;
            eof_ = true;
        }
        end_ += got;
        return true;
    }

    std::FILE* f_;
    std::vector<char> buf_;
    std::size_t begin_ = 0, end_ = 0, scanned_ = 0;
    bool eof_ = false;
    bool skipLf_ = false;
};

// Code page 932: ASCII, half-width katakana, and lead bytes 81-9F / E0-FC
// followed by a trail byte 40-7E / 80-FC. Per byte: 0 a character of its
// own, 1 a lead byte, 2 never valid first; bit 4 set for a valid trail byte.
constexpr std::array<unsigned char, 256> kCp932Bytes = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        unsigned char k = c < 0x80 || (c >= 0xA1 && c <= 0xDF)                   ? 0
                          : (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 1
                                                                                 : 2;
        if (c >= 0x40 && c <= 0xFC && c != 0x7F) k |= 4;
        t[static_cast<std::size_t>(c)] = k;
    }
    return t;
}();

bool IsCp932(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* e = p + s.size();
    while (p < e) {
        // Eight ASCII bytes at a time (most of a record: commas and numbers).
        while (e - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL) break;
            p += 8;
        }
        if (p == e) break;
        const unsigned k = kCp932Bytes[*p++] & 3;
        if (k == 0) continue;
        if (k == 2 || p == e || !(kCp932Bytes[*p++] & 4)) return false;
    }
    return true;
}

// Japanese written in UTF-8: the whole line is well-formed UTF-8 and holds
// at least one three-byte character. (Such bytes may happen to pass as code
// page 932, but a plan line in code page 932 is practically never UTF-8.)
bool LooksLikeUtf8Japanese(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* e = p + s.size();
    bool three = false;
    while (p < e) {
        while (e - p >= 8) { // ASCII eight bytes at a time
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL) break;
            p += 8;
        }
        if (p == e) break;
        const unsigned c = *p++;
        if (c < 0x80) continue;
        int more = c >= 0xC2 && c <= 0xDF   ? 1
                   : c >= 0xE0 && c <= 0xEF ? 2
                   : c >= 0xF0 && c <= 0xF4 ? 3
                                            : -1;
        if (more < 0 || e - p < more) return false;
        if (more == 2) three = true;
        for (int i = 0; i < more; ++i)
            if ((*p++ & 0xC0) != 0x80) return false;
    }
    return three;
}

// The name stays a path: on Windows a name the narrow encoding cannot hold
// survives only as one.
fs::path TempNameFor(const fs::path& output) {
    static unsigned counter = 0;
    fs::path name = output.filename();
    name += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    return name;
}

// Opens the input only when it is a regular file, without waiting on a FIFO.
std::FILE* OpenInput(const fs::path& path, int& err) {
#ifdef _WIN32
    std::FILE* f = OpenFile(path, "rb");
    if (!f) return err = errno, nullptr;
    struct _stat64 st;
    if (_fstat64(_fileno(f), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(f);
        err = homeplan::kErrNotRegularFile;
        return nullptr;
    }
    return f;
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return err = errno, nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? EISDIR : homeplan::kErrNotRegularFile;
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        err = errno;
        ::close(fd);
    }
    return f;
#endif
}

// The file that replacing `output` writes: the output itself, or the file
// its symbolic links lead to, so that a link stays a link.
fs::path ReplacedFile(const fs::path& output) {
    fs::path p = output;
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

// The converted lines go to a new file beside the file they replace, in
// writes of 1 MiB or a little more; that file takes the output's place only
// when every line was written and synced. It keeps the mode of the file it
// replaces.
class OutputFile {
  public:
    ~OutputFile() { Drop(); }

    bool Create(const fs::path& target) {
        target_ = target;
        temp_ = target.parent_path() / TempNameFor(target);
        f_ = OpenFile(temp_, "wbx");
        if (!f_) return false;
        std::setvbuf(f_, nullptr, _IONBF, 0); // the buffer below is the only one
        KeepMode();
        buf_.resize(kChunk + 64 * 1024);
        return true;
    }

    // Room for n more bytes; the caller writes there and calls Commit.
    char* Reserve(std::size_t n) {
        if (buf_.size() - held_ < n) buf_.resize(held_ + n);
        return buf_.data() + held_;
    }
    // Takes the bytes written up to `end`; writes out a full chunk.
    bool Commit(const char* end) {
        held_ = static_cast<std::size_t>(end - buf_.data());
        return held_ < kChunk || WriteHeld();
    }
    // Writes the rest and syncs it to the disk.
    bool Finish() {
        if (!WriteHeld() || !SyncToDisk()) return false;
        std::FILE* f = f_;
        f_ = nullptr;
        return std::fclose(f) == 0;
    }
    bool RenameOntoTarget(std::error_code& ec) {
        fs::rename(temp_, target_, ec);
        if (!ec) temp_.clear();
        return !ec;
    }
    void Drop() {
        if (f_) std::fclose(f_);
        f_ = nullptr;
        std::error_code ec;
        if (!temp_.empty()) fs::remove(temp_, ec);
        temp_.clear();
    }

  private:
    static constexpr std::size_t kChunk = 1 << 20;
    static constexpr std::uint64_t kWriteBehind = 8 << 20;

    bool WriteHeld() {
        if (held_ > 0 && std::fwrite(buf_.data(), 1, held_, f_) != held_) return false;
        written_ += held_;
        held_ = 0;
#ifdef __linux__
        // The disk starts on each few MiB as soon as they are written, while
        // the next lines convert, so that the sync at the end has little
        // left to wait for.
        if (written_ - started_ >= kWriteBehind) {
            ::sync_file_range(fileno(f_), static_cast<off_t>(started_),
                              static_cast<off_t>(written_ - started_), SYNC_FILE_RANGE_WRITE);
            started_ = written_;
        }
#endif
        return true;
    }
    bool SyncToDisk() {
#ifdef _WIN32
        return _commit(_fileno(f_)) == 0;
#else
        return ::fsync(fileno(f_)) == 0;
#endif
    }
    void KeepMode() {
#ifndef _WIN32
        struct stat st;
        if (::stat(target_.c_str(), &st) == 0) ::fchmod(fileno(f_), st.st_mode & 07777);
#endif
    }

    fs::path target_, temp_;
    std::FILE* f_ = nullptr;
    std::vector<char> buf_;
    std::size_t held_ = 0;
    std::uint64_t written_ = 0, started_ = 0; // bytes written; those whose writing was started
};

// Converts every line of `src` into `dst`: the quick way for a canonical
// line, the exact rule for any other. Stops at the first line that cannot
// be converted, with its reason in `r`.
void ConvertLines(std::FILE* src, OutputFile& dst, ConvertResult& r) {
    using Status = ConvertResult::Status;
    FieldList fields;
    std::vector<char> room; // grows to the longest line, then stays
    InputLines lines(src);
    std::string_view line;
    for (;;) {
        const InputLines::Got got = lines.Next(line);
        if (got == InputLines::Got::End) return;
        ++r.line;
        if (got == InputLines::Got::TooLong) {
            r.status = Status::LineTooLong;
            return;
        }
        if (got == InputLines::Got::ReadError) {
            r.status = Status::ReadError;
            r.systemText = SystemText(errno);
            return;
        }
        if (r.line == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") {
            r.status = Status::NotCp932;
            r.utf8 = true;
            return;
        }
        char* w = dst.Reserve(FastLineBound(line.size()));
        char* end = LooksLikeUtf8Japanese(line) ? nullptr : ConvertCanonicalLine(line, w);
        if (!end) {
            const LineOutcome o = ConvertLineExactly(line, fields, room);
            switch (o.kind) {
            case LineOutcome::Kind::Empty:
                continue;
            case LineOutcome::Kind::NotCp932:
                r.status = Status::NotCp932;
                r.utf8 = o.utf8;
                return;
            case LineOutcome::Kind::AlreadyNew:
                r.status = Status::AlreadyNew;
                return;
            case LineOutcome::Kind::ShortLine:
                r.status = Status::ShortLine;
                r.fieldCount = o.fieldCount;
                return;
            case LineOutcome::Kind::Converted:
                break;
            }
            w = dst.Reserve(o.text.size() + 2);
            std::memcpy(w, o.text.data(), o.text.size());
            end = w + o.text.size();
            *end++ = '\r';
            *end++ = '\n';
        }
        if (!dst.Commit(end)) {
            r.status = Status::WriteError;
            r.systemText = SystemText(errno);
            return;
        }
        ++r.records;
    }
}

ConvertResult Stopped(ConvertResult r, ConvertResult::Status status, int err = 0) {
    r.status = status;
    if (err != 0) r.systemText = SystemText(err);
    r.read = r.records;
    r.records = 0;
    return r;
}

} // namespace

bool IsSameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    const auto canonical = [](const fs::path& p) {
        // Absolute first: a relative path none of whose parts exists would
        // come back as it was.
        std::error_code e;
        const fs::path a = fs::absolute(p, e).lexically_normal();
        fs::path c = fs::weakly_canonical(a, e);
        return e ? a : c;
    };
    return canonical(a) == canonical(b);
}

LineOutcome ConvertLineExactly(std::string_view line, FieldList& fields, std::vector<char>& room) {
    using Kind = LineOutcome::Kind;
    LineOutcome o;
    SplitCommaText(line, fields);
    if (fields.empty()) return o.kind = Kind::Empty, o; // such as a blank line at the end
    if (!IsCp932(line) || LooksLikeUtf8Japanese(line)) {
        o.kind = Kind::NotCp932;
        o.utf8 = LooksLikeUtf8Japanese(line);
        return o;
    }
    if (fields.size() == kNewFieldCount) return o.kind = Kind::AlreadyNew, o;
    if (fields.size() < kOldFieldCount) {
        o.kind = Kind::ShortLine;
        o.fieldCount = fields.size();
        return o;
    }
    o.kind = Kind::Converted;
    o.text = ConvertRecord(fields, room);
    return o;
}

ConvertResult ConvertFile(const fs::path& input, const fs::path& output, bool replace) {
    using Status = ConvertResult::Status;
    ConvertResult r;
    int err = 0;
    FilePtr src(OpenInput(input, err));
    if (!src) return Stopped(r, Status::CannotOpenInput, err);
    if (IsSameFile(input, output)) return Stopped(r, Status::OutputIsInput);
    std::error_code ec;
    if (!replace && fs::exists(fs::symlink_status(output, ec)))
        return Stopped(r, Status::OutputExists);

    // The output is written whole to a new file beside it and takes its name
    // only when every line converted: a stop leaves the old output as it was.
    OutputFile dst;
    if (!dst.Create(ReplacedFile(output))) return Stopped(r, Status::CannotCreateOutput, errno);
    ConvertLines(src.get(), dst, r);
    if (!r.ok()) return Stopped(r, r.status);
    if (!dst.Finish()) {
        ++r.line; // the data was written after the last line
        return Stopped(r, Status::WriteError, errno);
    }
    if (!replace && fs::exists(fs::symlink_status(output, ec))) // made meanwhile
        return Stopped(r, Status::OutputExists);
    if (!dst.RenameOntoTarget(ec)) return Stopped(r, Status::CannotCreateOutput, ec.value());
    return r;
}

std::string DescribeResult(const ConvertResult& r, const std::string& in, const std::string& out) {
    using Status = ConvertResult::Status;
    const std::string records = std::to_string(r.records);
    const std::string line = std::to_string(r.line);
    const std::string where = "ファイル「" + in + "」の " + line + " 行目";
    const std::string stopped = "\n変換を中止しました（それまでに " + std::to_string(r.read) +
                                " 件を読みました）。出力ファイル「" + out +
                                "」は作成も変更もしていません。";
    switch (r.status) {
    case Status::Done:
        return "変換が終わりました。\n" + records + " 件の計画を「" + out + "」に書き込みました。";
    case Status::CannotOpenInput:
        return "ファイル「" + in + "」を開けません（" + r.systemText +
               "）。\n何も変換していません。";
    case Status::OutputIsInput:
        return "出力ファイル「" + out + "」は入力ファイル「" + in +
               "」と同じファイルです。\n何も変換していません。";
    case Status::OutputExists:
        return "出力ファイル「" + out + "」がすでにあるため、変換しませんでした。";
    case Status::CannotCreateOutput:
        return "出力ファイル「" + out + "」を作成できません（" + r.systemText +
               "）。\n何も変換していません。";
    case Status::ShortLine:
        return where + "の項目数が " + std::to_string(r.fieldCount) + " 個しかありません（" +
               std::to_string(kOldFieldCount) + " 個必要です）。" + stopped;
    case Status::AlreadyNew:
        return where + "は項目数が " + std::to_string(kNewFieldCount) +
               " 個あり、既に新しい形式（V.0.1）です。" + stopped;
    case Status::NotCp932:
        return where +
               (r.utf8
                    ? "は UTF-8 "
                      "で書かれています。Shift-JIS（コードページ932）のファイルだけを変換できます。"
                    : "に Shift-JIS（コードページ932）として正しくないバイトがあります。") +
               stopped;
    case Status::LineTooLong:
        return where + "が長すぎます（" + std::to_string(kMaxLine / (1024 * 1024)) +
               " MB 以上）。計画データのファイルではないようです。" + stopped;
    case Status::ReadError:
        return where + "を読めません（" + r.systemText + "）。" + stopped;
    case Status::WriteError:
        return "出力ファイル「" + out + "」を書き込めません（" + r.systemText + "）。" + stopped;
    }
    return {};
}

} // namespace dataconv
