#pragma once
// The command lines that make the month's tickets, on the working folder
// (the current directory): homeplan --import-codes CSV... (the insurers'
// code lists into ServiceCode.txt; prints each code added and changed) and
// homeplan --tickets-for-month YYYYMM (every client's ticket of the month
// from the plan in force, skipping those that exist; exit 1 when one could
// not be made, 2 for a month that is no month). --ticket-check is
// TicketCheckCommand.h.
int RunImportCodesCommand(int count, char** files);
// homeplan --pdf-ticket [--force] FILE CLIENT YYYYMM OUT.pdf [--office NO]:
// the client's 利用票 and 別表 of the month, or with `office` (not null) that
// office's 提供票 and 提供票別表; the refusals and exit codes of --pdf.
int RunTicketPdfCommand(const char* ticketFile, const char* client, const char* yyyymm,
                        const char* outPdf, const char* office, bool force);
int RunTicketsForMonthCommand(const char* yyyymm);
