/*
 * Decides whether plan lines may go into a path and words the refusal. OwnFileKind looks for the
 * program's own files by identity first, then by the name given, then by the name a link leads to.
 * RefusePlanLines asks it before it looks at the file's type, size and content, so the cheap tests
 * come before the scan. In both, an empty result means no objection.
 */
#include "core/masters/WorkFolder.h"

#include "core/exchange/CareplanImport.h"
#include "core/plan/PlanFile.h"
#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"

#include <filesystem>
#include <string_view>

namespace homeplan {

namespace {
namespace fs = std::filesystem;

// What each of the program's own files is, for messages.
const char* KindOf(std::string_view name) {
    if (name == kClientFileName) return "利用者マスター";
    if (name == kAuthorFileName) return "自社情報（作成者）のマスター";
    if (name == kServiceFileName) return "サービスのマスター";
    if (name == kOfficeFileName) return "サービス事業所のマスター";
    if (name == kPhraseFileName) return "文例のファイル";
    if (name == kConfFileName) return "設定ファイル";
    if (name == kPrefsFileName) return "設定ファイル";
    if (name == kMeetingFileName) return "サービス担当者会議の記録";
    if (name == kSupportFileName) return "支援経過の記録";
    // The ticket and service code files of kWorkFolderFiles have no line above and get this
    // general wording.
    return "このプログラムのファイル";
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The kind a file name alone tells (the name of a path or of a link's target).
std::string KindByName(const std::string& name) {
    if (EndsWith(name, ".unfinished"))
        return "保存が途中で切れた記録を移したファイル（" + name + "）";
    if (EndsWith(name, kAppendingSuffix)) return "保存の途中の記録（" + name + "）";
    if (EndsWith(name, kStagingSuffix)) return "取込の途中の一時ファイル（" + name + "）";
    if (exchange::ParseSetFileName(name)) return "連携CSVのファイル（" + name + "）";
    return {};
}

bool Same(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // Compares the files and not the spelling, so a relative path or a link to the same file
    // matches. An error, as when neither file exists, counts as no match.
    return fs::equivalent(a, b, ec) && !ec;
}

} // namespace

std::string OwnFileKind(const std::string& path) {
    const fs::path target = platform::NativePath(path);
    std::error_code ec;
    for (const char* own : kWorkFolderFiles) {
        const std::string lock = std::string(own) + ".lock";
        if (Same(platform::NativePath(own), target))
            return std::string(KindOf(own)) + "（" + own + "）";
        if (Same(platform::NativePath(lock), target))
            return std::string(KindOf(own)) + "のロックファイル（" + lock + "）";
    }
    if (std::string kind = KindByName(platform::PathString(target.filename())); !kind.empty())
        return kind;
    // Reached when the given name tells nothing: a link "plan.txt" to "a.unfinished" is recognised
    // here. A path that cannot be resolved has no kind.
    const fs::path real = fs::canonical(target, ec);
    if (!ec) return KindByName(platform::PathString(real.filename()));
    return {};
}

std::string RefusePlanLines(const std::string& path) {
    const std::string named = "ファイル「" + path + "」";
    if (const std::string kind = OwnFileKind(path); !kind.empty())
        return named + "は" + kind + "です。計画データはここに書き込みません。";
    std::error_code ec;
    const fs::path native = platform::NativePath(path);
    const fs::file_status st = fs::status(native, ec);
    // The type is tested and not the error code, since a file yet to be created is a normal case.
    // A status that cannot be determined is not "regular" and is refused below.
    if (st.type() == fs::file_type::not_found) return {};
    if (st.type() != fs::file_type::regular)
        return named + "は通常のファイルではありません。計画データはここに書き込みません。";
    // If the size cannot be read, the scan below decides.
    if (fs::file_size(native, ec) == 0 && !ec) return {};
    // Stops at the first line of a plan's layout.
    struct Found {};
    // Cleared by the callback for lines without a plan's layout. One plan line is enough to accept
    // the file, even after ten others; with none, the file is accepted only if this stayed true.
    bool blankOnly = true;
    try {
        // Found is a type of its own, so the catch ends the scan early without hiding a CoreError,
        // which goes on to the caller.
        ScanPlanFile(
            path, [](PlanListEntry&&) { throw Found{}; }, [&](long) { blankOnly = false; });
    } catch (const Found&) {
        return {};
    }
    if (blankOnly) return {};
    return named + "には計画の形の行がありません（計画データのファイルではありません）。"
                   "計画データはここに書き込みません。";
}

} // namespace homeplan
