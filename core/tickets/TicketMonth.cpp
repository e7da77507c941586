// The tickets of the whole office's month: the plans in force, making the
// month's tickets at once, and checking them.
#include "core/plan/Deadlines.h"
#include "core/plan/PlanFile.h"
#include "core/platform/CoreError.h"
#include "core/text/EraDate.h"
#include "core/tickets/Tickets.h"

#include <filesystem>
#include <map>

namespace homeplan {

// Makes and checks the tickets of a whole office for one month. PlansInForce picks each client's
// newest finished plan dated by the month's end, MakeMonthTickets turns these into tickets for
// clients who have none yet, and AppendTickets checks the batch and appends it to the ticket file.
// Trouble with one plan or client is collected beside the results rather than ending the run.
// CheckMonth goes the other way: it takes a ticket file already read and checks the month's latest
// tickets against the masters.
std::string AppendTickets(const std::string& path, std::vector<TicketRecord>& tickets) {
    std::vector<std::string> lines;
    for (TicketRecord& t : tickets) {
        // Lines are gathered first and written in one append below, so a ticket that fails here
        // leaves the file untouched, even for the tickets before it.
        if (std::string why = t.Check(); !why.empty()) throw CoreError(why, t.version.client);
        // The id and time are filled into the caller's own record, which then matches what was
        // written; values already set are kept.
        if (t.version.id.empty()) t.version.id = NewVersionId();
        if (t.version.writtenAt.empty()) t.version.writtenAt = NowStamp();
        lines.push_back(t.Line());
    }
    if (lines.empty()) return {};
    std::vector<std::string_view> views(lines.begin(), lines.end());
    return AppendRecordLines(path, views, nullptr);
}

// Chooses by client name across all files, in two passes: listings decide the winner, then the
// winning record alone is located and loaded. The result follows the order in which names first
// appear, which the sorted map would lose.
std::vector<PlanInForce>
PlansInForce(const std::vector<std::string>& planPaths, const CalMonth& month,
             std::vector<std::pair<std::string, std::string>>& unreadable) {
    const CalDate last{month.year, month.month, DaysInMonth(month.year, month.month)};
    struct Best {
        CalDate date;
        std::string file;
        PlanListEntry entry;
    };
    std::map<std::string, Best> best;
    std::vector<std::string> order;
    for (const std::string& path : planPaths) {
        PlanListing listing;
        try {
            listing = ListPlanFile(path);
        } catch (const std::exception& e) {
            unreadable.emplace_back(path, e.what());
            continue;
        }
        for (PlanListEntry& e : listing.entries) {
            if (e.unfinished) continue;
            const std::optional<CalDate> date = ParseDateText(e.date);
            // A plan dated after the month's last day isn't in force yet. For April, plans of
            // 04/01 and 04/20 leave the one of 04/20, and one of 05/01 is passed over.
            if (!date || *date > last) continue;
            const auto it = best.find(e.name);
            if (it == best.end()) order.push_back(e.name);
            // On equal dates the entry read later wins, so the order of planPaths and of the
            // entries within a file decides ties.
            if (it == best.end() || !(*date < it->second.date)) {
                // The name is copied first because the entry is moved away in the next statement.
                const std::string name = e.name;
                best[name] = Best{*date, path, std::move(e)};
            }
        }
    }
    std::vector<PlanInForce> out;
    for (const std::string& name : order) {
        const Best& b = best.at(name);
        try {
            const std::optional<FoundRecord> found = LocatePlanRecord(b.file, b.entry);
            if (found) out.push_back({name, found->record, b.file, found->line});
        } catch (const std::exception& e) {
            unreadable.emplace_back(b.file, e.what());
        }
    }
    return out;
}

// Clients with a ticket for the month are skipped, so running it again adds only tickets still
// lacking.
MonthBatch MakeMonthTickets(const std::string& folder, const CalMonth& month,
                            const std::string& madeOn) {
    namespace fs = std::filesystem;
    auto in = [&](const char* name) { return (fs::path(folder) / name).string(); };
    const std::vector<ClientRecord> clients = ReadClientFile(in(kClientFileName));
    const std::vector<OfficeRecord> offices = ReadOfficeFile(in(kOfficeFileName));
    const std::vector<ServiceCodeRecord> codes = ReadServiceCodeFile(in(kServiceCodeFileName));
    const std::string ticketPath = in(kTicketFileName);
    // Read without a filter on client or month, since the codes to reuse come from tickets of
    // other months.
    const TicketFile tickets = ReadTicketFile(ticketPath);
    const CodeMemory memory = RememberCodes(tickets);
    const std::string yyyymm = FormatYearMonth(month);

    MonthBatch out;
    std::vector<std::pair<std::string, std::string>> unreadable;
    for (const PlanInForce& p : PlansInForce(PlanFilesIn(folder), month, unreadable)) {
        if (FindTicket(tickets, p.client, yyyymm)) {
            out.skipped.push_back(p.client);
            continue;
        }
        const std::optional<ClientRecord> client = FindClient(clients, p.client);
        if (!client) {
            out.failed.emplace_back(p.client, "利用者マスター（Riyou.txt）にいません。");
            continue;
        }
        try {
            TicketRecord t = MakeTicket(p.plan, *client, month, offices, codes, memory);
            t.madeOn = madeOn;
            out.made.push_back(std::move(t));
        } catch (const CoreError& e) {
            // Only a CoreError is held against the single client. Any other exception leaves the
            // function before the append, and nothing is written.
            out.failed.emplace_back(p.client, e.what());
        }
    }
    // Failures that belong to a file and not to a client carry an empty client name.
    for (const auto& [file, why] : unreadable)
        out.failed.emplace_back(std::string(), file + ": " + why);
    // A line not read may hold a client's ticket of the month: named, so that
    // a ticket made anew is not taken for the only one.
    for (std::string& why : LinesNotRead(tickets, kTicketFileName))
        out.failed.emplace_back(std::string(), std::move(why));
    // The append comes after the loop, so all tickets made go to the file together.
    out.notice = AppendTickets(ticketPath, out.made);
    return out;
}

// The results keep pointers to the records of `file`, which must outlive them. The masters are
// read afresh on each call.
std::vector<ClientCheck> CheckMonth(const TicketFile& file, std::string_view yyyymm,
                                    const std::string& folder) {
    namespace fs = std::filesystem;
    auto in = [&](const char* name) { return (fs::path(folder) / name).string(); };
    const std::vector<ClientRecord> clients = ReadClientFile(in(kClientFileName));
    const std::vector<OfficeRecord> offices = ReadOfficeFile(in(kOfficeFileName));
    const std::vector<ServiceCodeRecord> codes = ReadServiceCodeFile(in(kServiceCodeFileName));
    std::vector<ClientCheck> out;
    for (const TicketRecord* t : file.latest) {
        if (t->month != yyyymm) continue;
        const std::optional<ClientRecord> client = FindClient(clients, t->version.client);
        // A client missing from the master is passed as null; the ticket is still calculated and
        // the absence becomes one of its problems.
        out.push_back({t, CheckTicket(*t, client ? &*client : nullptr, codes, offices)});
    }
    return out;
}

} // namespace homeplan
