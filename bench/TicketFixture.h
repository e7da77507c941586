#pragma once
// A working folder for the benchmarks of the month's tickets: the sample
// offices and codes, `clients` clients in the client master, and a year of
// tickets of 12 lines each for every one of them, the last month kTicketMonth.
#include "core/masters/MasterLine.h"
#include "core/platform/SafeFile.h"
#include "core/tickets/Tickets.h"

#include <filesystem>
#include <string>
#include <vector>

namespace homeplan::bench {

inline constexpr const char* kTicketMonth = "202701";

// Twelve lines over the sample offices and codes, on weekdays of the month.
inline std::vector<TicketLine> TwelveLines(int seed) {
    static const char* const kOfficeCode[][2] = {
        {"1390000111", "111111"}, {"1390000111", "112211"}, {"1390000113", "131111"},
        {"1390000115", "151111"}, {"1490000116", "161111"}, {"1390000112", "121111"}};
    std::vector<TicketLine> lines;
    for (int i = 0; i < 12; ++i) {
        TicketLine l;
        l.office = kOfficeCode[i % 6][0];
        l.code = kOfficeCode[i % 6][1];
        l.service = "\x96\x4B\x96\xE2\x89\xEE\x8C\xEC"; // 訪問介護
        l.hours = std::to_string(10 + i % 8) + "00-" + std::to_string(11 + i % 8) + "00";
        for (int d = 1 + (i + seed) % 7; d <= 28; d += 7)
            l.SetPlanned(d, 1);
        lines.push_back(std::move(l));
    }
    return lines;
}

inline void WriteTicketFolder(const std::filesystem::path& folder,
                              const std::filesystem::path& demo, int clients) {
    namespace fs = std::filesystem;
    for (const char* name : {kOfficeFileName, kServiceCodeFileName})
        fs::copy_file(demo / name, folder / name, fs::copy_options::overwrite_existing);
    std::vector<std::string> master;
    std::vector<TicketRecord> tickets;
    for (int c = 0; c < clients; ++c) {
        const std::string name = "\x97\x98\x97\x70\x8E\xD2" + std::to_string(c + 1); // 利用者N
        master.push_back(std::to_string(1000000001 + c) + "," + name +
                         ",1940/01/01,x,,,,2025/01/01,2028/12/31,"
                         "\x97\x76\x89\xEE\x8C\xEC\x82\x52,"); // 要介護３
        for (int m = 0; m < 12; ++m) {
            TicketRecord t;
            t.version.client = name;
            t.month = FormatYearMonth(m == 11 ? CalMonth{2027, 1} : CalMonth{2026, m + 2});
            t.careLevel = "\x97\x76\x89\xEE\x8C\xEC\x82\x52";
            t.madeOn = "2026/01/25";
            t.setLines(TwelveLines(c + m));
            tickets.push_back(std::move(t));
        }
    }
    WriteFileAtomically((folder / kClientFileName).string(), MasterFileText(master));
    const std::string path = (folder / kTicketFileName).string();
    fs::remove(path);
    AppendTickets(path, tickets);
}

} // namespace homeplan::bench
