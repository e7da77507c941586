#pragma once
// The command lines of the month's tickets, on the working folder (the
// current directory): homeplan --import-codes CSV... (the insurers' code
// lists into ServiceCode.txt; prints each code added and changed),
// homeplan --tickets-for-month YYYYMM (every client's ticket of the month
// from the plan in force, skipping those that exist; exit 1 when one could
// not be made), homeplan --ticket-check FILE YYYYMM (per client the limit,
// the units, the units over and the costs, each office and kind of service
// below it (内訳), then the problems; exit 1 when there is one). Each returns the exit code; 2 for
// a month that is no month.
int RunImportCodesCommand(int count, char** files);
int RunTicketsForMonthCommand(const char* yyyymm);
int RunTicketCheckCommand(const char* ticketFile, const char* yyyymm);
