/*
 * Turns the period texts of plans into end dates and gathers each client's deadlines from plan
 * files. A file is read in two passes: the first keeps the head of each client's latest plan in
 * PlanHeads, the second seeks back to those lines for their periods. Certification dates are
 * parsed only afterwards, and then the clients are sorted by nearest date. Overviews of several
 * files are merged by client name, and DueLines flattens the result into single deadlines that
 * point into it.
 */
#include "core/plan/Deadlines.h"

#include "core/masters/MasterRecords.h"
#include "core/plan/PlanFile.h"
#include "core/plan/PlanRecord.h"
#include "core/platform/CoreError.h"
#include "core/text/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <tuple>

namespace homeplan {

// Months are counted from 0 so that division carries into the year: 2026-04-01 plus one year gives
// index 15, hence April 2027, and the end is 2027-03-31. The clamped case takes no day off:
// 2026-01-31 plus one month finds no 31 February and ends on 2026-02-28.
CalDate PeriodEnd(const CalDate& start, int n, PeriodUnit unit) {
    if (unit == PeriodUnit::Week) return FromDayNumber(DayNumber(start) + 7L * n - 1);
    const int months = unit == PeriodUnit::Year ? 12 * n : n;
    const int index = start.month - 1 + months;
    const int y = start.year + index / 12;
    const int m = index % 12 + 1;
    if (start.day > DaysInMonth(y, m)) return {y, m, DaysInMonth(y, m)};
    return FromDayNumber(DayNumber(CalDate{y, m, start.day}) - 1);
}

namespace {

// A duration in tokens: a count of 1..999 and its unit (w, k or y). nullopt
// when the tokens are something else.
std::optional<std::pair<int, PeriodUnit>> Duration(std::string_view t) {
    const std::size_t digits = t.find_first_not_of("0123456789");
    // Empty text or digits alone give npos, which the test for more than 3 digits also refuses;
    // that test keeps n from overflowing too.
    if (digits == 0 || digits > 3 || digits + 1 != t.size()) return std::nullopt;
    int n = 0;
    for (std::size_t i = 0; i < digits; ++i)
        n = n * 10 + (t[i] - '0');
    if (n < 1) return std::nullopt;
    switch (t[digits]) {
    case 'w':
        return std::pair{n, PeriodUnit::Week};
    case 'k':
        return std::pair{n, PeriodUnit::Month};
    case 'y':
        return std::pair{n, PeriodUnit::Year};
    }
    return std::nullopt;
}

// The end of a range in tokens: two dates around one '~'.
std::optional<CalDate> RangeEnd(std::string_view t, std::optional<CalDate> planDate) {
    const std::size_t sep = t.find('~');
    if (sep == std::string::npos || t.find('~', sep + 1) != std::string::npos) return std::nullopt;
    const Era* context = planDate ? EraOf(*planDate) : nullptr;
    const std::optional<CalDate> from = TokenDate(t.substr(0, sep), context);
    if (!from) return std::nullopt;
    // A bare end date goes with the era of the start when the start named one.
    const Era* endContext = EraOfLetter(t[0]) ? EraOfLetter(t[0]) : context;
    std::optional<CalDate> to = TokenDate(t.substr(sep + 1), endContext);
    if (!to || *to < *from) return std::nullopt;
    return to;
}

} // namespace

std::optional<CalDate> PeriodEndDate(std::string_view text, std::optional<CalDate> planDate) {
    const std::optional<std::string> tokens = DateTokens(text);
    if (!tokens || tokens->empty()) return std::nullopt;
    // A duration has no '~', so the two forms cannot be confused. One without a plan date is
    // unknown at once instead of being tried as a range.
    if (const auto duration = Duration(*tokens)) {
        if (!planDate) return std::nullopt;
        // An end past the last date this program writes is unknown too.
        const CalDate end = PeriodEnd(*planDate, duration->first, duration->second);
        if (end.year > 9999) return std::nullopt;
        return end;
    }
    return RangeEnd(*tokens, planDate);
}

// ---- the overview --------------------------------------------------------

std::string DueItem::label() const {
    switch (kind) {
    case DueKind::Certification:
        return "\x94\x46\x92\xE8\x82\xCC\x97\x4C\x8C\xF8\x8A\xFA\x8A\xD4"; // 認定の有効期間
    case DueKind::LongTermGoal:
        return "\x92\xB7\x8A\xFA\x96\xDA\x95\x57 " + std::to_string(row); // 長期目標
    case DueKind::ShortTermGoal:
        return "\x92\x5A\x8A\xFA\x96\xDA\x95\x57 " + std::to_string(row); // 短期目標
    case DueKind::Service:
        return "\x83\x54\x81\x5B\x83\x72\x83\x58 " + std::to_string(row); // サービス
    }
    return {};
}

// On equal dates the first in field order stays, since only a strictly earlier end replaces it.
// The pointer goes into periods, so it is good only until that vector changes.
const DueItem* ClientDue::nearestPeriod() const {
    const DueItem* best = nullptr;
    for (const DueItem& p : periods)
        if (p.end && (!best || *p.end < *best->end)) best = &p;
    return best;
}

// Needs certification.end, which TakeCertifications sets; PlanHeads::Take stores the text alone,
// so before that only the periods would count.
std::optional<CalDate> ClientDue::nearest() const {
    std::optional<CalDate> out = certification.end;
    if (const DueItem* p = nearestPeriod(); p && (!out || *p->end < *out)) out = p->end;
    return out;
}

MasterCertDates ReadMasterCertDates(const std::string& riyouPath) {
    MasterCertDates out;
    // Held here: the master in memory may be replaced by a newer reading.
    const std::shared_ptr<const std::vector<ClientRecord>> clients = ClientMaster(riyouPath);
    // A later line of the same name overwrites the earlier one, even if its date is empty;
    // TakeCertifications then falls back to the plan's date.
    for (const ClientRecord& c : *clients)
        if (c.Holds(&ClientRecord::certUntil)) out[c.name] = c.certUntil;
    return out;
}

namespace {

// The period texts of sheet (2) in the order of the overview: the long-term
// goals of every row, then the short-term goals, then the services.
struct PeriodColumn {
    DueKind kind;
    std::string Sheet2Row::*text;
};
// This order becomes the order of ClientDue::periods, which decides between equal dates in
// nearestPeriod and in the stable sort of DueLines.
const PeriodColumn kPeriodColumns[] = {
    {DueKind::LongTermGoal, &Sheet2Row::longPeriod},
    {DueKind::ShortTermGoal, &Sheet2Row::shortPeriod},
    {DueKind::Service, &Sheet2Row::servicePeriod},
};

// Appends to c.periods, which Take has left empty. The rows are a local copy, so their texts can
// be moved out once the date is worked out.
void FillPeriods(ClientDue& c, const PlanRecord& plan) {
    std::vector<Sheet2Row> rows = plan.sheet2Rows();
    for (const PeriodColumn& column : kPeriodColumns)
        for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
            std::string& text = rows[static_cast<std::size_t>(row - 1)].*column.text;
            if (TrimBlanks(text).empty()) continue;
            DueItem p;
            p.kind = column.kind;
            p.row = row;
            p.end = PeriodEndDate(text, c.planDate);
            p.text = std::move(text);
            c.periods.push_back(std::move(p));
        }
}

} // namespace

void PlanHeads::Reindex() {
    // With a name held twice, emplace keeps the first index. The pending and cutShort vectors are
    // left alone and must already match clients in length.
    byName.clear();
    for (std::size_t i = 0; i < clients.size(); ++i)
        byName.emplace(clients[i].name, i);
}

// Takes the head of a plan when it is the client's latest so far (same or
// later date: the later line is the newer save); its periods are read after.
void PlanHeads::Take(std::string_view line, bool overlong, long number, std::uint64_t offset) {
    PlanRecord head;
    const PartRead read = ReadRecordPart(line, PlanPart::Head, head);
    if (read == PartRead::Empty && !overlong) return; // an empty line
    if (read != PartRead::Whole || overlong) {
        badLines.push_back(number);
        return;
    }
    const std::optional<CalDate> date = ParseDateText(head.planDate());
    // The index stored for a new name is the place its entry is about to take, so the three
    // vectors are extended together right below.
    auto [it, added] = byName.try_emplace(head.clientName(), clients.size());
    if (added) {
        clients.emplace_back();
        clients.back().name = it->first;
        pending.push_back(0);
        cutShort.push_back(0);
    }
    const std::size_t i = it->second;
    ClientDue& c = clients[i];
    // With 2026-04-01 kept, a line of the same date replaces it, while 2026-03-31 or an unreadable
    // date is dropped. An undated plan kept so far gives way to whatever comes later, dated or
    // not.
    if (!added && c.planDate && (!date || *date < *c.planDate)) return;
    c.planDate = date;
    c.planDateText = head.planDate();
    c.level = head.careLevel();
    c.certification.text = head.certUntil();
    c.line = number;
    c.offset = offset;
    c.periods.clear();
    // The replaced plan's periods and cut mark no longer apply, so the client goes back to waiting
    // for ReadPendingPeriods.
    pending[i] = 1;
    cutShort[i] = 0;
}

void ReadPendingPeriods(const std::string& planPath, PlanHeads& heads) {
    std::vector<std::size_t> inFileOrder;
    for (std::size_t i = 0; i < heads.clients.size(); ++i)
        if (heads.pending[i]) inFileOrder.push_back(i);
    if (inFileOrder.empty()) return;
    // Clients stand in order of first appearance, but the latest plan may lie anywhere; sorting by
    // offset lets the reader move forward only.
    std::sort(inFileOrder.begin(), inFileOrder.end(), [&](std::size_t a, std::size_t b) {
        return heads.clients[a].offset < heads.clients[b].offset;
    });
    LineReader reader(planPath, 16 * 1024);
    std::string_view line;
    PlanRecord plan;
    for (std::size_t i : inFileOrder) {
        ClientDue& c = heads.clients[i];
        if (!reader.SeekTo(c.offset, c.line) || !reader.Next(line))
            throw CoreError("ファイル「" + planPath + "」を読めません。");
        const PartRead read = ReadRecordPart(line, PlanPart::Periods, plan);
        // The line was found by offset, so its name and date text are compared with what Take
        // stored; a mismatch means that the file changed between the passes. A line cut short
        // after its head still passes here.
        if (read == PartRead::Empty || plan.clientName() != c.name ||
            plan.planDate() != c.planDateText)
            throw CoreError("ファイル「" + planPath +
                            "」が読み込み中に変わりました。もう一度開いてください。");
        heads.pending[i] = 0;
        // A plan cut short: its head is shown, its line named.
        heads.cutShort[i] = read != PartRead::Whole || reader.overlong();
        if (!heads.cutShort[i]) FillPeriods(c, plan);
    }
}

namespace {

// The certification end of the client master wins over the plan's.
void TakeCertifications(DueOverview& out, const MasterCertDates& master) {
    for (ClientDue& c : out.clients) {
        c.certification.kind = DueKind::Certification;
        auto m = master.find(c.name);
        // An empty date in the master does not win. A date there that cannot be parsed does, and
        // then the end is unknown even if the plan's own text is a date.
        c.certFromMaster = m != master.end() && !m->second.empty();
        if (c.certFromMaster) c.certification.text = m->second;
        c.certification.end = ParseDateText(c.certification.text);
    }
}

// Nearest date first, clients without any date last, then by name.
// Each client's nearest date is found once, not at every comparison, and
// each client is moved once, to its place.
void SortByNearest(std::vector<ClientDue>& clients) {
    // The name is pointed to, not copied, so clients must stay untouched until the sort is done;
    // the moves come after it.
    struct Key {
        std::optional<CalDate> nearest;
        const std::string* name;
        std::size_t at;
    };
    std::vector<Key> keys;
    keys.reserve(clients.size());
    for (std::size_t i = 0; i < clients.size(); ++i)
        keys.push_back({clients[i].nearest(), &clients[i].name, i});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.nearest.has_value() != b.nearest.has_value()) return a.nearest.has_value();
        if (a.nearest && *a.nearest != *b.nearest) return *a.nearest < *b.nearest;
        return *a.name < *b.name;
    });
    std::vector<ClientDue> sorted;
    sorted.reserve(clients.size());
    for (const Key& k : keys)
        sorted.push_back(std::move(clients[k.at]));
    clients = std::move(sorted);
}

} // namespace

DueOverview OverviewOfHeads(const PlanHeads& heads, const std::string& planPath,
                            const MasterCertDates& master) {
    DueOverview out;
    // Copied, since heads may belong to a summary that is kept and extended later.
    out.clients = heads.clients;
    out.badLines = heads.badLines;
    // Has to run before SortByNearest, because cutShort goes by the unsorted positions. The added
    // lines come in client order, hence the sort of badLines.
    for (std::size_t i = 0; i < out.clients.size(); ++i) {
        out.clients[i].file = planPath;
        if (heads.cutShort[i]) out.badLines.push_back(out.clients[i].line);
    }
    std::sort(out.badLines.begin(), out.badLines.end());
    TakeCertifications(out, master);
    SortByNearest(out.clients);
    return out;
}

DueOverview BuildDueOverview(const std::string& planPath, const MasterCertDates& master) {
    PlanHeads heads;
    {
        LineReader reader(planPath);
        std::string_view line;
        while (reader.Next(line))
            heads.Take(line, reader.overlong(), reader.lineNumber(), reader.lineOffset());
    }
    ReadPendingPeriods(planPath, heads);
    return OverviewOfHeads(heads, planPath, master);
}

std::vector<std::string> PlanFilesIn(const std::string& folder) {
    return PlanFilesIn(folder, [](const std::string& path) {
        try {
            return !ListPlanFile(path).entries.empty();
        } catch (const CoreError&) {
            return false; // not a plan file, or unreadable: passed over
        }
    });
}

std::vector<std::string> PlanFilesIn(const std::string& folder,
                                     const std::function<bool(const std::string&)>& holdsPlans) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    // Errors go into ec instead of being thrown: a folder that cannot be opened gives an empty
    // list, and a failing step ends the walk with the files found so far.
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string ext = it->path().extension().string();
        for (char& ch : ext)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (ext != ".csv" && ext != ".txt") continue;
        const std::string path = it->path().string();
        if (holdsPlans(path)) out.push_back(path);
    }
    // Directory order is unspecified; a fixed order matters because, of two plans with the same
    // date, the later file's wins.
    std::sort(out.begin(), out.end());
    return out;
}

DueOverview BuildDueOverviewOfFiles(const std::vector<std::string>& planPaths,
                                    const MasterCertDates& master) {
    return BuildDueOverviewOfFiles(planPaths, master, BuildDueOverview);
}

DueOverview BuildDueOverviewOfFiles(const std::vector<std::string>& planPaths,
                                    const MasterCertDates& master,
                                    const OverviewReader& overviewOf) {
    DueOverview out;
    std::unordered_map<std::string, std::size_t> byName;
    for (const std::string& path : planPaths) {
        DueOverview one;
        try {
            one = overviewOf(path, master);
        } catch (const std::exception& e) {
            out.unreadable.emplace_back(path, e.what());
            continue;
        }
        // Kept per file, as a line number alone would not tell which file it is in; out.badLines
        // stays empty here.
        if (!one.badLines.empty()) out.badLinesOf.emplace_back(path, std::move(one.badLines));
        for (ClientDue& c : one.clients) {
            auto [it, added] = byName.try_emplace(c.name, out.clients.size());
            if (added) {
                out.clients.push_back(std::move(c));
                continue;
            }
            ClientDue& kept = out.clients[it->second];
            // The same rule as in PlanHeads::Take. On an equal date the later path wins, and the
            // whole entry is replaced, so file, line and periods stay those of one plan.
            if (kept.planDate && (!c.planDate || *c.planDate < *kept.planDate)) continue;
            kept = std::move(c);
        }
    }
    SortByNearest(out.clients);
    return out;
}

std::vector<DueLine> DueLines(const DueOverview& overview, const CalDate& today,
                              std::optional<int> within) {
    // The lines will point into overview, so it has to outlive them and keep its clients
    // unchanged.
    std::vector<DueLine> out;
    auto add = [&](const ClientDue& c, const DueItem& item) {
        if (!item.end) return;
        const long left = DaysBetween(today, *item.end);
        // With within 7 and today 2026-04-01, an end on 2026-04-08 has 7 days left and stays,
        // while 2026-04-09 is dropped; past ends are negative and pass.
        if (within && left > *within) return;
        out.push_back({&c, &item, left});
    };
    for (const ClientDue& c : overview.clients) {
        add(c, c.certification);
        for (const DueItem& p : c.periods)
            add(c, p);
    }
    // Stable, so for one client and date the certification stays ahead of the periods, and these
    // in field order.
    std::stable_sort(out.begin(), out.end(), [](const DueLine& a, const DueLine& b) {
        return std::tie(*a.item->end, a.client->name) < std::tie(*b.item->end, b.client->name);
    });
    return out;
}

std::vector<std::string> DueColumns(const DueLine& l) {
    // Reads the end unchecked: the line has to come from DueLines, which skips items without a
    // date.
    return {l.client->name,
            l.item->label(),
            FormatShortDate(*l.item->end),
            std::to_string(l.daysLeft),
            l.client->planDateText,
            std::to_string(l.client->line)};
}

} // namespace homeplan
