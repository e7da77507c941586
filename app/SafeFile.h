#pragma once
// Writing files so that they are never left half-written.
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

// Replaces the file `path` with `bytes`: the bytes go to a new file in the
// same folder, which is flushed to disk and renamed over the old one. On any
// failure the old file stays byte for byte as it was, the temporary file is
// removed, and CoreError is thrown naming the file.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Writes a set of new files into `folder` so that either all of them appear
// or none: each goes to a temporary name first, and only when every one is
// whole on the disk are they renamed. A name that already exists is refused.
// On failure nothing of the set is left behind and CoreError names the file.
struct NewFile {
    std::string name; // file name inside the folder
    std::string bytes;
};
void WriteNewFilesTogether(const std::string& folder, const std::vector<NewFile>& files);

// Reads a whole file; throws CoreError naming the file when it cannot.
std::string ReadWholeFile(const std::string& path);

// Splits file contents into lines at CR LF (a bare LF also ends a line; the
// line break after the last line is optional).
template <class F> void ForEachLine(std::string_view text, F&& f) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        f(text.substr(start, stop - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

} // namespace homeplan
