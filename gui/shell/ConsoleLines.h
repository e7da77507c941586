#pragma once
// Lines of the command lines on stdout and stderr, without Qt: UTF-8 text,
// control characters as escapes (core/text/ConsoleText.h). CommandOutput.h gives
// the same for QStrings.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

// `utf8` and a line break, its control characters as escapes.
void PrintUtf8Line(std::FILE* stream, std::string_view utf8);
// Tab-separated columns, each escaped on its own: a tab inside a value adds
// no column.
void PrintUtf8Columns(std::FILE* stream, const std::vector<std::string>& columns);
// "homeplan: text" on stderr, escaped as PrintUtf8Line does.
void PrintUtf8Error(std::string_view utf8);

// Code page 932 data as UTF-8, for the lines above.
std::string Utf8OfSjis(std::string_view bytes);

} // namespace homeplan
