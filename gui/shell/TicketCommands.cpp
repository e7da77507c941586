/*
 * Runs the ticket commands that need no window: merging insurers' code lists into the service code
 * master, making a month's tickets, and writing one client's ticket as a PDF. Each command
 * converts its arguments, leaves the work to the core or report functions, and turns the outcome
 * into printed rows and an exit code. They share no state and can be called in any order. Text
 * crosses two encodings on the way: arguments and error messages are UTF-8, while names from the
 * data files are Shift-JIS.
 */
#include "gui/shell/TicketCommands.h"

#include "core/platform/CoreError.h"
#include "core/platform/SafeFile.h"
#include "core/tickets/ServiceCodes.h"
#include "core/tickets/Tickets.h"
#include "gui/reports/TicketReports.h"
#include "gui/shell/CommandOutput.h"
#include "gui/shell/ConsoleLines.h"
#include "gui/shell/PdfCommand.h"
#include "gui/shell/TicketCheckCommand.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>

using namespace homeplan;

namespace {

// Gives four columns: the code, the name, the units, and from and until joined by a hyphen into
// one.
QStringList CodeColumns(const ServiceCodeRecord& c) {
    return {QString::fromLatin1(c.code.c_str()), FromSjis(c.name), FromSjis(c.units),
            QString::fromLatin1(c.from.c_str()) + QLatin1Char('-') +
                QString::fromLatin1(c.until.c_str())};
}

} // namespace

int RunImportCodesCommand(int count, char** files) {
    try {
        // Every list is read and checked before the master is touched.
        std::vector<ServiceCodeRecord> incoming;
        // The lists are joined in the order of the command line. If the second of three files
        // fails, the exception leaves the loop: the first is not imported either, and the third is
        // not opened.
        for (int i = 0; i < count; ++i) {
            const std::vector<ServiceCodeRecord> codes =
                ReadInsurerCodeCsv(ReadWholeFile(files[i]), files[i]);
            incoming.insert(incoming.end(), codes.begin(), codes.end());
        }
        const CodeImportPlan plan = ImportCodes(kServiceCodeFileName, incoming);
        for (const ServiceCodeRecord& c : plan.added)
            PrintColumns(stdout, QStringList{QString::fromUtf8("追加")} + CodeColumns(c));
        // Each pair holds the code before and after the import. The row has six columns: the
        // label, the four new ones, and the four old ones joined by blanks into the last.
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
        // The message is UTF-8 but the value it concerns is Shift-JIS, so each is decoded on its
        // own before they are joined. Without a value the quotation marks are left out too.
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
        // The current date as text with leading zeros, 2026/04/01 for 1 April 2026.
        const std::string today =
            QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toStdString();
        const MonthBatch batch = MakeMonthTickets(".", *month, today);
        // A notice is printed as an error but does not change the exit code.
        if (!batch.notice.empty()) PrintError(QString::fromUtf8(batch.notice));
        for (const TicketRecord& t : batch.made)
            PrintColumns(stdout, {QString::fromUtf8("作成"), FromSjis(t.version.client)});
        for (const std::string& c : batch.skipped)
            PrintColumns(stdout, {QString::fromUtf8("作成済み"), FromSjis(c)});
        for (const auto& [client, why] : batch.failed)
            PrintColumns(stderr, {QString::fromUtf8("作成できません"), FromSjis(client),
                                  QString::fromUtf8(why)});
        // Clients whose ticket already existed do not count as failures. One client that failed
        // makes the code 1, even though the tickets listed as made were made.
        return batch.failed.empty() ? 0 : 1;
    } catch (const CoreError& e) {
        PrintError(QString::fromUtf8(e.what()) +
                   QString::fromUtf8(" 利用票は1件も作成していません。"));
        return 1;
    }
}

int RunTicketPdfCommand(const char* ticketFile, const char* client, const char* yyyymm,
                        const char* outPdf, const char* office, bool force) {
    using namespace homeplan::pdfcmd;
    const std::optional<CalMonth> month = MonthArgument(yyyymm);
    if (!month) return 2;
    // Decided before the ticket file is read, so a refused output path ends the command with
    // nothing written.
    if (const QString why = RefuseOutput(ticketFile, outPdf, force, U("利用票")); !why.isEmpty()) {
        Fail(why);
        return 1;
    }
    try {
        (void)ReadWholeFile(ticketFile); // a file that is not there is named
        // The argument is UTF-8 while the records hold the client in Shift-JIS, so the name is
        // converted once and used both to read the file and to find the ticket.
        const std::string name = ToSjis(QString::fromUtf8(client));
        const TicketFile file = ReadTicketFile(ticketFile, name, FormatYearMonth(*month));
        // A line not read may be a later version of this very ticket: the
        // sheet is made from what can be read, and the line is named.
        for (const std::string& why : LinesNotRead(file, ticketFile))
            PrintUtf8Error(why);
        const TicketRecord* t = FindTicket(file, name, FormatYearMonth(*month));
        if (!t) {
            Fail(U("%1: 「%2」の %3 の利用票はありません。")
                     .arg(QString::fromUtf8(ticketFile), QString::fromUtf8(client),
                          QString::fromUtf8(yyyymm)));
            return 1;
        }
        const report::TicketPaper paper = report::TicketPaperOf(*t);
        const std::string no = office ? office : "";
        // An office that was asked for must have at least one line in this ticket. Otherwise the
        // command stops here, before a sheet without lines could be made.
        if (!no.empty() && std::none_of(paper.lines.begin(), paper.lines.end(),
                                        [&](const TicketLine& l) { return l.office == no; })) {
            Fail(U("この利用票に事業所番号 %1 の行はありません。").arg(QString::fromUtf8(office)));
            return 1;
        }
        // The report is a temporary that lives until the end of this statement, and so through the
        // whole of WritePdf. When splitting the statement, keep the report in a variable of its
        // own.
        report::WritePdf(report::PagePointers(report::MakeTicketReport(paper, no)),
                         PathFromBytes(outPdf));
        PassOnMessages();
        return 0;
    } catch (const std::exception& e) {
        // Needed on this path as well as after a success; here the messages come before the error
        // that ended the command.
        PassOnMessages();
        Fail(msg::ErrorText(e));
        return 1;
    }
}
