/*
 * Checks one month of a ticket file and prints the result as columns of UTF-8 text. A command line
 * is first recognised, then run; recognising it parses the month only to see that it is one, and
 * the run parses it again for its value, so the check can also be called directly with an
 * unchecked text. Names and codes are kept in Shift-JIS by the core and are converted here, just
 * before printing. The exit code collects what was found on the way: lines that could not be read,
 * problems of the tickets, or an error that ended the check.
 */
#include "gui/shell/TicketCheckCommand.h"

#include "core/platform/CoreError.h"
#include "core/platform/SafeFile.h"
#include "core/tickets/Tickets.h"
#include "gui/shell/ConsoleLines.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace homeplan;

namespace {
// Plain decimal digits without grouping, for the unit counts and the costs alike.
std::string Units(long n) {
    return std::to_string(n);
}
} // namespace

std::optional<CalMonth> MonthArgument(const char* text) {
    const std::optional<CalMonth> m = ParseYearMonth(text);
    if (!m)
        PrintUtf8Error(std::string("対象年月は YYYYMM（例 202701）で指定してください: ") + text);
    return m;
}

bool IsTicketCheckCommandLine(int argc, char** argv) {
    // The count comes first, so argv[1] and argv[3] are looked at only when they exist.
    return argc == 4 && std::strcmp(argv[1], "--ticket-check") == 0 && ParseYearMonth(argv[3]);
}

int RunTicketCheckCommandLine(int /*argc*/, char** argv) {
    return RunTicketCheckCommand(argv[2], argv[3]);
}

int RunTicketCheckCommand(const char* ticketFile, const char* yyyymm) {
    const std::optional<CalMonth> month = MonthArgument(yyyymm);
    if (!month) return 2;
    try {
        // A file that is not there is a mistake, not an empty month (opened
        // only to say so: the reading below takes the month's lines).
        std::fclose(OpenForReading(ticketFile));
        const TicketFile file = ReadTicketFile(ticketFile, {}, FormatYearMonth(*month));
        const std::vector<std::string> notRead = LinesNotRead(file, ticketFile);
        // A line that was not read makes the exit code 1 even when every client checks out, but
        // the table is still printed from the lines that were read.
        bool problem = !notRead.empty();
        for (const std::string& why : notRead)
            PrintUtf8Error(why);
        const std::vector<ClientCheck> checks = CheckMonth(file, FormatYearMonth(*month), ".");
        PrintUtf8Columns(stdout, {"利用者", "要介護状態区分", "区分支給限度基準額", "合計単位数",
                                  "超過単位数", "費用総額", "保険給付額",
                                  "利用者負担（保険対象分）", "利用者負担（全額負担分）"});
        for (const ClientCheck& c : checks) {
            const BenefitResult& r = c.check.result;
            const std::string client = Utf8OfSjis(c.ticket->version.client);
            PrintUtf8Columns(stdout, {client, Utf8OfSjis(c.check.levelUsed), Units(c.check.limit),
                                      Units(r.countedUnits), Units(r.over), Units(r.total.cost),
                                      Units(r.total.benefit), Units(r.total.userInsured),
                                      Units(r.total.userFull)});
            // Per office and kind of service: what the benefit statement
            // (給付管理票) takes, the units within the limit.
            for (const CostRow& row : r.rows)
                PrintUtf8Columns(stdout,
                                 {client, "内訳", Utf8OfSjis(row.office), Utf8OfSjis(row.kindCode),
                                  FormatUnitPrice(row.priceHundredths), Units(row.within),
                                  Units(row.over), Units(row.cost), Units(row.benefit),
                                  Units(row.userInsured), Units(row.userFull)});
        }
        // A second pass over the same checks, so the problem rows follow the whole table instead
        // of standing between the clients' rows.
        for (const ClientCheck& c : checks)
            for (const TicketProblem& p : c.check.problems) {
                problem = true;
                PrintUtf8Columns(stdout, {Utf8OfSjis(c.ticket->version.client), "問題", p.text()});
            }
        return problem ? 1 : 0;
    } catch (const CoreError& e) {
        // Rows printed before the error stay printed, and the exit code is the same as for a
        // problem found in the month.
        PrintUtf8Error(e.what());
        return 1;
    }
}
