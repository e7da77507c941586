#pragma once
// The command lines that make the month's tickets, on the working folder
// (the current directory): homeplan --import-codes CSV... (the insurers'
// code lists into ServiceCode.txt; prints each code added and changed) and
// homeplan --tickets-for-month YYYYMM (every client's ticket of the month
// from the plan in force, skipping those that exist; exit 1 when one could
// not be made, 2 for a month that is no month). --ticket-check is
// TicketCheckCommand.h.
int RunImportCodesCommand(int count, char** files);
int RunTicketsForMonthCommand(const char* yyyymm);
