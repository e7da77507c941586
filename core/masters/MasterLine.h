#pragma once
// The line format of the three master files: fields joined by bare commas,
// no quoting, no escaping, one record per line, CR LF after every line.
// Every std::string is code page 932 bytes exactly as stored.
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

// The fields of a master line, split at every comma and nowhere else: blanks
// and quotes are part of a field ("山田 太郎" stays one name). A line of n
// commas gives n + 1 fields; the empty line gives one empty field. A comma
// byte is never the second byte of a double-byte character, so the split
// runs on raw bytes.
std::vector<std::string> SplitMasterLine(std::string_view line);

// The fields joined by single commas (the caller makes sure none holds one).
std::string JoinMasterLine(const std::vector<std::string>& fields);

// What the user is told (UTF-8) when a value cannot be a field of a master
// line, the field named by its caption (UTF-8): a comma would split it, a line
// break would end the line.
std::string CommaInValueMessage(std::string_view caption);
std::string BreakInValueMessage(std::string_view caption);

// The lines of a master file in file order (CR LF or a bare LF ends a line;
// the break after the last line is optional). A file that does not exist
// gives no lines; one that exists but cannot be read, or holds a line longer
// than kMaxTextLine (8 MB), throws CoreError naming the file (and the line).
std::vector<std::string> ReadMasterFile(const std::string& path);

// The whole file text: every line followed by CR LF.
std::string MasterFileText(const std::vector<std::string>& lines);

} // namespace homeplan
