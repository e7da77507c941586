#pragma once
// Plan data files: one record line per saved plan. Files are read as a
// stream of chunks (never held whole), lines found with memchr; records are
// appended with one locked write that is undone when it fails. No Qt.
#include "core/plan/PlanRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

// Reads a file line by line through a buffer of one chunk. A line ends at
// LF; a CR before it is dropped; the last line needs no line break. A line
// longer than the chunk grows the buffer up to maxLine bytes; a line of
// maxLine bytes or more comes back cut to its first maxLine bytes with
// overlong() set, and the rest of it is skipped, so memory stays bounded
// whatever the file holds. Opened by path, it ends where the file's whole
// bytes end (CommittedLength): a batch cut off by a kill is never read.
class LineReader {
  public:
    static constexpr std::size_t kDefaultChunk = 1 << 20;
    static constexpr std::size_t kDefaultMaxLine = 8 << 20; // a plan record is a few KB

    // Throws CoreError naming the file when it cannot be opened. With
    // `loneCr`, a CR that no LF follows ends a line too (files saved with
    // CR-only line ends), and a line that ends with a CR is whole.
    explicit LineReader(const std::string& path, std::size_t chunk = kDefaultChunk,
                        std::size_t maxLine = kDefaultMaxLine, bool loneCr = false);
    // Reads from an open stream (not closed by the reader).
    explicit LineReader(std::FILE* stream, std::size_t chunk = kDefaultChunk,
                        std::size_t maxLine = kDefaultMaxLine, bool loneCr = false);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line, valid until the next call; false at the end. Throws
    // CoreError when the file cannot be read.
    bool Next(std::string_view& line);
    bool overlong() const { return overlong_; } // the last line was cut
    // The last line ended at the end of the file without a line break: a
    // save that was cut off (every save ends its line with CR LF).
    bool unterminated() const { return unterminated_; }
    long lineNumber() const { return lineNumber_; }          // of the last line, from 1
    std::uint64_t lineOffset() const { return lineOffset_; } // its first byte in the file
    // Continues reading at a byte offset, counting lines from `lineNumber`
    // (the number the line starting there has). False when it cannot seek.
    bool SeekTo(std::uint64_t offset, long lineNumber);
    // The line that starts at byte `offset` (numbered `lineNumber`), read
    // by positioned reads that leave the stream alone (one call for a line
    // shorter than the chunk): for readers that pick lines here and there.
    // False when the file ends there. Next continues after it.
    bool LineAt(std::uint64_t offset, long lineNumber, std::string_view& line);
    // The offset of the first byte not handed out yet (after Next returned
    // false: where the file ended).
    std::uint64_t consumed() const { return bufOffset_ + begin_; }

  private:
    bool Fill();

    std::string path_;
    std::FILE* f_ = nullptr;
    bool owned_ = false;
    bool eof_ = false;
    bool overlong_ = false;
    bool unterminated_ = false;
    bool skipping_ = false; // discarding the rest of an overlong line
    std::size_t maxLine_;
    // Left unfilled: a load reads one line of a big buffer, and filling
    // it with zeros first cost more than the reading.
    std::size_t bufSize_;
    std::unique_ptr<char[]> buf_;
    std::size_t begin_ = 0, end_ = 0, scanned_ = 0;
    std::uint64_t bufOffset_ = 0; // file offset of buf_[0]
    long lineNumber_ = 0;
    std::uint64_t lineOffset_ = 0;
    bool loneCr_ = false;
    bool dropLf_ = false;     // an overlong line ended at a CR: an LF next belongs to it
    bool positioned_ = false; // reading by offset (LineAt), not from the stream
    // Opened by path: where the whole bytes end (CommittedLength); nothing
    // after it is read.
    std::optional<std::uint64_t> limit_;
};

// Counts the lines of a file the plain way (chunks and memchr), as the
// yardstick for the listing's speed.
std::uint64_t CountLines(const std::string& path);

// One entry of the load dialog's list.
struct PlanListEntry {
    std::string name;         // field 0, client name
    std::string date;         // field 6, plan creation date
    std::string level;        // field 11, care-need level
    long line = 0;            // line of the file, from 1
    std::uint64_t offset = 0; // byte offset of that line
    bool unfinished = false;  // the last line, without its line break
    // "name / date / level" as the list shows it, followed by
    // "（保存が途中で切れた記録）" for an unfinished line.
    std::string text() const;
};

struct PlanListing {
    std::vector<PlanListEntry> entries;
    std::vector<long> badLines; // lines that are not plan records
};

// The fields of a record of the old layout V.0.0, the fewest a line of a plan
// file has.
constexpr std::ptrdiff_t kOldLayoutFields = 421;

// Lists the records of a plan file: every line with at least 421 fields is an
// entry; empty lines are skipped; other lines are collected in badLines.
// Only the first 12 fields of a line are taken apart. Throws CoreError when
// the file cannot be opened or read, or when it holds lines but none of them
// a plan's (NotAPlanFileMessage: a master file picked by mistake).
PlanListing ListPlanFile(const std::string& path);
std::string NotAPlanFileMessage(const std::string& path);
// What the listing makes of one line as `reader` returned it: an entry
// (filled into `entry`), a line that is not a plan record, or nothing (an
// empty line).
enum class ListedLine { Empty, Bad, Entry };
ListedLine ListPlanLine(std::string_view line, const LineReader& reader, PlanListEntry& entry);
// Throws NotAPlanFileMessage when a listing has lines but no whole plan.
void RefuseIfNoPlan(const std::string& path, const PlanListing& listing);
// The same, handing each entry over as it is found.
void ScanPlanFile(const std::string& path, const std::function<void(PlanListEntry&&)>& onEntry,
                  const std::function<void(long)>& onBadLine);

// A record found in a file, with the line it came from.
struct FoundRecord {
    PlanRecord record;
    long line = 0;
    bool unfinished = false; // the last line, without its line break
};

// Finds the record of a list entry: the line that was listed (at
// entry.offset) when its name and date are still those listed, else the
// first record of the file with that name and date. nullopt when there is
// none. Throws CoreError when the file cannot be read or the record found is
// not whole (naming line and field).
std::optional<FoundRecord> LocatePlanRecord(const std::string& path, const PlanListEntry& entry);

// Appends one record line and its CR LF to a file (created when missing) in
// one write under an exclusive lock of the file, so that programs saving
// into one file at once never mix their lines. A last line without its line
// break is what a save that was cut off left: it is first moved, byte for
// byte and followed by CR LF, to the end of "<path>.unfinished" and cut from
// the file. On any
// failure the file is cut back to the length it had before the record and
// CoreError is thrown. Returns the notice to show the user when a cut-off
// record was moved (UTF-8, naming both files), else an empty text.
// With `loneCr`, a last line that ends with a CR alone is whole (files of
// CR-only line ends are never moved aside).
std::string AppendRecordLine(const std::string& path, std::string_view line, bool loneCr = false);
// The same for several records in one write: all of them or none. When
// `firstLine` is given, it gets the line number (from 1) of the first record
// as the file then numbers it (counted under the lock).
std::string AppendRecordLines(const std::string& path, const std::vector<std::string_view>& lines,
                              long* firstLine);

// AppendRecordLine for a plan: refused (CoreError, nothing written) where
// plan lines may not go (RefusePlanLines).
std::string AppendPlanLine(const std::string& path, std::string_view line);

// One plan of an import's batch: the record line, and whether a record of
// the same client name and plan date may stand beside it.
struct BatchPlan {
    std::string_view line;  // held by the caller
    std::string name, date; // fields 0 and 6 of the line
    bool besideSameKey = false;
    bool write = true; // false: only looked up (heldAt, identical)
};
// What became of each plan of a batch, in the order given.
struct BatchOutcome {
    std::vector<long> written; // its line in the file (from 1), 0: not written
    // The line of a record already there (from 1), 0: none: the same record
    // byte for byte (`identical`), else one of the same name and date.
    std::vector<long> heldAt;
    std::vector<bool> identical;
    std::string notice; // as AppendRecordLines returns it
};
// An import's batch of plans, gathered set by set without holding their
// lines: each line added goes at once to a staging file beside the plan file
// ("<path>.<process>-<random>.staging", which the program counts as its own,
// OwnFileKind), and only its hash, name, date and place there are kept.
// Commit then takes the plan file's lock for the whole of the check of what
// the file holds and the copy: a record already there byte for byte (or
// earlier in the batch) is never written twice; one of the same name and
// date only with besideSameKey; a last line without its line break (a save
// cut off) never counts as held. Before the copy, "<path>.appending" records
// the length the file had and the length it will have; a batch cut off by a
// kill is taken back by the next writer or reader of the file
// (RecoverCutBatch), so that a batch is in the file whole or not at all. The
// staging file is removed when the batch ends, whatever happens; one that a
// kill left is removed by the next batch or take-back of the file (the
// staging file is locked while in use, so one in use is never touched).
class PlanBatch {
  public:
    // Refused (CoreError, nothing made) where plan lines may not go
    // (RefusePlanLines).
    explicit PlanBatch(const std::string& path);
    ~PlanBatch();
    PlanBatch(const PlanBatch&) = delete;
    PlanBatch& operator=(const PlanBatch&) = delete;

    // Stages a plan; its line is no longer needed afterwards. Throws
    // CoreError naming the staging file when it cannot be written (a full
    // disk): the plan file is then untouched, and Commit refuses.
    void Add(const BatchPlan& plan);
    std::size_t size() const { return plans_.size(); }
    // The plans into the file, as said above; once. Throws CoreError as
    // AppendRecordLines: nothing is then written.
    BatchOutcome Commit();
    // The staging file (empty until a plan to write was added).
    const std::string& stagingPath() const { return staging_; }

  private:
    struct Staged {
        std::uint64_t hash = 0;
        std::string name, date;
        bool besideSameKey = false, write = true;
        std::int64_t offset = 0, length = 0; // in the staging file, CR LF included
    };
    void Discard();

    std::string path_, staging_;
    int fd_ = -1;
    std::int64_t staged_ = 0;
    bool failed_ = false, committed_ = false;
    std::vector<Staged> plans_;
};

// A PlanBatch of these plans, committed.
BatchOutcome AppendPlanBatch(const std::string& path, const std::vector<BatchPlan>& plans);

// A batch that a killed program left half-written in `path` taken back, when
// "<path>.appending" says there is one, and staging files that killed
// programs left beside it removed. Every writer of plan lines does it first,
// under the file's lock. True when something was taken back.
bool RecoverCutBatch(const std::string& path);
// The same for a reader about to read the file (the start, ﾃﾞｰﾀ読込,
// 期限一覧): never waits for the lock and never throws; when the file
// cannot be put right now (another program holds it, a read-only folder),
// the readers still stop where the cut batch begins (CommittedLength).
bool TakeBackCutBatch(const std::string& path) noexcept;
// How many bytes of the file are whole: where a batch that has not reached
// its length begins (one a kill cut, or one another program is writing),
// from "<path>.appending"; nullopt when there is none. LineReader, opened by
// path, stops there, so that no reader shows the lines of such a batch.
std::optional<std::uint64_t> CommittedLength(const std::string& path);

inline constexpr const char* kAppendingSuffix = ".appending";
inline constexpr const char* kStagingSuffix = ".staging";

// The name of the file that takes the cut-off records of `path`.
std::string UnfinishedFileFor(const std::string& path);

// The message text for a line of a plan file that cannot be read.
std::string LineMessage(long line, const std::string& what);

} // namespace homeplan
