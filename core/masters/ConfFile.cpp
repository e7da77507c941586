#include "core/masters/ConfFile.h"

#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"
#include "core/text/Sjis.h"

#include <charconv>
#include <filesystem>

namespace homeplan {

namespace {
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
// How much of a bad value the message quotes.
constexpr std::size_t kQuotedChars = 40;
} // namespace

// At most `chars` characters of a code page 932 text, "…" marking a cut.
std::string QuoteStart(std::string_view word, std::size_t chars) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < chars && pos < word.size(); ++n) {
        pos += CharLength(word, pos);
    }
    std::string out(word.substr(0, pos));
    if (pos < word.size()) out += "\x81\x63"; // …
    return out;
}

void ParseConf(std::string_view text, AppSettingsData& s) {
    // A UTF-8 byte-order mark, as some editors put it, is not part of the
    // first value.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    long lineNumber = 0;
    int field = 0; // the next value's place in its group of ten
    ForEachLine(
        text,
        [&](std::string_view line) {
            ++lineNumber;
            std::size_t pos = 0;
            while (pos < line.size() && IsSpace(line[pos]))
                ++pos;
            if (pos == line.size()) return; // a blank line holds no value
            std::size_t end = pos;
            while (end < line.size() && !IsSpace(line[end]))
                ++end;
            const std::string_view word = line.substr(pos, end - pos);
            std::string_view digits = word;
            if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
            std::int32_t value = 0;
            auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (ec != std::errc() || ptr != digits.data() + digits.size() || digits.empty())
                throw CoreError("設定ファイル「Conf.txt」の " + std::to_string(lineNumber) +
                                    " 行目の値が整数ではありません: ",
                                QuoteStart(word, kQuotedChars));
            s.at(field) = value;
            field = (field + 1) % 10;
        },
        /*loneCr=*/true);
    // A group cut short reads its missing values as 0.
    if (field != 0)
        for (; field < 10; ++field)
            s.at(field) = 0;
}

bool ReadConfFile(const std::string& path, AppSettingsData& s) {
    std::error_code ec;
    // symlink_status: a dangling link is a file that cannot be read, not a
    // first run.
    if (std::filesystem::symlink_status(platform::NativePath(path), ec).type() ==
        std::filesystem::file_type::not_found)
        return false;
    ParseConf(ReadTextFile(path), s);
    return true;
}

AppSettingsData FirstRunSettings() {
    AppSettingsData s;
    s.InputFillColor = 65535;
    s.PrintFillColor = 10789024;
    return s;
}

std::string FormatConf(const AppSettingsData& s) {
    static const std::int32_t defaults[4] = {65535, 10789024, 0, 0};
    std::string out;
    for (int i = 0; i < 10; ++i) {
        std::int32_t v = s.at(i);
        if (i < 4 && v == 0) v = defaults[i];
        out += std::to_string(v);
        out += "\r\n";
    }
    return out;
}

void WriteConfFile(const std::string& path, const AppSettingsData& s) {
    WriteFileAtomically(path, FormatConf(s));
}

} // namespace homeplan
