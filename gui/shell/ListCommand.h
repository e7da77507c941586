#pragma once
// homeplan --list DATAFILE: prints the entries the load dialog would list.
int RunListCommand(const char* dataFile);
