#pragma once
// Clients of an imported set against the client master (Riyou.txt): which
// master line a client is, what differs field by field, and the master
// rewritten once with what the user chose. Nothing of a master line changes
// unless its field was chosen. No Qt.
#include "core/MasterRecords.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan::exchange {

// The master line (index into the records, as ReadClientFile gives them) of a
// client: the last line with the same 被保険者番号, else the last line without
// a number that has the same name.
std::optional<std::size_t> FindMasterClient(const std::vector<ClientRecord>& master,
                                            const ClientRecord& incoming);

// A field whose imported value differs from the master's (an empty imported
// value is no difference: the set did not say).
struct ClientDifference {
    std::string ClientRecord::*member;
    const char* caption; // UTF-8
    std::string current, incoming;
};
std::vector<ClientDifference> CompareClient(const ClientRecord& current,
                                            const ClientRecord& incoming);

// What to do with one imported client: add it as a new line, or take the
// chosen fields into master line `line`.
struct ClientUpdate {
    ClientRecord incoming;
    std::optional<std::size_t> line; // nothing: a new client
    std::vector<std::string ClientRecord::*> take;
};
// The master's bytes with the updates: chosen fields replaced in their lines,
// new clients appended (CR LF); every other line stays byte for byte.
// Throws CoreError when a value cannot be written into a line.
std::string UpdatedClientMaster(std::string_view oldBytes,
                                const std::vector<ClientUpdate>& updates);
// Reads the master at `path` (missing: empty), applies the updates and
// replaces the file once (WriteFileAtomically). Throws CoreError.
void WriteClientMaster(const std::string& path, const std::vector<ClientUpdate>& updates);

} // namespace homeplan::exchange
