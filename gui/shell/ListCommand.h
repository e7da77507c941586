#pragma once
// homeplan --list DATAFILE: prints the entries the load dialog would list.
int RunListCommand(const char* dataFile);

// Whether the command line is "homeplan --list DATAFILE".
bool IsListCommandLine(int argc, char** argv);
// Runs that command line with the Qt it needs (its core alone).
int RunListCommandLine(int& argc, char** argv);
