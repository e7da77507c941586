#pragma once
// Master files shared by several PCs: a window reads a master, the user adds,
// edits and deletes lines, and meanwhile another PC may have written the
// file. Writing compares what was read with what is there, under a lock that
// every writer of the file takes, and never overwrites the other PC's lines:
// this window's own changes are applied again on top of the file as it is
// now, and a line that both sides changed is left to the user. No Qt; lines
// are code page 932 bytes.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

// What a master file was when it was read: its size, modification time and a
// hash of its bytes. A file that does not exist has a stamp of its own.
struct FileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // the file system's time, in its own unit
    std::uint64_t hash = 0;    // FNV-1a of the bytes
    bool operator==(const FileStamp&) const = default;
};

// The lines of a master file and the stamp of the bytes they came from.
struct MasterSnapshot {
    std::vector<std::string> lines;
    FileStamp stamp;
};

// Reads a master file (ReadMasterFile's rules; a missing file gives no lines)
// under the file's write lock. Throws CoreError naming the file.
MasterSnapshot ReadMasterSnapshot(const std::string& path);

// The lock every writer of a master file takes: an exclusive byte-range lock
// of "<path>.lock" beside it (the master itself is replaced by a rename, so
// it cannot carry the lock), held for one read or write. Throws CoreError
// naming the file when it cannot be taken.
class MasterFileLock {
  public:
    explicit MasterFileLock(const std::string& path);
    ~MasterFileLock();
    MasterFileLock(const MasterFileLock&) = delete;
    MasterFileLock& operator=(const MasterFileLock&) = delete;

  private:
    int fd_ = -1;
};

// Replaces the master file with `lines` (CR LF after each) when it is still
// what `read` was: under the lock, the file is stamped again and compared.
// True when written (`read` then becomes the new snapshot); false when the
// file changed meanwhile: nothing is written and `read` is left as it was,
// `now` holds the file as it is. Throws CoreError naming the file when it
// cannot be read or written (the file then stays as it was).
bool WriteMasterIfUnchanged(const std::string& path, MasterSnapshot& read,
                            const std::vector<std::string>& lines, MasterSnapshot& now);

// A line of a window's list and where it came from.
struct ListLine {
    std::string text;
    // The index of the read line it was made from (kept or edited), or
    // kAdded for a line added in the window, or kSaved for a line the window
    // shows that another part of the program has already written.
    std::size_t origin;
    static constexpr std::size_t kAdded = static_cast<std::size_t>(-1);
    static constexpr std::size_t kSaved = static_cast<std::size_t>(-2);
};

// A line that both sides changed: this window edited or deleted it, and the
// other side edited or deleted it too.
struct MergeConflict {
    std::string base;   // the line as both read it
    std::string mine;   // this window's version; empty with mineDeleted
    std::string theirs; // the other side's version; empty with theirsDeleted
    bool mineDeleted = false;
    bool theirsDeleted = false;
};

// This window's additions, edits and deletions (the list against `base`,
// the lines it read) applied on top of `theirs` (the file as it is now): a
// line the other side left alone takes this window's edit or goes with its
// deletion; this window's additions follow the other side's lines; lines
// the other side added, edited or deleted stay as they are. For each line
// both sides changed, `takeMine` decides (true: this window's version).
// The result is the new list, its origins counted in `theirs`; a line
// marked kSaved is dropped (the file holds it already).
std::vector<ListLine> MergeMasterLines(const std::vector<std::string>& base,
                                       const std::vector<ListLine>& mine,
                                       const std::vector<std::string>& theirs,
                                       const std::function<bool(const MergeConflict&)>& takeMine);

// A field of a line that both sides edited, changed on both sides to
// different values.
struct FieldConflict {
    std::size_t field; // its index in the line
    std::string base, mine, theirs;
    std::string line; // the whole line as both read it
};

// How the lines of a master are made of fields, for merging a line that both
// sides edited field by field.
struct LineFields {
    std::function<std::vector<std::string>(std::string_view)> split;
    std::function<std::string(const std::vector<std::string>&)> join;
};

// As above, but a line both sides edited is merged field by field: a field
// only one side changed takes that side's value, one both changed to the
// same value keeps it, and only for a field both changed to different
// values `takeMineField` decides (true: this window's value). `takeMine`
// is then asked only about a line one side edited and the other deleted.
std::vector<ListLine>
MergeMasterLines(const std::vector<std::string>& base, const std::vector<ListLine>& mine,
                 const std::vector<std::string>& theirs,
                 const std::function<bool(const MergeConflict&)>& takeMine,
                 const LineFields& fields,
                 const std::function<bool(const FieldConflict&)>& takeMineField);

} // namespace homeplan
