#pragma once
// Clients of an imported set against the client master (Riyou.txt): which
// master line a client is, what differs field by field, and the master
// rewritten once with what the user chose. Nothing of a master line changes
// unless its field was chosen. No Qt.
#include "core/masters/MasterRecords.h"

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
// chosen fields into the master line `known` (as it was read).
struct ClientUpdate {
    ClientRecord incoming;
    std::optional<ClientRecord> known; // nothing: a new client
    std::vector<std::string ClientRecord::*> take;
};
// The master's lines with the updates. Each client is found in `lines` as
// they are now, by 被保険者番号 and name (FindMasterClient), never by where
// it was: a chosen field is replaced when the line still holds the value
// that was read, a new client is appended unless the master holds it by
// now. Every other line stays byte for byte. What could not be done as
// chosen is added to `notes` (UTF-8). Throws CoreError when a value cannot
// be written into a line.
// An update that could not be done as chosen: its index and why (UTF-8).
struct ClientNote {
    std::size_t update;
    std::string message;
};
std::vector<std::string> UpdatedClientLines(const std::vector<std::string>& lines,
                                            const std::vector<ClientUpdate>& updates,
                                            std::vector<ClientNote>& notes);
// Writes the updates by the masters' own write: the master read under its
// lock, the updates applied, and the file replaced only when no one wrote it
// in between (WriteMasterIfUnchanged); else the same again on the file as it
// is then. Returns the notes. Throws CoreError naming the file.
std::vector<ClientNote> WriteClientMaster(const std::string& path,
                                          const std::vector<ClientUpdate>& updates);

} // namespace homeplan::exchange
