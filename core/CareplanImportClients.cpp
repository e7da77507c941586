/*
 * Matches imported clients to lines of the client master and rewrites the master with the chosen
 * changes. The index FindMasterClient returns and the members CompareClient lists are what a
 * ClientUpdate carries into UpdatedClientMaster. That index counts lines, so it holds only while
 * the master still has the lines it was taken from.
 */
#include "core/CareplanImportClients.h"

#include "core/CoreError.h"
#include "core/Platform.h"
#include "core/SafeFile.h"

#include <filesystem>
#include <map>

namespace homeplan::exchange {

std::optional<std::size_t> FindMasterClient(const std::vector<ClientRecord>& master,
                                            const ClientRecord& incoming) {
    std::optional<std::size_t> byNumber, byName;
    for (std::size_t i = 0; i < master.size(); ++i) {
        const ClientRecord& c = master[i];
        // A line that has a different number is never matched by name, so two clients who share a
        // name stay apart.
        if (!incoming.insuredNo.empty() && c.insuredNo == incoming.insuredNo)
            byNumber = i;
        else if (c.insuredNo.empty() && !c.name.empty() && c.name == incoming.name)
            byName = i;
    }
    return byNumber ? byNumber : byName;
}

std::vector<ClientDifference> CompareClient(const ClientRecord& current,
                                            const ClientRecord& incoming) {
    std::vector<ClientDifference> out;
    for (const auto& f : ClientRecord::Fields()) {
        const std::string& in = incoming.*f.member;
        if (!in.empty() && in != current.*f.member)
            out.push_back({f.member, f.caption, current.*f.member, in});
    }
    return out;
}

std::string UpdatedClientMaster(std::string_view oldBytes,
                                const std::vector<ClientUpdate>& updates) {
    std::vector<std::string> lines;
    ForEachLine(oldBytes, [&](std::string_view l) { lines.emplace_back(l); });
    std::map<std::size_t, ClientRecord> changed;
    std::string added;
    for (const ClientUpdate& u : updates) {
        if (!u.line) {
            added += u.incoming.Line() + "\r\n";
            continue;
        }
        if (*u.line >= lines.size()) throw CoreError("利用者マスターの行が見つかりません。");
        if (u.take.empty()) continue;
        // The line is parsed once and kept, so several updates to one line add up; where two take
        // the same field, the later one wins.
        auto it = changed.find(*u.line);
        if (it == changed.end())
            it = changed.emplace(*u.line, ClientRecord::Parse(lines[*u.line])).first;
        for (auto member : u.take)
            it->second.*member = u.incoming.*member;
    }
    for (auto& [index, record] : changed)
        lines[index] = record.Line();
    std::string out;
    // The last line gets its CR LF too, so the first added client starts on a line of its own.
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out + added;
}

void WriteClientMaster(const std::string& path, const std::vector<ClientUpdate>& updates) {
    std::error_code ec;
    const std::string old = std::filesystem::exists(platform::NativePath(path), ec)
                                ? ReadWholeFile(path)
                                : std::string();
    // The new text is complete before writing starts: an index past the end throws with the file
    // untouched.
    WriteFileAtomically(path, UpdatedClientMaster(old, updates));
}

} // namespace homeplan::exchange
