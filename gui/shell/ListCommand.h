#pragma once
// homeplan --list DATAFILE: prints the entries the load dialog would list.
#include <cstring>

int RunListCommand(const char* dataFile);

// Whether the command line is "homeplan --list DATAFILE".
// (Inline: on Linux the program asks before it loads the listing's module.)
inline bool IsListCommandLine(int argc, char** argv) {
    return argc == 3 && std::strcmp(argv[1], "--list") == 0;
}
// Runs that command line with the Qt it needs (its core alone).
int RunListCommandLine(int& argc, char** argv);
