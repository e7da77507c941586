/*
 * Matches imported clients to master records, lists the fields that differ, and merges the chosen
 * ones back into the master's lines. The merge is a pure step from lines to lines, so the write
 * loop can run it again on newer content. Both the duplicate check for new clients and the lookup
 * of known ones go through the same matching function.
 */
#include "core/exchange/CareplanImportClients.h"

#include "core/masters/MasterLineMerge.h"
#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"

#include <filesystem>
#include <map>

namespace homeplan::exchange {

std::optional<std::size_t> FindMasterClient(const std::vector<ClientRecord>& master,
                                            const ClientRecord& incoming) {
    std::optional<std::size_t> byNumber, byName;
    // The scan runs to the end, so a later match replaces an earlier one. A name counts only on a
    // line without a number: the same name under another number is no match.
    for (std::size_t i = 0; i < master.size(); ++i) {
        const ClientRecord& c = master[i];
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

std::vector<std::string> UpdatedClientLines(const std::vector<std::string>& lines,
                                            const std::vector<ClientUpdate>& updates,
                                            std::vector<ClientNote>& notes) {
    // Stays index for index with `lines`; added clients follow after lines.size().
    std::vector<ClientRecord> records;
    for (const std::string& l : lines)
        records.push_back(ClientRecord::Parse(l));
    std::map<std::size_t, ClientRecord> changed;
    std::vector<std::string> added;
    for (std::size_t n = 0; n < updates.size(); ++n) {
        const ClientUpdate& u = updates[n];
        if (!u.known) {
            if (FindMasterClient(records, u.incoming)) {
                notes.push_back({n, "利用者マスターにすでにあるため、追加しませんでした。"});
                continue;
            }
            added.push_back(u.incoming.Line());
            // Lets a second new client with the same number in this batch be found and noted, not
            // added twice.
            records.push_back(u.incoming);
            continue;
        }
        const auto at = FindMasterClient(records, *u.known);
        // An index past the lines is a client added in this same call, which has no line to change
        // yet.
        if (!at || *at >= lines.size()) {
            notes.push_back({n, "利用者マスターにこの利用者の行がなくなっているため、変更しません"
                                "でした。"});
            continue;
        }
        auto it = changed.find(*at);
        if (it == changed.end()) it = changed.emplace(*at, records[*at]).first;
        for (auto member : u.take) {
            // Compares with the line as read, not with the copy being edited, so an earlier update
            // in this batch does not look like a foreign change.
            if (records[*at].*member != (*u.known).*member) {
                notes.push_back({n, std::string(ClientRecord::Caption(member)) +
                                        "は他の端末で変更されていたため、変更しませんでした。"});
                continue;
            }
            it->second.*member = u.incoming.*member;
        }
    }
    std::vector<std::string> out = lines;
    for (auto& [index, record] : changed)
        if (!(record.Line() == records[index].Line())) out[index] = record.Line();
    out.insert(out.end(), added.begin(), added.end());
    return out;
}

std::vector<ClientNote> WriteClientMaster(const std::string& path,
                                          const std::vector<ClientUpdate>& updates) {
    MasterSnapshot read = ReadMasterSnapshot(path);
    for (;;) {
        // Fresh each round, so notes from a failed attempt are not returned.
        std::vector<ClientNote> notes;
        const std::vector<std::string> lines = UpdatedClientLines(read.lines, updates, notes);
        MasterSnapshot now;
        if (WriteMasterIfUnchanged(path, read, lines, now)) return notes;
        read = std::move(now); // written meanwhile: once more on the file as it is
    }
}

} // namespace homeplan::exchange
