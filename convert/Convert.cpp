#include "convert/Convert.h"

#include "convert/CommaText.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace dataconv {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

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
    for (std::size_t i = 0; i < kOldFieldCount; ++i) n += 2 * f[i].size() + 3;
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
    w = PutRange(w, f, 396, 419);                   // daily activities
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

std::string SystemText(int err) { return std::strerror(err); }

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
        const std::size_t want = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (want != len) {
            removed += 1;
            cut -= 1;
            continue;
        }
        char32_t cp = len == 1 ? lead : lead & (0x7F >> len);
        for (std::size_t i = s + 1; i < cut; ++i) cp = (cp << 6) | (static_cast<unsigned char>(path[i]) & 0x3F);
        removed += Cp932Width(cp);
        cut = s;
    }
    return path.substr(0, cut) + "NEW.csv";
}

fs::path NativePath(const std::string& utf8Path) {
#ifdef _WIN32
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8Path.data()), utf8Path.size()));
#else
    return fs::path(utf8Path);
#endif
}

ConvertResult ConvertFile(const fs::path& input, const fs::path& output, bool replace) {
    using Status = ConvertResult::Status;
    ConvertResult r;

    std::error_code ec;
    if (fs::is_directory(input, ec)) {
        r.status = Status::CannotOpenInput;
        r.systemText = SystemText(EISDIR);
        return r;
    }
    FilePtr src(OpenFile(input, "rb"));
    if (!src) {
        r.status = Status::CannotOpenInput;
        r.systemText = SystemText(errno);
        return r;
    }
    // "x": created only when it does not exist yet, decided by the system in
    // one step.
    FilePtr dst(OpenFile(output, replace ? "wb" : "wbx"));
    if (!dst) {
        const int err = errno;
        r.status = !replace && err == EEXIST ? Status::OutputExists : Status::CannotCreateOutput;
        r.systemText = SystemText(err);
        return r;
    }
    std::setvbuf(dst.get(), nullptr, _IOFBF, kBufferSize);

    FieldList fields;
    std::vector<char> room; // grows to the longest line, then stays
    std::string pending; // a line that runs past the end of the buffer
    std::vector<char> buffer(kBufferSize);

    // Converts one line; false stops the conversion.
    auto convertLine = [&](std::string_view line) {
        ++r.line;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        SplitCommaText(line, fields);
        if (fields.size() < kOldFieldCount) {
            r.status = Status::ShortLine;
            r.fieldCount = fields.size();
            return false;
        }
        const std::string_view converted = ConvertRecord(fields, room);
        // Every converted line is on disk before the next one is read.
        if (std::fwrite(converted.data(), 1, converted.size(), dst.get()) != converted.size() ||
            std::fwrite("\r\n", 1, 2, dst.get()) != 2 ||
            std::fflush(dst.get()) != 0) {
            r.status = Status::WriteError;
            r.systemText = SystemText(errno);
            return false;
        }
        ++r.records;
        return true;
    };

    bool going = true;
    while (going) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), src.get());
        if (n == 0) {
            if (std::ferror(src.get())) {
                r.status = Status::ReadError;
                r.systemText = SystemText(errno);
                r.line += 1;
                going = false;
            }
            break;
        }
        const char* p = buffer.data();
        const char* const end = p + n;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
            if (!nl) {
                pending.append(p, end);
                break;
            }
            if (pending.empty()) {
                going = convertLine(std::string_view(p, nl - p));
            } else {
                pending.append(p, nl);
                going = convertLine(pending);
                pending.clear();
            }
            if (!going) break;
            p = nl + 1;
        }
    }
    if (going && !pending.empty()) convertLine(pending); // last line without a line break

    // Close the output first; its error is the one that matters.
    std::FILE* out = dst.release();
    if (std::fclose(out) != 0 && r.status == Status::Done) {
        r.status = Status::WriteError;
        r.systemText = SystemText(errno);
    }
    return r;
}

std::string DescribeResult(const ConvertResult& r, const std::string& in, const std::string& out) {
    using Status = ConvertResult::Status;
    const std::string records = std::to_string(r.records);
    const std::string line = std::to_string(r.line);
    const std::string kept = "それより前の " + records + " 件は「" + out + "」に書き込んであります。";
    switch (r.status) {
    case Status::Done:
        return "変換が終わりました。\n" + records + " 件の計画を「" + out + "」に書き込みました。";
    case Status::CannotOpenInput:
        return "ファイル「" + in + "」を開けません（" + r.systemText + "）。\n何も変換していません。";
    case Status::OutputExists:
        return "出力ファイル「" + out + "」がすでにあるため、変換しませんでした。";
    case Status::CannotCreateOutput:
        return "出力ファイル「" + out + "」を作成できません（" + r.systemText + "）。\n何も変換していません。";
    case Status::ShortLine:
        return line + " 行目の項目数が " + std::to_string(r.fieldCount) + " 個しかありません（" +
               std::to_string(kOldFieldCount) + " 個必要です）。\n変換をこの行で中止しました。" + kept;
    case Status::ReadError:
        return "ファイル「" + in + "」の " + line + " 行目を読めません（" + r.systemText +
               "）。\n変換を中止しました。" + kept;
    case Status::WriteError:
        return "出力ファイル「" + out + "」の " + line + " 行目を書き込めません（" + r.systemText +
               "）。\n変換を中止しました。" + kept;
    }
    return {};
}

} // namespace dataconv
