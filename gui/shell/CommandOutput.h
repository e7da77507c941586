#pragma once
// Output of the command lines (--list, --due, --export-careplan): lines to stdout and stderr in
// the local 8-bit encoding, and the messages the commands share (for QStrings: the lines
// themselves are those of ConsoleLines.h).
#include <QString>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace homeplan {

// Writes `text` and a line break to `stream` in the local 8-bit encoding,
// its control characters as escapes (console::Visible).
void PrintLine(std::FILE* stream, const QString& text);
// Tab-separated columns, each escaped on its own: a tab inside a value adds
// no column.
void PrintColumns(std::FILE* stream, const QStringList& columns);
// "homeplan: text" on stderr, escaped as PrintLine does.
void PrintError(const QString& text);
// Names on stderr the lines of `dataFile` (a local 8-bit path) that are not
// plan records and so are left out of a listing; nothing when there are none.
void PrintBadLines(const char* dataFile, const std::vector<long>& lines);

} // namespace homeplan
