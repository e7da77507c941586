#pragma once
// Choices the windows remember between runs beyond the ten integers of
// "Conf.txt" (last used files and folders, thresholds, switches): the file
// "Option.txt" in the working folder, one "key=value" a line, code page 932,
// CR LF. Unknown keys are kept as they are, so an older program that does not
// know a key does not lose it when it writes the file.
#include <map>
#include <string>
#include <string_view>

namespace homeplan {

inline constexpr const char* kPrefsFileName = "Option.txt";

class Prefs {
  public:
    // The value of `key`, or `fallback` when the key is absent.
    std::string Get(std::string_view key, std::string_view fallback = {}) const;
    // The value as an integer; `fallback` when absent or not an integer.
    int GetInt(std::string_view key, int fallback) const;
    // Keys are plain ASCII words; values may not hold CR or LF (CoreError).
    void Set(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);

    // Reads the text of a prefs file: lines without "=" and blank lines are
    // skipped, a later key overwrites an earlier one.
    void Parse(std::string_view text);
    std::string Format() const;

    bool operator==(const Prefs&) const = default;

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

// Reads `path` (a missing file gives empty prefs; a file that cannot be read
// throws CoreError naming it).
Prefs ReadPrefsFile(const std::string& path = kPrefsFileName);
// Replaces `path` atomically.
void WritePrefsFile(const Prefs& prefs, const std::string& path = kPrefsFileName);

// The key of the plan file last used (saved to, loaded from, picked in the
// deadline list). The word "due" stays in the key for the files of earlier
// versions.
inline constexpr const char* kLastPlanFileKey = "due.file";

// Remembers `planFile` (a path as the file system takes it) as the plan file
// last used. Quiet: without it the lists still work, the user picks the plan
// file again.
void RememberPlanFile(const std::string& planFile, const std::string& prefsPath = kPrefsFileName);
// The plan file last used, when it still exists; empty otherwise.
std::string LastPlanFile(const Prefs& prefs);
// The same from the prefs file (empty when that cannot be read).
std::string LastPlanFile();

} // namespace homeplan
