#pragma once
// Reading and writing the settings file "Conf.txt": ten integers, one a line.
#include "core/Globals.h"

#include <string>
#include <string_view>

namespace homeplan {

inline constexpr const char* kConfFileName = "Conf.txt";

// Reads the settings from the text of a settings file into `s`, group of ten
// after group of ten: a later group overwrites an earlier one, and a group cut
// short reads its missing values as 0. Each non-blank line holds one value
// (its first word); blank lines are skipped; lines end at CR LF, LF or a lone
// CR; a UTF-8 byte-order mark at the start is skipped. A word that is not an
// integer stops reading with CoreError naming its line in the file and
// quoting at most 40 characters of it (in `value`); the values read before it
// keep their new values.
void ParseConf(std::string_view text, AppSettingsData& s);

// Reads "Conf.txt" (or another path). A missing file is the normal first run:
// returns false and leaves `s` unchanged. A file that exists but cannot be
// read, or holds a bad value, throws CoreError.
bool ReadConfFile(const std::string& path, AppSettingsData& s);

// The settings of a first run, without "Conf.txt": the values the exit would
// write (yellow cells, grey print fill, black texts, every position 0).
AppSettingsData FirstRunSettings();

// The text written at exit: ten lines with CR LF; the four colours fall back
// to their defaults when they are 0.
std::string FormatConf(const AppSettingsData& s);

// Writes FormatConf(s) to `path` without ever leaving it half-written.
void WriteConfFile(const std::string& path, const AppSettingsData& s);

} // namespace homeplan
