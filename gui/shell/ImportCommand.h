#pragma once
// homeplan --import-careplan DATAFILE CSVFILE... [--accept-changes]: reads
// the exchange files (or folders of them) and appends their plans to
// DATAFILE in one locked write, printing each plan's line number. A plan
// that the record cannot hold as sent is refused unless --accept-changes is
// given; every change is printed. The client master is never changed here:
// what differs from it is printed. Exit 0 when every plan was appended,
// 1 when anything was refused or failed, 2 for a wrong command line.
int RunImportCommand(int argc, char** argv);
