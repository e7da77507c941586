#include "gui/shell/TicketCheckCommand.h"

#include "core/CoreError.h"
#include "core/SafeFile.h"
#include "core/Tickets.h"
#include "gui/shell/CommandOutput.h"
#include "gui/widgets/Codec.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>

using namespace homeplan;

namespace {
QString Units(long n) {
    return QString::number(n);
}
} // namespace

std::optional<CalMonth> MonthArgument(const char* text) {
    const std::optional<CalMonth> m = ParseYearMonth(text);
    if (!m)
        PrintError(QString::fromUtf8("対象年月は YYYYMM（例 202701）で指定してください: ") +
                   QString::fromUtf8(text));
    return m;
}

bool IsTicketCheckCommandLine(int argc, char** argv) {
    return argc == 4 && std::strcmp(argv[1], "--ticket-check") == 0 && ParseYearMonth(argv[3]);
}

int RunTicketCheckCommandLine(int& argc, char** argv) {
    QCoreApplication app(argc, argv);
    return RunTicketCheckCommand(argv[2], argv[3]);
}

int RunTicketCheckCommand(const char* ticketFile, const char* yyyymm) {
    const std::optional<CalMonth> month = MonthArgument(yyyymm);
    if (!month) return 2;
    try {
        // A file that is not there is a mistake, not an empty month.
        (void)ReadWholeFile(ticketFile);
        const TicketFile file = ReadTicketFile(ticketFile, {}, FormatYearMonth(*month));
        bool problem = !file.badLines.empty() || file.unfinishedLine != 0;
        for (long line : file.badLines)
            PrintError(QString::fromUtf8(ticketFile) +
                       QString::fromUtf8(" %1 行目: 利用票の記録として読めません。").arg(line));
        if (file.unfinishedLine != 0)
            PrintError(QString::fromUtf8(ticketFile) +
                       QString::fromUtf8(" %1 行目: 保存が途中で切れた記録です。")
                           .arg(file.unfinishedLine));
        const std::vector<ClientCheck> checks = CheckMonth(file, FormatYearMonth(*month), ".");
        PrintColumns(stdout, {QString::fromUtf8("利用者"), QString::fromUtf8("要介護状態区分"),
                              QString::fromUtf8("区分支給限度基準額"),
                              QString::fromUtf8("合計単位数"), QString::fromUtf8("超過単位数"),
                              QString::fromUtf8("費用総額"), QString::fromUtf8("保険給付額"),
                              QString::fromUtf8("利用者負担（保険対象分）"),
                              QString::fromUtf8("利用者負担（全額負担分）")});
        for (const ClientCheck& c : checks) {
            const BenefitResult& r = c.check.result;
            PrintColumns(stdout, {FromSjis(c.ticket->version.client), FromSjis(c.check.levelUsed),
                                  Units(c.check.limit), Units(r.countedUnits), Units(r.over),
                                  Units(r.total.cost), Units(r.total.benefit),
                                  Units(r.total.userInsured), Units(r.total.userFull)});
            // Per office and kind of service: what the benefit statement
            // (給付管理票) takes, the units within the limit.
            for (const CostRow& row : r.rows)
                PrintColumns(stdout,
                             {FromSjis(c.ticket->version.client), QString::fromUtf8("内訳"),
                              FromSjis(row.office), FromSjis(row.kindCode),
                              QString::fromLatin1(FormatUnitPrice(row.priceHundredths).c_str()),
                              Units(row.within), Units(row.over), Units(row.cost),
                              Units(row.benefit), Units(row.userInsured), Units(row.userFull)});
        }
        for (const ClientCheck& c : checks)
            for (const TicketProblem& p : c.check.problems) {
                problem = true;
                PrintColumns(stdout, {FromSjis(c.ticket->version.client), QString::fromUtf8("問題"),
                                      QString::fromUtf8(p.text())});
            }
        return problem ? 1 : 0;
    } catch (const CoreError& e) {
        PrintError(QString::fromUtf8(e.what()));
        return 1;
    }
}
