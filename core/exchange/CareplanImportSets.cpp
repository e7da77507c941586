// Which files make a set: their names, the folders they lie in, and reading
// the files of one set.
#include "core/exchange/CareplanImport.h"

#include "core/exchange/CareplanImportParts.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"
#include "core/platform/SystemError.h"

#include <filesystem>
#include <map>

namespace homeplan::exchange {

using namespace parts;

// ---- File names ----

std::string SetFileName::setKey() const {
    // The parts that the files of one set share, without the prefix or the supplement's month.
    // FindSets groups files by this key, and ReadSet builds the name of an absent file from it.
    return sender + "_" + senderKind + "_" + receiver + "_" + receiverKind + "_" + stamp;
}

// Matches the prefix on an upper-cased copy, so case does not matter, and cuts the rest from the
// name as given. `UP1KYO_1300000043_43_1300000111_11_20261217093000.CSV` gives five parts. Any
// name that does not fit in full gives nullopt.
std::optional<SetFileName> ParseSetFileName(std::string_view fileName) {
    const std::string name = Upper(fileName);
    SetFileName out;
    std::string_view rest;
    bool found = false;
    // The index becomes the FileKind, so kPrefixes has to keep the order of the enumerators.
    for (std::size_t k = 0; k < 5 && !found; ++k) {
        const std::string_view prefix = kPrefixes[k];
        if (name.compare(0, prefix.size(), prefix) == 0) {
            out.kind = static_cast<FileKind>(k);
            rest = std::string_view(fileName).substr(prefix.size());
            found = true;
        }
    }
    if (!found) return std::nullopt;
    // The length is tested first; on a shorter rest `size() - 4` would wrap around.
    if (rest.size() < 4 || Upper(rest.substr(rest.size() - 4)) != ".CSV") return std::nullopt;
    rest.remove_suffix(4);
    std::vector<std::string> parts;
    // Empty pieces between two underscores are kept, so a doubled underscore changes the count and
    // the name is refused below.
    for (std::size_t start = 0;;) {
        const std::size_t end = rest.find('_', start);
        parts.emplace_back(
            rest.substr(start, end == std::string_view::npos ? rest.npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // The month is taken off the front here, so the check for five parts below serves the
    // supplement too.
    if (out.kind == FileKind::Supplement) {
        if (parts.empty() || !IsDigits(parts.front(), 6)) return std::nullopt;
        out.month = parts.front();
        parts.erase(parts.begin());
    }
    if (parts.size() != 5) return std::nullopt;
    if (!IsDigits(parts[0], 10) || parts[1].size() != 2 || !IsDigits(parts[2], 10) ||
        parts[3].size() != 2 || !IsDigits(parts[4], 14))
        return std::nullopt;
    out.sender = parts[0];
    out.senderKind = Upper(parts[1]);
    out.receiver = parts[2];
    out.receiverKind = Upper(parts[3]);
    out.stamp = parts[4];
    return out;
}

namespace {
// The name of the file a UTF-8 path leads to.
std::string FileName(const std::string& path) {
    return platform::PathString(platform::NativePath(path).filename());
}
} // namespace

namespace {

// A set of its own with one issue: a file or folder that gave no set.
ImportSet Skipped(const std::string& name, std::string why) {
    ImportSet s;
    s.issues.push_back({name, 0, {}, std::move(why), {}});
    return s;
}

// The files of a folder that a set may hold, sorted; what is skipped there
// goes to `loose`, and so does a folder without any.
std::vector<std::string> SetFilesIn(const std::string& folder, std::vector<ImportSet>& loose) {
    namespace fs = std::filesystem;
    std::vector<std::string> inside;
    std::size_t others = 0;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and `ec` is looked at afterwards.
    for (const auto& e : fs::directory_iterator(platform::NativePath(folder), ec)) {
        const std::string f = platform::PathString(e.path());
        if (!ParseSetFileName(FileName(f))) {
            ++others;
            continue;
        }
        std::error_code kind;
        if (e.is_regular_file(kind))
            inside.push_back(f);
        else // a folder, a FIFO, a device, a link that leads nowhere
            loose.push_back(Skipped(
                FileName(f), "連携CSVの名前ですが、読める通常のファイルではないため読みません。"));
    }
    // Tested before the empty case, since an unreadable folder leaves `inside` empty as well.
    if (ec)
        loose.push_back(
            Skipped(folder, "フォルダを読めません（" + SystemErrorText(ec.value()) + "）。"));
    else if (inside.empty())
        loose.push_back(
            Skipped(folder, "このフォルダには連携CSVのファイルがありません（ほかのファイル " +
                                std::to_string(others) + " 個）。"));
    // A directory is listed in no fixed order. Sorting makes it predictable which of two files for
    // the same slot FindSets keeps.
    std::sort(inside.begin(), inside.end());
    return inside;
}

} // namespace

// Opens folders one level deep, groups the files by setKey and puts the sets in order of their
// stamp. Whatever gave no set follows at the end, each as a set that holds one issue.
std::vector<ImportSet> FindSets(const std::vector<std::string>& paths) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::vector<ImportSet> loose;
    for (const std::string& p : paths) {
        std::error_code ec;
        // A path that cannot be looked at counts as a file here and is judged by its name below.
        if (fs::is_directory(platform::NativePath(p), ec)) {
            for (std::string& f : SetFilesIn(p, loose))
                files.push_back(std::move(f));
        } else {
            files.push_back(p);
        }
    }
    std::map<std::string, ImportSet> sets;
    for (const std::string& f : files) {
        const std::string name = FileName(f);
        const auto parsed = ParseSetFileName(name);
        if (!parsed) {
            ImportSet s;
            s.issues.push_back({name,
                                0,
                                {},
                                "連携CSVのファイル名（UP1KYO_・UP2KYO_・UP3KYO_・UPHOSOKU_・"
                                "DLT1KYO_ で始まる名前）ではないため読みません。",
                                {}});
            loose.push_back(std::move(s));
            continue;
        }
        if (parsed->kind == FileKind::Supplement && parsed->month != "000000") {
            ImportSet s;
            s.name = *parsed;
            s.issues.push_back({name,
                                0,
                                {},
                                "月ごとの計画・実績（第6・7表）とともに送る利用者補足情報のため"
                                "読みません。",
                                {}});
            loose.push_back(std::move(s));
            continue;
        }
        ImportSet& s = sets[parsed->setKey()];
        std::string& slot = s.paths[Index(parsed->kind)];
        // The first file names the set and sheet 1 replaces that name whenever it comes, so the
        // order of the paths does not matter. This has to run before the slot is filled, or the
        // first file would not be recognised.
        if (s.paths == std::array<std::string, 5>{} || parsed->kind == FileKind::Sheet1)
            s.name = *parsed;
        // The first file keeps the slot and a second one becomes an issue. The same path given
        // twice passes without one.
        if (!slot.empty() && slot != f)
            s.issues.push_back(
                {name, 0, {}, "同じ組のファイルが2つあります（" + slot + "）。", {}});
        else
            slot = f;
    }
    std::vector<ImportSet> out;
    for (auto& [key, s] : sets)
        out.push_back(std::move(s));
    // Stamps are 14 digits, so comparing them as text orders them as numbers. Sets with equal
    // stamps stay in the key order of the map.
    std::stable_sort(out.begin(), out.end(), [](const ImportSet& a, const ImportSet& b) {
        return a.name.stamp < b.name.stamp;
    });
    for (ImportSet& s : loose)
        out.push_back(std::move(s));
    return out;
}

// Reads what the set has and passes it to ConvertSet even when files are absent or failed;
// `present` tells which ones were read.
void ReadSet(ImportSet& set, const ImportLook& look) {
    namespace fs = std::filesystem;
    std::array<std::string, 5> bytes;
    SetBytes files;
    for (std::size_t k = 0; k < 5; ++k) {
        const std::string& path = set.paths[k];
        files.names[k] =
            path.empty() ? std::string(kPrefixes[k]) + set.name.setKey() + ".CSV" : FileName(path);
        // The supplement's name also carries a month, which setKey leaves out. FindSets lets a
        // supplement into a set with 000000 alone.
        if (k == Index(FileKind::Supplement) && path.empty())
            files.names[k] = std::string(kPrefixes[k]) + "000000_" + set.name.setKey() + ".CSV";
        if (path.empty()) continue;
        try {
            bytes[k] = ReadWholeFile(path);
            files.bytes[k] = bytes[k];
            files.present[k] = true;
        } catch (const CoreError& e) {
            set.issues.push_back({files.names[k], 0, {}, e.what(), {}});
        }
    }
    ConvertSet(set, files, look);
}

} // namespace homeplan::exchange
