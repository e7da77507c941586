/*
 * Holds settings as text in a map sorted by key and moves them between memory and a file of
 * "key=value" lines. A file is always written from the whole map, so changing one key means
 * reading, setting and writing back, as RememberPlanFile does. Set refuses the pairs that Parse
 * would not read back as they were.
 */
#include "core/masters/Prefs.h"

#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace homeplan {

std::string Prefs::Get(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

int Prefs::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string& v = it->second;
    int out = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole value must be a number: "12" counts, while "12px", " 12", "+12" and a number too
    // large for int give the fallback.
    if (ec != std::errc() || p != v.data() + v.size() || v.empty()) return fallback;
    return out;
}

void Prefs::Set(std::string_view key, std::string_view value) {
    // Parse skips an empty key and splits at the first "=": the key "a=b" with the value "c" would
    // come back as "a" with "b=c". A "=" in the value does no harm.
    if (key.empty() || key.find_first_of("=\r\n") != std::string_view::npos)
        throw CoreError("設定の名前が正しくありません。");
    if (value.find_first_of("\r\n") != std::string_view::npos)
        throw CoreError("設定の値に改行は使えません。", std::string(value));
    values_[std::string(key)] = std::string(value);
}

void Prefs::SetInt(std::string_view key, int value) {
    Set(key, std::to_string(value));
}

void Prefs::Parse(std::string_view text) {
    ForEachLine(text, [this](std::string_view line) {
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) return;
        values_[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
    });
}

std::string Prefs::Format() const {
    std::string out;
    // Lines come out in key order, not in the order they were read, and lines Parse skipped are
    // not written again.
    for (const auto& [k, v] : values_) {
        out += k;
        out += '=';
        out += v;
        out += "\r\n";
    }
    return out;
}

Prefs ReadPrefsFile(const std::string& path) {
    Prefs p;
    std::error_code ec;
    if (!std::filesystem::exists(platform::NativePath(path), ec)) return p;
    p.Parse(ReadTextFile(path));
    return p;
}

void WritePrefsFile(const Prefs& prefs, const std::string& path) {
    WriteFileAtomically(path, prefs.Format());
}

void RememberPlanFile(const std::string& planFile, const std::string& prefsPath) {
    try {
        Prefs p = ReadPrefsFile(prefsPath);
        // The same path again costs no write.
        if (p.Get(kLastPlanFileKey) == planFile) return;
        // A path holding a line break makes Set throw; the catch below then leaves the file with
        // its earlier value.
        p.Set(kLastPlanFileKey, planFile);
        WritePrefsFile(p, prefsPath);
    } catch (const std::exception&) {
    }
}

std::string LastPlanFile(const Prefs& prefs) {
    std::string file = prefs.Get(kLastPlanFileKey);
    std::error_code ec;
    // With the error code a failed lookup answers false instead of throwing. A folder of that name
    // does not count as a plan file.
    if (file.empty() || !std::filesystem::is_regular_file(platform::NativePath(file), ec))
        return {};
    return file;
}

std::string LastPlanFile() {
    try {
        return LastPlanFile(ReadPrefsFile());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace homeplan
