#pragma once
// Conversion of plan data files from record layout V.0.0 to V.0.1.
//
// V.0.0 holds 421 values a line: sheet (1) 0-15, sheet (2) 16-59, the 168
// weekly cells as text and fill flag (60 + 2k, 61 + 2k), the 24 daily
// activities 396-419 and the other-services memo 420. V.0.1 holds 927:
// sheet (1) gains two empty values (16, 17) and each weekly cell becomes
// text, background colour, text colour, top and height.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dataconv {

class FieldList;

constexpr std::size_t kOldFieldCount = 421;
constexpr std::size_t kNewFieldCount = 927;
constexpr int kWeekCells = 168;
// The longest line read (the main program's bound too); a longer one stops
// the conversion.
constexpr std::size_t kMaxLine = 8 << 20;

// Appends the V.0.1 line (without line break) for the split values of one
// V.0.0 line, which must hold at least kOldFieldCount values; values past
// index 420 are dropped. Every value is written by the join rule, so the
// line reads back as exactly kNewFieldCount values.
// The line is built in `room`, which grows to the longest line and is reused;
// the result views it.
std::string_view ConvertRecord(const FieldList& oldFields, std::vector<char>& room);
void ConvertRecord(const FieldList& oldFields, std::string& out);

// The output name for an input path: the path less its last 4 bytes (counted
// as code page 932 bytes), followed by "NEW.csv". The cut never splits a
// character and never reaches into the folder part of the path, so the
// output always lands beside the input. Paths are UTF-8 (or the system's
// bytes on Linux).
std::string OutputNameFor(const std::string& inputPath);

// True when the two paths name one file: the same file on disk (links
// followed), or, where one does not exist yet, the same canonical path.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// A std::filesystem path for a UTF-8 path string.
std::filesystem::path NativePath(const std::string& utf8Path);

struct ConvertResult {
    enum class Status {
        Done,               // every line converted
        CannotOpenInput,    // nothing written
        OutputExists,       // replacing was not allowed; nothing written
        OutputIsInput,      // the output is the input file itself; nothing written
        CannotCreateOutput, // nothing written
        ShortLine,          // stopped at line `line`, which has `fieldCount` values
        AlreadyNew,         // line `line` has exactly kNewFieldCount values
        NotCp932,           // line `line` is not code page 932 (`utf8`: it is UTF-8)
        LineTooLong,        // line `line` is kMaxLine bytes or more
        ReadError,          // stopped while reading line `line`
        WriteError,         // stopped while writing (after line `line`)
    };
    Status status = Status::Done;
    std::size_t records = 0; // records in the output (0 unless Done)
    std::size_t read = 0;    // records converted before a stop
    bool utf8 = false;
    std::size_t line = 0;       // 1-based line number where it stopped
    std::size_t fieldCount = 0; // values of that line (ShortLine)
    std::string systemText;     // the system's reason (open, read and write errors)

    bool ok() const { return status == Status::Done; }
};

// What one input line gives by the exact rule: split, checked and joined
// value by value. `text` (the new line without its break) views `room`.
struct LineOutcome {
    enum class Kind { Converted, Empty, NotCp932, AlreadyNew, ShortLine };
    Kind kind = Kind::Converted;
    bool utf8 = false;          // NotCp932: the line is UTF-8
    std::size_t fieldCount = 0; // ShortLine: its values
    std::string_view text;
};
LineOutcome ConvertLineExactly(std::string_view line, FieldList& fields, std::vector<char>& room);

// Converts the regular file `input` into `output`, line by line (lines end at
// CR LF, LF or a lone CR; empty lines are skipped), so memory stays flat.
// The converted lines go to a temporary file in the output's folder, which
// takes the output's name only when every line converted and was written:
// on any stop the old output (if any) is untouched and no partial file is
// left. An existing output is replaced only when `replace` is true; an
// output that is a symbolic link keeps the link and replaces the file it
// leads to, keeping that file's mode. An output that is the input itself
// (by file, not by spelling) is refused.
ConvertResult ConvertFile(const std::filesystem::path& input, const std::filesystem::path& output,
                          bool replace);

// The Japanese message for a result (UTF-8), naming the files as given.
std::string DescribeResult(const ConvertResult& r, const std::string& inputName,
                           const std::string& outputName);

} // namespace dataconv
