#include "core/plan/HistoryCache.h"

#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"
#include "core/records/Monitoring.h"
#include "core/text/CommaText.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

namespace homeplan::history {

namespace {

// Raised with every change of what a summary holds or how it is written:
// summaries of another version are not read.
constexpr const char* kMagic = "homeplan summary 5\n";
// The bytes before the summarised end that must still be the same.
constexpr std::uint64_t kTailBytes = 4096;
// The bytes read of the summaries' own files (ReadCounts::summaryBytes);
// a block of the index is read outside the cache's lock.
std::atomic<std::uint64_t> g_summaryBytes{0};

// A hash of bytes, eight at a time (FNV-1a's constants on 64-bit words, the
// last word padded with its length).
std::uint64_t Fnv(std::string_view bytes, std::uint64_t h = 14695981039346656037ull) {
    constexpr std::uint64_t kPrime = 1099511628211ull;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        // The word of the eight bytes read as little-endian.
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
        h = (h ^ w) * kPrime;
        h ^= h >> 29;
    }
    std::uint64_t w = bytes.size();
    for (int k = 0; i < bytes.size(); ++i, ++k)
        w ^= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * k + 8);
    h = (h ^ w) * kPrime;
    return h ^ (h >> 29);
}

// ---- the summary files' bytes ------------------------------------------------

struct Out {
    std::string s;
    void U(std::uint64_t v) {
        while (v >= 0x80) {
            s += static_cast<char>((v & 0x7F) | 0x80);
            v >>= 7;
        }
        s += static_cast<char>(v);
    }
    void I(std::int64_t v) { U((static_cast<std::uint64_t>(v) << 1) ^ (v < 0 ? ~0ull : 0)); }
    void S(std::string_view v) {
        U(v.size());
        s.append(v);
    }
    void Lines(const std::vector<long>& lines) {
        U(lines.size());
        long last = 0;
        for (long l : lines)
            I(l - last), last = l;
    }
};

struct In {
    std::string_view d;
    std::size_t at = 0;
    bool ok = true;
    std::uint64_t U() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= d.size()) return ok = false, 0;
            const auto b = static_cast<unsigned char>(d[at++]);
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        return ok = false, 0;
    }
    std::int64_t I() {
        const std::uint64_t v = U();
        return static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1));
    }
    // A count of things each at least one byte long: never more than is left.
    std::size_t Count() {
        const std::uint64_t n = U();
        if (n > d.size() - std::min(at, d.size())) return ok = false, 0;
        return static_cast<std::size_t>(n);
    }
    std::string S() {
        const std::size_t n = Count();
        if (!ok) return {};
        std::string v(d.substr(at, n));
        at += n;
        return v;
    }
    std::vector<long> Lines() {
        std::vector<long> out(Count());
        long last = 0;
        for (long& l : out)
            l = last = last + static_cast<long>(I());
        return out;
    }
};

void PutDate(Out& o, const std::optional<CalDate>& d) {
    o.U(d ? 1 : 0);
    if (d) o.I(d->year), o.U(static_cast<unsigned>(d->month)), o.U(static_cast<unsigned>(d->day));
}
std::optional<CalDate> GetDate(In& in) {
    if (in.U() == 0) return std::nullopt;
    CalDate d;
    d.year = static_cast<int>(in.I());
    d.month = static_cast<int>(in.U());
    d.day = static_cast<int>(in.U());
    return d;
}

// ---- the parts -------------------------------------------------------------

// One part of the summary of a file: how far it covers the file, and what it
// gathered from the lines up to there.
struct Part {
    platform::FileStamp stamp; // of the file when it was summarised
    std::uint64_t end = 0;     // the whole lines read end here
    long lines = 0;            // and are this many
    std::uint64_t tailHash = 0;

    virtual ~Part() = default;
    virtual char Kind() const = 0;
    virtual std::unique_ptr<Part> Clone() const = 0;
    // One line as `reader` returned it (the cut-off last line too, into an
    // answer only).
    virtual void Take(std::string_view line, const LineReader& reader) = 0;
    // After the lines: what is read from further back (the periods).
    virtual void Complete(const std::string& /*path*/) {}
    virtual void Save(Out& o) const = 0;
    virtual void Load(In& in) = 0;
    // Set by Take when the summary cannot take that line in: read whole.
    bool readWhole = false;
};

// Whether the file holds a plan line (PlanFilesIn).
struct CheckPart : Part {
    bool whole = false, unfinished = false, bad = false;
    char Kind() const override { return 'c'; }
    std::unique_ptr<Part> Clone() const override { return std::make_unique<CheckPart>(*this); }
    void Take(std::string_view line, const LineReader& reader) override {
        PlanListEntry e;
        switch (ListPlanLine(line, reader, e)) {
        case ListedLine::Entry:
            (e.unfinished ? unfinished : whole) = true;
            break;
        case ListedLine::Bad:
            bad = true;
            break;
        case ListedLine::Empty:
            break;
        }
    }
    bool Holds() const { return whole || (unfinished && !bad); }
    void Save(Out& o) const override { o.U(whole | unfinished << 1 | bad << 2); }
    void Load(In& in) override {
        const std::uint64_t v = in.U();
        whole = v & 1, unfinished = v & 2, bad = v & 4;
    }
};

// The load dialog's list.
struct ListingPart : Part {
    PlanListing listing;
    char Kind() const override { return 'l'; }
    std::unique_ptr<Part> Clone() const override { return std::make_unique<ListingPart>(*this); }
    void Take(std::string_view line, const LineReader& reader) override {
        PlanListEntry e;
        const ListedLine kind = ListPlanLine(line, reader, e);
        if (kind == ListedLine::Bad) listing.badLines.push_back(reader.lineNumber());
        if (kind == ListedLine::Entry) listing.entries.push_back(std::move(e));
    }
    void Save(Out& o) const override {
        o.U(listing.entries.size());
        long line = 0;
        std::uint64_t offset = 0;
        for (const PlanListEntry& e : listing.entries) {
            o.S(e.name), o.S(e.date), o.S(e.level);
            o.I(e.line - line), o.U(e.offset - offset);
            line = e.line, offset = e.offset;
        }
        o.Lines(listing.badLines);
    }
    void Load(In& in) override {
        listing.entries.resize(in.Count());
        long line = 0;
        std::uint64_t offset = 0;
        for (PlanListEntry& e : listing.entries) {
            e.name = in.S(), e.date = in.S(), e.level = in.S();
            e.line = line = line + static_cast<long>(in.I());
            e.offset = offset = offset + in.U();
        }
        listing.badLines = in.Lines();
    }
};

// The latest plan of every client with its deadline fields.
struct HeadsPart : Part {
    PlanHeads heads;
    char Kind() const override { return 'h'; }
    std::unique_ptr<Part> Clone() const override { return std::make_unique<HeadsPart>(*this); }
    void Take(std::string_view line, const LineReader& reader) override {
        heads.Take(line, reader.overlong(), reader.lineNumber(), reader.lineOffset());
    }
    void Complete(const std::string& path) override { ReadPendingPeriods(path, heads); }
    void Save(Out& o) const override {
        o.U(heads.clients.size());
        for (std::size_t i = 0; i < heads.clients.size(); ++i) {
            const ClientDue& c = heads.clients[i];
            o.S(c.name), o.S(c.level), o.S(c.planDateText), o.S(c.certification.text);
            PutDate(o, c.planDate);
            o.I(c.line), o.U(c.offset);
            o.U(static_cast<unsigned>(heads.pending[i]) | heads.cutShort[i] << 1);
            o.U(c.periods.size());
            for (const DueItem& p : c.periods) {
                o.U(static_cast<unsigned>(p.kind)), o.I(p.row), o.S(p.text);
                PutDate(o, p.end);
            }
        }
        o.Lines(heads.badLines);
    }
    void Load(In& in) override {
        const std::size_t n = in.Count();
        heads.clients.resize(n);
        heads.pending.assign(n, 0);
        heads.cutShort.assign(n, 0);
        for (std::size_t i = 0; i < n && in.ok; ++i) {
            ClientDue& c = heads.clients[i];
            c.name = in.S(), c.level = in.S(), c.planDateText = in.S();
            c.certification.text = in.S();
            c.planDate = GetDate(in);
            c.line = static_cast<long>(in.I()), c.offset = in.U();
            const std::uint64_t flags = in.U();
            heads.pending[i] = flags & 1, heads.cutShort[i] = (flags & 2) != 0;
            c.periods.resize(in.Count());
            for (DueItem& p : c.periods) {
                const std::uint64_t kind = in.U();
                if (kind > static_cast<unsigned>(DueKind::Service)) in.ok = false;
                p.kind = static_cast<DueKind>(kind);
                p.row = static_cast<int>(in.I());
                p.text = in.S();
                p.end = GetDate(in);
            }
        }
        heads.badLines = in.Lines();
        heads.Reindex();
    }
};

bool RecordOverlong(std::string_view line, const LineReader& reader) {
    return reader.overlong() || line.size() > kMaxRecordLine;
}

// The monitoring visits of the support record.
struct VisitsPart : Part {
    VisitLines visits;
    // What the lists ask for, made once a version of the part.
    std::shared_ptr<const VisitDates> answer;
    void Complete(const std::string&) override {
        answer = std::make_shared<const VisitDates>(visits.Visits());
    }
    char Kind() const override { return 'v'; }
    std::unique_ptr<Part> Clone() const override { return std::make_unique<VisitsPart>(*this); }
    void Take(std::string_view line, const LineReader& reader) override {
        if (!RecordOverlong(line, reader) && !reader.unterminated()) visits.Take(line);
    }
    void Save(Out& o) const override {
        // Grouped by client: a name is written once.
        std::map<std::string_view, std::vector<const VisitLines::Head*>> byClient;
        for (const VisitLines::Head& h : visits.heads)
            byClient[h.client].push_back(&h);
        o.U(visits.heads.size());
        o.U(byClient.size());
        for (const auto& [client, heads] : byClient) {
            o.S(client);
            o.U(heads.size());
            for (const VisitLines::Head* h : heads) {
                o.U(static_cast<std::uint64_t>(h - visits.heads.data()));
                o.S(h->id);
                PutDate(o, h->date);
            }
        }
        o.U(visits.replaced.size());
        for (const std::string& id : visits.replaced)
            o.S(id);
    }
    void Load(In& in) override {
        const std::size_t total = in.Count();
        visits.heads.assign(total, {});
        std::vector<char> seen(total, 0);
        for (std::size_t clients = in.Count(); clients > 0 && in.ok; --clients) {
            const std::string client = in.S();
            for (std::size_t n = in.Count(); n > 0 && in.ok; --n) {
                const std::uint64_t at = in.U();
                if (at >= total || seen[at]) return void(in.ok = false);
                seen[at] = 1;
                VisitLines::Head& h = visits.heads[at];
                h.client = client;
                h.id = in.S();
                const std::optional<CalDate> d = GetDate(in);
                if (!d) return void(in.ok = false);
                h.date = *d;
            }
        }
        if (std::find(seen.begin(), seen.end(), 0) != seen.end()) in.ok = false;
        for (std::size_t n = in.Count(); n > 0 && in.ok; --n)
            visits.replaced.insert(in.S());
        answer = std::make_shared<const VisitDates>(visits.Visits());
    }
};

// Where each client's lines are in a record file. A spot packs the offset
// (40 bits), the line (22 bits) and two marks into 64 bits.
constexpr std::uint64_t kMaxSpotOffset = (std::uint64_t{1} << 40) - 1;
constexpr long kMaxSpotLine = (1L << 22) - 1;

struct IndexPart : Part {
    // Per client: the spots decoded (what was read from the file, or a part
    // brought up to date).
    std::map<std::string, std::vector<std::uint64_t>, std::less<>> byClient;
    // As read from disk: where each client's block of coded spots is in the
    // summary file `file`, and its hash; a block is read (and checked) only
    // when its client is asked for, so that the support record of one client
    // reads the directory and one block, not the spots of every client.
    struct Block {
        std::uint64_t at = 0;
        std::size_t count = 0, length = 0;
        std::uint64_t hash = 0;
    };
    std::string file; // empty: every client is in byClient
    // The directory as read (checked when loaded), looked through by name
    // rather than taken apart into a map for the one client asked for.
    std::shared_ptr<const std::string> directory;
    std::uint64_t blocksAt = 0; // where the first block is in the file

    // Calls take(name, block) for each entry of the directory, in order,
    // until it returns true; false when the directory is broken.
    template <class Take> bool EachBlock(Take&& take) const {
        if (!directory) return true;
        In in{*directory};
        std::uint64_t at = blocksAt;
        for (std::size_t n = in.Count(); n > 0 && in.ok; --n) {
            const std::size_t nameLength = in.Count();
            if (!in.ok) break;
            const std::string_view name = in.d.substr(in.at, nameLength);
            in.at += nameLength;
            Block b;
            b.count = static_cast<std::size_t>(in.U());
            b.length = static_cast<std::size_t>(in.U());
            b.hash = in.U();
            b.at = at;
            if (!in.ok || b.count > b.length) return false; // a spot takes a byte at least
            at += b.length;
            if (take(name, b)) return true;
        }
        return in.ok && in.at == in.d.size();
    }

    char Kind() const override { return 'i'; }
    std::unique_ptr<Part> Clone() const override { return std::make_unique<IndexPart>(*this); }

    static std::optional<std::vector<std::uint64_t>> Decode(std::string_view bytes,
                                                            std::size_t count) {
        In in{bytes};
        std::vector<std::uint64_t> spots(count);
        std::uint64_t last = 0;
        for (std::uint64_t& s : spots)
            s = last = last + in.U();
        if (!in.ok || in.at != bytes.size()) return std::nullopt;
        return spots;
    }
    // nullopt when the summary file no longer holds the block as the
    // directory describes it (replaced or broken since).
    std::optional<std::vector<std::uint64_t>> SpotsOf(std::string_view client) const {
        if (auto it = byClient.find(client); it != byClient.end()) return it->second;
        std::optional<Block> found;
        EachBlock([&](std::string_view name, const Block& b) {
            if (name == client) found = b;
            return found.has_value();
        });
        if (!found || file.empty()) return std::vector<std::uint64_t>{};
        std::FILE* f = platform::OpenRegularForRead(file);
        if (!f) return std::nullopt;
        std::string bytes(found->length, '\0');
        const bool ok = platform::ReadSomeAt(f, found->at, bytes.data(), bytes.size()) ==
                        static_cast<std::int64_t>(bytes.size());
        std::fclose(f);
        g_summaryBytes += bytes.size();
        if (!ok || Fnv(bytes) != found->hash) return std::nullopt;
        return Decode(bytes, found->count);
    }
    // Every client's spots decoded, before spots are added or the part is
    // written; false when the summary file no longer holds them.
    bool DecodeAll() {
        if (file.empty()) return true;
        std::string bytes;
        try {
            bytes = ReadWholeFile(file);
        } catch (const std::exception&) {
            return false;
        }
        g_summaryBytes += bytes.size();
        bool ok = true;
        std::map<std::string, std::vector<std::uint64_t>, std::less<>> all;
        const bool whole = EachBlock([&](std::string_view client, const Block& b) {
            std::optional<std::vector<std::uint64_t>> spots;
            if (b.at <= bytes.size() && b.length <= bytes.size() - b.at) {
                const std::string_view block = std::string_view(bytes).substr(b.at, b.length);
                if (Fnv(block) == b.hash) spots = Decode(block, b.count);
            }
            if (spots) all.emplace(client, std::move(*spots));
            ok = spots.has_value();
            return !ok;
        });
        if (!ok || !whole) return false;
        byClient = std::move(all);
        directory.reset();
        file.clear();
        return true;
    }
    void Complete(const std::string&) override {
        if (!DecodeAll()) readWhole = true;
    }
    void Take(std::string_view line, const LineReader& reader) override {
        thread_local std::vector<std::string> f;
        if (SplitCommaTextSelected(line, 1, 1, f) < 1 || f[0].empty()) return;
        // Only a line that starts with the name as the program writes it is
        // that client's (the readers look for that start).
        if (!line.starts_with(detail::LinePrefixOf(f[0]))) return;
        if (reader.lineOffset() > kMaxSpotOffset || reader.lineNumber() > kMaxSpotLine ||
            !DecodeAll()) {
            readWhole = true; // too big to index, or gone: read as without a summary
            return;
        }
        const std::uint64_t spot =
            reader.lineOffset() << 24 | static_cast<std::uint64_t>(reader.lineNumber()) << 2 |
            (RecordOverlong(line, reader) ? 1u : 0u) | (reader.unterminated() ? 2u : 0u);
        byClient[f[0]].push_back(spot);
    }
    // The file's layout: the magic and kind, the length H of what comes
    // before the blocks (8 bytes), the header and the directory (per client:
    // name, count of spots, length and hash of its block), the hash of those
    // H bytes (8 bytes), then the blocks in the directory's order.
    void Save(Out&) const override {} // FileBytes instead, which writes the directory first
    std::string FileBytes(Out o, const std::function<void(Out&)>& header) const {
        const std::size_t lengthAt = o.s.size();
        o.s.append(8, '\0');
        header(o);
        std::string coded;
        o.U(byClient.size());
        for (const auto& [client, spots] : byClient) {
            Out block;
            std::uint64_t last = 0;
            for (std::uint64_t s : spots)
                block.U(s - last), last = s;
            o.S(client);
            o.U(spots.size()), o.U(block.s.size()), o.U(Fnv(block.s));
            coded += block.s;
        }
        PutWord(o.s, lengthAt, o.s.size());
        const std::uint64_t sum = Fnv(o.s);
        o.s.append(8, '\0');
        PutWord(o.s, o.s.size() - 8, sum);
        return std::move(o.s) + coded;
    }
    void Load(In&) override {} // LoadIndexPart instead, which reads the directory alone
    static void PutWord(std::string& s, std::size_t at, std::uint64_t v) {
        for (int i = 0; i < 8; ++i)
            s[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
    }
};

std::uint64_t WordAt(std::string_view s, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<std::uint64_t>(
                 static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]))
             << (8 * i);
    return v;
}

std::unique_ptr<Part> MakePart(char kind) {
    switch (kind) {
    case 'c':
        return std::make_unique<CheckPart>();
    case 'l':
        return std::make_unique<ListingPart>();
    case 'h':
        return std::make_unique<HeadsPart>();
    case 'v':
        return std::make_unique<VisitsPart>();
    case 'i':
        return std::make_unique<IndexPart>();
    }
    return nullptr;
}

// ---- the cache ---------------------------------------------------------------

std::mutex g_mutex;
std::string g_folder;
std::map<std::string, std::map<char, std::shared_ptr<Part>>> g_memory;
ReadCounts g_counts;
bool g_toldWriteFailure = false;

std::string Hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string SummaryFileOf(const std::string& key, char kind) {
    return platform::PathString(platform::NativePath(g_folder) /
                                platform::NativePath(Hex(Fnv(key)) + "-" + kind + ".sum"));
}

// What every summary file holds after its magic and kind.
void PutHeader(Out& o, const std::string& key, const Part& p) {
    o.S(key);
    o.U(p.stamp.size), o.I(p.stamp.modified), o.I(p.stamp.changed);
    o.U(p.stamp.device), o.U(p.stamp.file);
    o.U(p.end), o.I(p.lines), o.U(p.tailHash);
}
// False when the header is of another file.
bool GetHeader(In& in, const std::string& key, Part& p) {
    if (in.S() != key) return false;
    p.stamp.size = in.U(), p.stamp.modified = in.I(), p.stamp.changed = in.I();
    p.stamp.device = in.U(), p.stamp.file = in.U();
    p.end = in.U(), p.lines = static_cast<long>(in.I()), p.tailHash = in.U();
    return in.ok;
}

std::string Bytes(const std::string& key, const Part& p) {
    Out o;
    o.s = kMagic;
    o.s += p.Kind();
    if (p.Kind() == 'i')
        return static_cast<const IndexPart&>(p).FileBytes(std::move(o),
                                                          [&](Out& h) { PutHeader(h, key, p); });
    PutHeader(o, key, p);
    p.Save(o);
    const std::uint64_t sum = Fnv(o.s);
    for (int i = 0; i < 8; ++i)
        o.s += static_cast<char>(sum >> (8 * i) & 0xFF);
    return std::move(o.s);
}

// What the directory of an index part may take, so that a broken length
// asks for no more memory than that.
constexpr std::uint64_t kMaxDirectory = std::uint64_t{256} << 20;

// The index part on disk with its directory alone (the blocks stay in the
// file); nullptr when missing, broken, of another version or of another
// file.
std::shared_ptr<Part> LoadIndexPart(const std::string& key) {
    const std::string path = SummaryFileOf(key, 'i');
    std::FILE* f = platform::OpenRegularForRead(path);
    if (!f) return nullptr;
    // Mostly the directory is in the first read.
    std::string head(16 * 1024, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), f));
    const std::string_view magic = kMagic;
    const std::size_t lengthAt = magic.size() + 1;
    std::uint64_t length = 0;
    bool ok = head.size() >= lengthAt + 8 && std::string_view(head).starts_with(magic) &&
              head[magic.size()] == 'i';
    if (ok) {
        length = WordAt(head, lengthAt);
        // Never more than the file holds.
        ok = length >= lengthAt + 8 && length <= kMaxDirectory;
    }
    if (ok && head.size() < length + 8) {
        const std::size_t had = head.size();
        head.resize(static_cast<std::size_t>(length) + 8);
        ok = std::fread(head.data() + had, 1, head.size() - had, f) == head.size() - had;
    }
    std::fclose(f);
    g_summaryBytes += head.size();
    if (!ok) return nullptr;
    const std::string_view body =
        std::string_view(head).substr(0, static_cast<std::size_t>(length));
    if (Fnv(body) != WordAt(head, body.size())) return nullptr;
    In in{body, lengthAt + 8};
    auto p = std::make_shared<IndexPart>();
    if (!GetHeader(in, key, *p)) return nullptr;
    p->directory = std::make_shared<const std::string>(body.substr(in.at));
    p->blocksAt = body.size() + 8;
    if (!p->EachBlock([](std::string_view, const IndexPart::Block&) { return false; }))
        return nullptr;
    p->file = path;
    return p;
}

// The summary part on disk; nullptr when missing, broken, of another
// version or of another file.
std::shared_ptr<Part> LoadPart(const std::string& key, char kind) {
    if (kind == 'i') return LoadIndexPart(key);
    std::string bytes;
    try {
        std::error_code ec;
        if (!std::filesystem::exists(platform::NativePath(SummaryFileOf(key, kind)), ec))
            return nullptr;
        bytes = ReadWholeFile(SummaryFileOf(key, kind));
    } catch (const std::exception&) {
        return nullptr;
    }
    g_summaryBytes += bytes.size();
    const std::string_view magic = kMagic;
    if (bytes.size() < magic.size() + 9 || !std::string_view(bytes).starts_with(magic) ||
        bytes[magic.size()] != kind)
        return nullptr;
    std::uint64_t sum = 0;
    for (int i = 0; i < 8; ++i)
        sum |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[bytes.size() - 8 + i]))
               << (8 * i);
    if (Fnv(std::string_view(bytes).substr(0, bytes.size() - 8)) != sum) return nullptr;
    const std::string_view body = std::string_view(bytes).substr(0, bytes.size() - 8);
    In in{body, magic.size() + 1};
    std::shared_ptr<Part> p = MakePart(kind);
    if (!GetHeader(in, key, *p)) return nullptr;
    p->Load(in);
    if (!in.ok || in.at != body.size()) return nullptr;
    return p;
}

void SavePart(const std::string& key, const Part& p) {
    try {
        std::filesystem::create_directories(platform::NativePath(g_folder));
        WriteFileAtomically(SummaryFileOf(key, p.Kind()), Bytes(key, p));
    } catch (const std::exception& e) {
        // A cache: the files are read as without it. Said once a run.
        if (!g_toldWriteFailure)
            std::fprintf(stderr, "homeplan: summary not written: %s\n", e.what());
        g_toldWriteFailure = true;
    }
}

// The hash of the kTailBytes before `end`; nullopt when they cannot be read.
std::optional<std::uint64_t> TailHash(const std::string& path, std::uint64_t end) {
    if (end == 0) return Fnv({});
    std::FILE* f = platform::OpenRegularForRead(path);
    if (!f) return std::nullopt;
    const std::uint64_t from = end - std::min(end, kTailBytes);
    std::string buf(static_cast<std::size_t>(end - from), '\0');
    LineReader seeker(f, 1, 1); // for its seek that takes 64-bit offsets
    const bool ok =
        seeker.SeekTo(from, 1) && std::fread(buf.data(), 1, buf.size(), f) == buf.size();
    std::fclose(f);
    g_counts.bytes += buf.size();
    if (!ok) return std::nullopt;
    return Fnv(buf);
}

// Whether a summary part still describes the first p.end bytes of the file.
bool StillHolds(const Part& p, const platform::FileStamp& now,
                std::map<std::uint64_t, std::optional<std::uint64_t>>& hashes,
                const std::string& path) {
    const platform::FileStamp& was = p.stamp;
    if (was.device != now.device || was.file != now.file) return false; // another file
    if (now.size < p.end) return false;                                 // cut
    // Written in place: the same size at other times.
    if (now.size == was.size && (now.modified != was.modified || now.changed != was.changed))
        return false;
    auto [it, added] = hashes.try_emplace(p.end);
    if (added) it->second = TailHash(path, p.end);
    return it->second && *it->second == p.tailHash;
}

std::string CanonicalKey(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path c = std::filesystem::canonical(platform::NativePath(path), ec);
    if (ec) return {};
    return platform::PathString(c);
}

bool SameName(const std::filesystem::path& p, const char* name) {
    const std::string n = platform::PathString(p.filename());
    const std::string_view want = name;
    return n.size() == want.size() &&
           std::equal(n.begin(), n.end(), want.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// What a file's summary gathers when the file is read anyway.
std::string KindsOf(const std::string& key) {
    const std::filesystem::path p = platform::NativePath(key);
    if (SameName(p, kSupportFileName)) return "cvi";
    if (SameName(p, kMeetingFileName)) return "ci";
    return "clh";
}

// The record files end their lines as the record readers read them: a CR
// alone ends a line too (files saved with CR-only line ends).
bool EndsLinesAsRecords(const std::string& key) {
    const std::filesystem::path p = platform::NativePath(key);
    return SameName(p, kSupportFileName) || SameName(p, kMeetingFileName);
}

using Answers = std::map<char, std::shared_ptr<const Part>>;

// Brings the parts `wanted` of the summary of `path` up to date and returns
// them with the file's cut-off last line taken in; empty when no summary is
// kept or the file cannot be summarised (then it is read as without one).
// The parts `along` are brought up to date in the same reading when they
// can be (what is needed next); when a part has to be read whole, so are the
// other parts of the file not held yet.
Answers Refresh(const std::string& path, std::string_view wanted, std::string_view along = {}) {
    std::lock_guard lock(g_mutex);
    if (g_folder.empty()) return {};
    const std::string key = CanonicalKey(path);
    platform::FileStamp now;
    if (key.empty() || !platform::StampOf(path, now)) return {};
    try {
        std::map<char, std::shared_ptr<Part>>& held = g_memory[key];
        std::map<std::uint64_t, std::optional<std::uint64_t>> hashes;
        std::vector<std::shared_ptr<Part>> parts;
        bool fromStart = false;
        auto usable = [&](char kind) -> std::shared_ptr<Part> {
            std::shared_ptr<Part> p = held[kind];
            // Checked when it was read or written in this run: any write
            // since would have moved the change time.
            if (p && p->stamp == now && now.changed != 0) return p;
            if (!p) p = LoadPart(key, kind);
            if (p && !StillHolds(*p, now, hashes, path)) p = nullptr;
            return p;
        };
        auto add = [&](char kind, bool needed) {
            for (const std::shared_ptr<Part>& p : parts)
                if (p->Kind() == kind) return;
            std::shared_ptr<Part> p = usable(kind);
            if (!p && !needed) return;
            if (!p) p = MakePart(kind), fromStart = true;
            parts.push_back(p);
        };
        for (char kind : wanted)
            add(kind, true);
        for (char kind : along)
            add(kind, false);
        if (fromStart)
            for (char kind : KindsOf(key))
                add(kind, true);
        // Parts that end at one point are read together: mostly all of
        // them, from where they all end.
        std::map<std::uint64_t, std::vector<std::shared_ptr<Part>>> byEnd;
        for (const std::shared_ptr<Part>& p : parts)
            byEnd[p->end].push_back(p);
        Answers out;
        for (auto& [end, group] : byEnd) {
            if (end == now.size && group.front()->stamp == now) {
                for (const std::shared_ptr<Part>& p : group)
                    out[p->Kind()] = held[p->Kind()] = p;
                continue;
            }
            // The parts held stay as they are until the reading succeeded.
            for (std::shared_ptr<Part>& p : group)
                p = p->Clone();
            const long lines = group.front()->lines;
            const bool loneCr = EndsLinesAsRecords(key);
            LineReader reader(path, 128 * 1024, LineReader::kDefaultMaxLine, loneCr);
            if (!reader.SeekTo(end, lines + 1)) return {};
            std::string_view line;
            std::optional<std::pair<std::uint64_t, long>> cut; // the cut-off last line
            while (reader.Next(line)) {
                if (reader.unterminated()) {
                    cut = {reader.lineOffset(), reader.lineNumber()};
                    break;
                }
                for (const std::shared_ptr<Part>& p : group)
                    p->Take(line, reader);
            }
            const std::uint64_t newEnd = cut ? cut->first : reader.consumed();
            const long newLines = cut ? cut->second - 1 : reader.lineNumber();
            g_counts.bytes += reader.consumed() - end;
            ++(end == 0 ? g_counts.wholeReads : g_counts.partReads);
            platform::FileStamp after;
            const bool steady = platform::StampOf(path, after) && after.size == reader.consumed();
            const std::optional<std::uint64_t> hash = TailHash(path, newEnd);
            for (const std::shared_ptr<Part>& p : group) {
                p->Complete(path);
                if (p->readWhole) {
                    held.erase(p->Kind());
                    if (end != 0) return {}; // cannot add to it: read as without it
                    continue;
                }
                const bool changed = newEnd != end || !(p->stamp == after) || end == 0;
                p->end = newEnd;
                p->lines = newLines;
                p->stamp = after;
                p->tailHash = hash.value_or(0);
                std::shared_ptr<const Part> answer = p;
                if (cut) {
                    // The cut-off line counts in the answer, never in the summary.
                    std::unique_ptr<Part> a = p->Clone();
                    LineReader tail(path, 128 * 1024, LineReader::kDefaultMaxLine, loneCr);
                    if (tail.SeekTo(cut->first, cut->second) && tail.Next(line))
                        a->Take(line, tail);
                    a->Complete(path);
                    answer = std::move(a);
                }
                out[p->Kind()] = answer;
                if (!steady || !hash) {
                    held.erase(p->Kind()); // changing while read: summarised next time
                    continue;
                }
                held[p->Kind()] = p;
                if (changed) SavePart(key, *p);
            }
        }
        for (char kind : wanted)
            if (!out.contains(kind)) return {};
        return out;
    } catch (const std::exception&) {
        g_memory.erase(key);
        return {};
    }
}

template <class P> const P* PartOf(const Answers& a, char kind) {
    auto it = a.find(kind);
    return it == a.end() ? nullptr : static_cast<const P*>(it->second.get());
}

// The overview of the files last asked for, kept while each file's summary
// part and the master's dates are the same ones: 期限一覧 opens with what
// the start-up line made from them moments before. A part that was brought
// up to date is another part.
struct OverviewMemo {
    std::vector<std::string> paths;
    std::vector<std::shared_ptr<const Part>> heads;
    MasterCertDates master;
    std::shared_ptr<const DueOverview> overview;
};
std::mutex g_memoMutex;
std::optional<OverviewMemo> g_overviewMemo;

void ForgetOverview() {
    std::lock_guard lock(g_memoMutex);
    g_overviewMemo.reset();
}
} // namespace

void SetSummaryFolder(const std::string& folder) {
    ForgetOverview();
    std::lock_guard lock(g_mutex);
    g_folder = folder;
    g_memory.clear();
}

std::string SummaryFolder() {
    std::lock_guard lock(g_mutex);
    return g_folder;
}

void ForgetInMemory() {
    ForgetOverview();
    std::lock_guard lock(g_mutex);
    g_memory.clear();
}

ReadCounts Counts() {
    std::lock_guard lock(g_mutex);
    ReadCounts c = g_counts;
    c.summaryBytes = g_summaryBytes;
    return c;
}

void ResetCounts() {
    std::lock_guard lock(g_mutex);
    g_counts = {};
    g_summaryBytes = 0;
}

std::shared_ptr<const PlanListing> SharedListing(const std::string& planPath) {
    const Answers a = Refresh(planPath, "l");
    const auto it = a.find('l');
    if (it == a.end()) return std::make_shared<const PlanListing>(ListPlanFile(planPath));
    // Shares the part: it stays as long as the listing is looked at.
    std::shared_ptr<const PlanListing> out(it->second,
                                           &static_cast<const ListingPart&>(*it->second).listing);
    RefuseIfNoPlan(planPath, *out);
    return out;
}

PlanListing Listing(const std::string& planPath) {
    return *SharedListing(planPath);
}

void PrepareListing(const std::string& planPath) {
    (void)Refresh(planPath, "l");
}

bool HoldsPlans(const std::string& path) {
    // The deadlines come next: their parts are read in the same go.
    const Answers a = Refresh(path, "c", "hv");
    if (const CheckPart* p = PartOf<CheckPart>(a, 'c')) return p->Holds();
    try {
        return !ListPlanFile(path).entries.empty();
    } catch (const CoreError&) {
        return false; // not a plan file, or unreadable: passed over
    }
}

std::vector<std::string> PlanFilesIn(const std::string& folder) {
    return homeplan::PlanFilesIn(folder, HoldsPlans);
}

DueOverview Overview(const std::string& planPath, const MasterCertDates& master) {
    const Answers a = Refresh(planPath, "h");
    const HeadsPart* p = PartOf<HeadsPart>(a, 'h');
    if (!p) return BuildDueOverview(planPath, master);
    return OverviewOfHeads(p->heads, planPath, master);
}

DueOverview OverviewOfFiles(const std::vector<std::string>& planPaths,
                            const MasterCertDates& master) {
    return *SharedOverviewOfFiles(planPaths, master);
}

std::shared_ptr<const DueOverview> SharedOverviewOfFiles(const std::vector<std::string>& planPaths,
                                                         const MasterCertDates& master) {
    std::vector<std::shared_ptr<const Part>> heads;
    for (const std::string& path : planPaths) {
        const Answers a = Refresh(path, "h");
        auto it = a.find('h');
        if (it == a.end()) break; // read as without summaries
        heads.push_back(it->second);
    }
    if (heads.size() != planPaths.size())
        return std::make_shared<const DueOverview>(
            BuildDueOverviewOfFiles(planPaths, master, Overview));
    {
        std::lock_guard lock(g_memoMutex);
        if (g_overviewMemo && g_overviewMemo->paths == planPaths &&
            g_overviewMemo->heads == heads && g_overviewMemo->master == master)
            return g_overviewMemo->overview;
    }
    std::size_t next = 0;
    auto out = std::make_shared<const DueOverview>(BuildDueOverviewOfFiles(
        planPaths, master, [&](const std::string& path, const MasterCertDates& m) {
            return OverviewOfHeads(static_cast<const HeadsPart&>(*heads[next++]).heads, path, m);
        }));
    std::lock_guard lock(g_memoMutex);
    g_overviewMemo = OverviewMemo{planPaths, std::move(heads), master, out};
    return out;
}

std::shared_ptr<const VisitDates> SharedMonitoringVisits(const std::string& keikaPath) {
    std::error_code ec;
    if (!std::filesystem::exists(platform::NativePath(keikaPath), ec) && !ec)
        return std::make_shared<const VisitDates>();
    const Answers a = Refresh(keikaPath, "v");
    const VisitsPart* p = PartOf<VisitsPart>(a, 'v');
    if (!p || !p->answer)
        return std::make_shared<const VisitDates>(ReadMonitoringVisits(keikaPath));
    return p->answer;
}

std::map<std::string, std::vector<CalDate>> MonitoringVisits(const std::string& keikaPath) {
    return *SharedMonitoringVisits(keikaPath);
}

bool LinesOfClient(const std::string& path, std::string_view client, ClientLines& out) {
    out.spots.clear();
    std::error_code ec;
    if (!std::filesystem::exists(platform::NativePath(path), ec)) return !ec;
    const Answers a = Refresh(path, "i");
    const IndexPart* p = PartOf<IndexPart>(a, 'i');
    if (!p) return false;
    const std::optional<std::vector<std::uint64_t>> spots = p->SpotsOf(client);
    if (!spots) return false; // the summary changed meanwhile: read as without it
    for (std::uint64_t s : *spots)
        out.spots.push_back(
            {static_cast<long>(s >> 2 & kMaxSpotLine), s >> 24, (s & 1) != 0, (s & 2) != 0});
    return true;
}

} // namespace homeplan::history
