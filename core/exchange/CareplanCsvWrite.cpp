// Writing the files of an export: the names of one office's set, and the
// sets on disk.
#include "core/exchange/CareplanCsv.h"

#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace homeplan::exchange {

FileSet FileNames(const std::string& senderNo, const std::string& receiverNo,
                  const std::string& receiverKind, const std::string& stamp) {
    // The stamp and the extension must stay at the very end, because SameSetIn cuts them off by
    // length to compare names without their time.
    const std::string tail =
        senderNo + "_" + kSenderKind + "_" + receiverNo + "_" + receiverKind + "_" + stamp + ".CSV";
    // The order is supplement, sheet (1), sheet (2), weekly; ExportPlan pairs the contents with
    // the names by this index.
    return {{"UPHOSOKU_000000_" + tail, "UP1KYO_" + tail, "UP2KYO_" + tail, "UP3KYO_" + tail}};
}

namespace {

// Problems of the receivers chosen: none chosen, one chosen twice, or a
// master line unfit.
void CheckReceivers(const Source& src, const std::vector<std::size_t>& receivers,
                    std::vector<Finding>& problems) {
    if (receivers.empty())
        problems.push_back({"送付先", "事業所", "送付先の事業所が選ばれていません。", {}});
    for (std::size_t k = 0; k < receivers.size(); ++k) {
        const std::size_t i = receivers[k];
        // at() throws for an index beyond the master, so the plain src.offices[i] in ExportPlan is
        // reached only with valid indexes.
        const OfficeRecord& o = src.offices.at(i);
        // Only the receivers before k are searched, so {3, 5, 3} is reported once, at the second
        // 3. A repeated office would get the same file names twice.
        if (std::find(receivers.begin(), receivers.begin() + k, i) != receivers.begin() + k) {
            problems.push_back({"送付先", "事業所", "同じ事業所が2回選ばれています。", o.officeNo});
            continue;
        }
        const std::string msg = o.Check();
        if (!msg.empty()) problems.push_back({"事業所マスター", "事業所", msg, o.name});
    }
}

// A set of the folder with the same four contents as `files` for the same
// sender and receiver (any time stamp), or nothing.
std::optional<std::vector<std::string>>
SameSetIn(const std::string& folder, const std::vector<NewFile>& files, const std::string& stamp) {
    namespace fs = std::filesystem;
    // The names without their stamp: "UPHOSOKU_..._" + stamp + ".CSV".
    const std::size_t cut = files[0].name.size() - stamp.size() - 4;
    const std::string head = files[0].name.substr(0, cut);
    std::error_code ec;
    const fs::path dir = platform::NativePath(folder);
    // The error_code overloads do not throw for a file system error: a folder that cannot be
    // listed ends the loop and counts as holding no such set.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = platform::PathString(it->path().filename());
        if (name.size() != files[0].name.size() || name.compare(0, cut, head) != 0) continue;
        // Takes the stamp of the file found, from which the names of its three companions are
        // built.
        const std::string other = name.substr(cut, stamp.size());
        std::vector<std::string> names;
        bool same = true;
        for (const NewFile& f : files) {
            const std::string n =
                f.name.substr(0, f.name.size() - stamp.size() - 4) + other + ".CSV";
            names.push_back(n);
            try {
                // Once one file differs, the && keeps the remaining ones from being read.
                same = same && ReadWholeFile(platform::PathString(dir / platform::NativePath(n))) ==
                                   f.bytes;
            } catch (const CoreError&) {
                // A companion that cannot be read, for instance because it is missing, makes the
                // set a different one, not an error.
                same = false;
            }
        }
        if (same) return names;
    }
    return std::nullopt;
}

} // namespace

bool Outcome::AnyFailed() const {
    // A set that was already there does not count as failed.
    return std::any_of(offices.begin(), offices.end(), [](const OfficeResult& r) {
        return r.state == OfficeResult::State::Failed;
    });
}

Outcome ExportPlan(const Source& src, const std::vector<std::size_t>& receivers,
                   const std::string& folder, const std::string& stamp) {
    Built built = BuildTables(src);
    Outcome result;
    result.notes = std::move(built.notes);
    result.checks = std::move(built.checks);
    result.problems = std::move(built.problems);
    CheckReceivers(src, receivers, result.problems);
    // Thrown, not listed as a problem, because the stamp comes from the caller and not from the
    // user's data. The test precedes the return below, so a bad stamp shows up even when the plan
    // has problems.
    if (stamp.size() != 14 || !IsDigits(stamp, 14))
        throw CoreError("時刻の印が正しくありません: " + stamp);
    // Leaves before the folder is touched; offices and written are still empty, and the notes and
    // checks are handed back with the problems.
    if (!result.problems.empty()) return result;

    std::error_code ec;
    if (!std::filesystem::is_directory(platform::NativePath(folder), ec))
        throw CoreError("出力先のフォルダ「" + folder + "」がありません。");
    // What a killed export left behind, first.
    result.recovered = RecoverFileSets(folder);

    const Tables& t = built.tables;
    // Ten digits at this point: BuildSheet1 reports a missing or misshapen number as a problem,
    // and those have returned above.
    const std::string sender = t.sheet1[12].value; // 介護支援事業者コード
    // The contents are the same for every receiver and are formatted once; only the names differ.
    const std::string supplement = FormatLines({t.supplement});
    const std::string sheet1 = FormatLines({t.sheet1});
    const std::string sheet2 = FormatLines(t.sheet2);
    const std::string weekly = FormatLines(t.weekly);
    for (std::size_t i : receivers) {
        const OfficeRecord& o = src.offices[i];
        const FileSet names = FileNames(sender, o.officeNo, ServiceKindCode(o.kind), stamp);
        const std::vector<NewFile> files = {{names.names[0], supplement},
                                            {names.names[1], sheet1},
                                            {names.names[2], sheet2},
                                            {names.names[3], weekly}};
        OfficeResult r;
        r.office = i;
        // Looked up before writing, so repeating an export with a new stamp reports the old set
        // instead of adding a second copy of the same contents.
        if (auto there = SameSetIn(folder, files, stamp)) {
            r.state = OfficeResult::State::AlreadyThere;
            r.names = std::move(*there);
        } else {
            try {
                WriteNewFilesTogether(folder, files); // all four or none
                r.state = OfficeResult::State::Written;
                r.names = names.names;
                // Reached only when the whole set has been written, so `written` never lists a
                // file of a failed set.
                for (const std::string& n : names.names)
                    result.written.push_back(n);
            } catch (const CoreError& e) {
                // The failure stays with this office, and the loop goes on to the next; AnyFailed
                // tells the caller afterwards.
                r.state = OfficeResult::State::Failed;
                r.error = e.what();
            }
        }
        result.offices.push_back(std::move(r));
    }
    return result;
}

} // namespace homeplan::exchange
