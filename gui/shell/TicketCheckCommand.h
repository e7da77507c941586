#pragma once
// homeplan --ticket-check FILE YYYYMM, without Qt (on Linux the program runs
// it before loading anything of its own): per client of the month's tickets in
// FILE, with the masters of the working folder (the current directory), the
// limit, the units, the units over and the costs, each office and kind of
// service below it (内訳), then the problems; exit 1 when there is one, 2 for
// a month that is no month (the caller prints the usage).
#include "core/records/Monitoring.h"

#include <optional>

int RunTicketCheckCommand(const char* ticketFile, const char* yyyymm);
// Whether the command line is "homeplan --ticket-check FILE YYYYMM" with a
// month that is one (any other is left to the usage).
bool IsTicketCheckCommandLine(int argc, char** argv);
int RunTicketCheckCommandLine(int argc, char** argv);

// "YYYYMM" of a command line, or nullopt after an error naming it.
std::optional<homeplan::CalMonth> MonthArgument(const char* text);
