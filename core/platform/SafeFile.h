#pragma once
// Writing files so that they are never left half-written.
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

// Replaces the file `path` with `bytes`: the bytes go to a new file in the
// same folder, which is flushed to disk and renamed over the old one. The new
// file keeps the old one's permission bits; when `path` is a symbolic link,
// its target is replaced and the link stays. On any failure the old file
// stays byte for byte as it was, the temporary file is removed, and
// CoreError is thrown naming the file and the reason. After a success,
// temporary files of the same name left by a program that crashed are
// removed.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Writes a set of new files into `folder` so that either all of them appear
// or none, even when the program is killed at any instant. The files go into
// a staging folder inside `folder` (".homeplan-staging-PID-N") beside a
// journal that the program holds locked; when every file is on the disk, the
// journal lists the set and ends with a mark (the commit), and only then are
// the files renamed into `folder`. A name that already exists is refused. On
// failure nothing of the set is left behind and CoreError names the file.
struct NewFile {
    std::string name; // file name inside the folder
    std::string bytes;
};
void WriteNewFilesTogether(const std::string& folder, const std::vector<NewFile>& files);

// What a killed WriteNewFilesTogether left in `folder`, put right: a set
// whose journal was committed is completed (its remaining renames), any other
// staging folder is removed, and so are temporary files of programs that no
// longer run. A staging folder whose journal another running program holds
// is left alone. Returns the names of the sets it completed.
std::vector<std::vector<std::string>> RecoverFileSets(const std::string& folder);

// Opens a regular file for reading (a FIFO or a device is refused at once,
// never waited on); throws CoreError naming the file and the reason.
std::FILE* OpenForReading(const std::string& path);

// Reads a whole regular file; throws CoreError naming the file when it cannot.
std::string ReadWholeFile(const std::string& path);

// The longest line a master or settings file may hold (as dataconv bounds
// its lines): 8 MB.
inline constexpr std::size_t kMaxTextLine = 8 << 20;
// Reads a whole text file of lines (masters, settings) as ReadWholeFile does,
// but throws CoreError naming the file and the line as soon as a line (up to
// CR or LF) grows past `maxLine` bytes, so that memory stays bounded by it.
std::string ReadTextFile(const std::string& path, std::size_t maxLine = kMaxTextLine);

// Splits file contents into lines at CR LF (a bare LF also ends a line; the
// line break after the last line is optional). With `loneCr`, a CR that no
// LF follows ends a line too (text saved by old Macintosh editors).
template <class F> void ForEachLine(std::string_view text, F&& f, bool loneCr = false) {
    const char* breaks = loneCr ? "\r\n" : "\n";
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(breaks, start);
        if (end == std::string_view::npos) {
            std::string_view last = text.substr(start);
            if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
            f(last);
            break;
        }
        std::size_t stop = end;
        std::size_t next = end + 1;
        if (text[end] == '\r') {
            if (next < text.size() && text[next] == '\n') ++next;
        } else if (stop > start && text[stop - 1] == '\r') {
            --stop;
        }
        f(text.substr(start, stop - start));
        start = next;
    }
}

} // namespace homeplan
