/*
 * Splits master lines into fields and joins them again, and does the same between whole files and
 * lines. Commas are not quoted or escaped, so a value holding a comma or line break would read
 * back as extra fields or lines; the two messages ask the user to remove them.
 */
#include "core/masters/MasterLine.h"

#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"

#include <filesystem>

namespace homeplan {

// Empty fields are kept, so n commas give n + 1 fields: "a,,b," gives "a", "", "b", "", and an
// empty line gives one empty field.
std::vector<std::string> SplitMasterLine(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            // After a trailing comma start equals line.size(), which substr accepts, giving the
            // last empty field.
            fields.emplace_back(line.substr(start));
            return fields;
        }
        fields.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string JoinMasterLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        line += fields[i];
    }
    return line;
}

std::string CommaInValueMessage(std::string_view caption) {
    return "「" + std::string(caption) +
           "」に半角のカンマ「,"
           "」があります。カンマはファイルに保存できないため、取り除いてください。";
}

std::string BreakInValueMessage(std::string_view caption) {
    return "「" + std::string(caption) +
           "」に改行があります。改行はファイルに保存できないため、取り除いてください。";
}

std::vector<std::string> ReadMasterFile(const std::string& path) {
    std::vector<std::string> lines;
    std::error_code ec;
    // A missing file gives an empty list, not an error.
    if (!std::filesystem::exists(platform::NativePath(path), ec)) return lines;
    const std::string text = ReadTextFile(path);
    // Each line is copied because text is gone once the function returns.
    ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::string MasterFileText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        // The last line gets its CR LF too; no lines give an empty text.
        text += "\r\n";
    }
    return text;
}

} // namespace homeplan
