#pragma once
// homeplan --list DATAFILE: prints the entries the load dialog would list.
int RunListCommand(const char* dataFile);

class QString;
// User data as the command lines print it: control characters become
// escapes such as "\x1b" (a terminal never takes them as commands).
QString Visible(const QString& text);
