/*
 * Carries the ten integer settings between AppSettingsData and a text with one number on each
 * line. Reading goes through ReadWholeFile into ParseConf, writing through FormatConf into
 * WriteFileAtomically. Both directions number the fields with s.at(0) to s.at(9), so the order of
 * lines is the file format.
 */
#include "app/ConfFile.h"

#include "app/CoreError.h"
#include "app/SafeFile.h"

#include <charconv>
#include <filesystem>

namespace homeplan {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
} // namespace

// Takes the first word of each non-blank line and ignores the rest, so "5 abc\n\n7" gives field 0
// = 5, field 1 = 7 and fields 2 to 9 = 0. Blank text leaves s untouched. A bad word throws after
// the earlier fields were stored.
void ParseConf(std::string_view text, AppSettingsData& s) {
    std::size_t pos = 0;
    auto onlyBlanksLeft = [&] {
        for (std::size_t i = pos; i < text.size(); ++i)
            if (!IsSpace(text[i])) return false;
        return true;
    };
    while (!onlyBlanksLeft()) {
        for (int field = 0; field < 10; ++field) {
            while (pos < text.size() && IsSpace(text[pos])) ++pos;
            std::int32_t value = 0;
            if (pos < text.size()) {
                std::size_t end = pos;
                while (end < text.size() && !IsSpace(text[end])) ++end;
                std::string_view word = text.substr(pos, end - pos);
                std::string_view digits = word;
                // std::from_chars accepts a minus sign but no plus, so the plus is dropped first.
                if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
                auto [ptr, ec] =
                    std::from_chars(digits.data(), digits.data() + digits.size(), value);
                if (ec != std::errc() || ptr != digits.data() + digits.size() || digits.empty())
                    throw CoreError("設定ファイル「Conf.txt」の " + std::to_string(field + 1) +
                                        " 行目の値が整数ではありません: ",
                                    std::string(word));
                // skip the rest of the line
                pos = end;
                while (pos < text.size() && text[pos] != '\n') ++pos;
                if (pos < text.size()) ++pos;
            }
            s.at(field) = value;
        }
    }
}

bool ReadConfFile(const std::string& path, AppSettingsData& s) {
    std::error_code ec;
    // Only a clear "not there" counts as missing; if the check itself fails, ReadWholeFile gets to
    // report the problem.
    if (!std::filesystem::exists(path, ec) && !ec) return false;
    ParseConf(ReadWholeFile(path), s);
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
        // A zero in fields 0 and 1 is written as its default; for fields 2 and 3 the default is
        // zero itself.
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
