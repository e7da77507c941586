#include "gui/shell/TicketCommands.h"

#include "core/CoreError.h"
#include "core/SafeFile.h"
#include "core/ServiceCodes.h"
#include "core/Tickets.h"
#include "gui/shell/CommandOutput.h"
#include "gui/widgets/Codec.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdio>

using namespace homeplan;

namespace {

QString Units(long n) {
    return QString::number(n);
}

QStringList CodeColumns(const ServiceCodeRecord& c) {
    return {QString::fromLatin1(c.code.c_str()), FromSjis(c.name), FromSjis(c.units),
            QString::fromLatin1(c.from.c_str()) + QLatin1Char('-') +
                QString::fromLatin1(c.until.c_str())};
}

// "YYYYMM" of the command line, or an error naming the argument.
std::optional<CalMonth> MonthArgument(const char* text) {
    const std::optional<CalMonth> m = ParseYearMonth(text);
    if (!m)
        PrintError(QString::fromUtf8("対象年月は YYYYMM（例 202701）で指定してください: ") +
                   QString::fromUtf8(text));
    return m;
}

} // namespace

int RunImportCodesCommand(int count, char** files) {
    try {
        // Every list is read and checked before the master is touched.
        std::vector<ServiceCodeRecord> incoming;
        for (int i = 0; i < count; ++i) {
            const std::vector<ServiceCodeRecord> codes =
                ReadInsurerCodeCsv(ReadWholeFile(files[i]), files[i]);
            incoming.insert(incoming.end(), codes.begin(), codes.end());
        }
        const CodeImportPlan plan = ImportCodes(kServiceCodeFileName, incoming);
        for (const ServiceCodeRecord& c : plan.added)
            PrintColumns(stdout, QStringList{QString::fromUtf8("追加")} + CodeColumns(c));
        for (const auto& [before, after] : plan.changed)
            PrintColumns(stdout, QStringList{QString::fromUtf8("変更")} + CodeColumns(after) +
                                     QStringList{QString::fromUtf8("（前: ") +
                                                 CodeColumns(before).join(QLatin1Char(' ')) +
                                                 QString::fromUtf8("）")});
        PrintLine(stdout, QString::fromUtf8("%1: 追加 %2 件、変更 %3 件、そのまま %4 件")
                              .arg(QString::fromUtf8(kServiceCodeFileName))
                              .arg(plan.added.size())
                              .arg(plan.changed.size())
                              .arg(plan.unchanged));
        return 0;
    } catch (const CoreError& e) {
        PrintError(QString::fromUtf8(e.what()) +
                   (e.value.empty()
                        ? QString()
                        : QString::fromUtf8("「") + FromSjis(e.value) + QString::fromUtf8("」")) +
                   QString::fromUtf8(" サービスコードは取り込んでいません。"));
        return 1;
    }
}

int RunTicketsForMonthCommand(const char* yyyymm) {
    const std::optional<CalMonth> month = MonthArgument(yyyymm);
    if (!month) return 2;
    try {
        const std::string today =
            QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toStdString();
        const MonthBatch batch = MakeMonthTickets(".", *month, today);
        if (!batch.notice.empty()) PrintError(QString::fromUtf8(batch.notice));
        for (const TicketRecord& t : batch.made)
            PrintColumns(stdout, {QString::fromUtf8("作成"), FromSjis(t.version.client)});
        for (const std::string& c : batch.skipped)
            PrintColumns(stdout, {QString::fromUtf8("作成済み"), FromSjis(c)});
        for (const auto& [client, why] : batch.failed)
            PrintColumns(stderr, {QString::fromUtf8("作成できません"), FromSjis(client),
                                  QString::fromUtf8(why)});
        return batch.failed.empty() ? 0 : 1;
    } catch (const CoreError& e) {
        PrintError(QString::fromUtf8(e.what()) +
                   QString::fromUtf8(" 利用票は1件も作成していません。"));
        return 1;
    }
}

int RunTicketCheckCommand(const char* ticketFile, const char* yyyymm) {
    const std::optional<CalMonth> month = MonthArgument(yyyymm);
    if (!month) return 2;
    try {
        // A file that is not there is a mistake, not an empty month.
        (void)ReadWholeFile(ticketFile);
        const TicketFile file = ReadTicketFile(ticketFile);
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
