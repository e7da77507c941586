// The month's service tickets: their record, making them from a plan, and
// their check.
#include "core/tickets/Tickets.h"

#include "core/exchange/CareplanCsv.h"
#include "core/platform/SafeFile.h"
#include "core/text/CommaText.h"
#include "core/text/EraDate.h"
#include "core/text/TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>

namespace homeplan {

namespace {
// Reads, makes and checks the monthly service tickets. A ticket is one record whose services sit
// in a single text field, one comma line a service with a digit per day; lines() and setLines()
// convert between that text and TicketLine. ReadTicketFile gathers the versions and picks the
// latest per client and month, RememberCodes learns codes and offices from them, and MakeTicket
// uses these to fill a new ticket from a plan. CheckTicket lists problems and prepares the input
// of the benefit calculation, which Recalculate then reuses while counts are edited.
const char* const kWelfareRental =
    "\x95\x9F\x8E\x83\x97\x70\x8B\xEF\x91\xDD\x97\x5E"; // 福祉用具貸与

// One ASCII digit a day, so a day holds 0 to 9 visits. The length is the same for every month;
// short months keep digits for the days they lack.
bool IsDayCounts(std::string_view s) {
    return s.size() == static_cast<std::size_t>(kMonthDays) &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits only, which IsDayCounts ensures for parsed lines; an empty text gives 0.
int Total(std::string_view s) {
    int n = 0;
    for (char c : s)
        n += c - '0';
    return n;
}
} // namespace

int TicketLine::PlannedTotal() const {
    return Total(planned);
}
int TicketLine::ActualTotal() const {
    return Total(actual);
}

const std::vector<RecordField<TicketRecord>>& TicketRecord::Fields() {
    using R = TicketRecord;
    // The month has to stay the first field: ReadTicketFile looks for it as the fifth value of a
    // line without parsing the rest. The services are of kind Text because they span several
    // lines.
    static const std::vector<RecordField<TicketRecord>> fields = {
        MemberField<R>("対象年月", &R::month, FieldKind::Required),
        MemberField<R>("要介護状態区分", &R::careLevel, FieldKind::Line),
        MemberField<R>("変更後の要介護状態区分", &R::changedLevel, FieldKind::Line),
        MemberField<R>("変更日", &R::changedOn, FieldKind::Line),
        MemberField<R>("作成年月日", &R::madeOn, FieldKind::Line),
        MemberField<R>("交付日", &R::issuedOn, FieldKind::Line),
        MemberField<R>("居宅介護支援事業者事業所名", &R::careOffice, FieldKind::Line),
        MemberField<R>("担当者名", &R::author, FieldKind::Line),
        MemberField<R>("サービスの行", &R::linesText, FieldKind::Text),
    };
    return fields;
}

// Returns the first problem found, or an empty text. The general field rules come first, and the
// services last.
std::string TicketRecord::Check() const {
    if (std::string why = CheckFields(*this); !why.empty()) return why;
    if (!ParseYearMonth(month)) return "「対象年月」は YYYYMM の形で入力してください。";
    // An empty date passes, as these three dates are optional.
    auto date = [](const std::string& text, const char* caption) -> std::string {
        if (text.empty()) return {};
        try {
            ParseShortDate(text);
            return {};
        } catch (const CoreError&) {
            return std::string("「") + caption + "」は YYYY/MM/DD の形で入力してください。";
        }
    };
    for (auto [text, caption] : {std::pair{&changedOn, "変更日"}, std::pair{&madeOn, "作成年月日"},
                                 std::pair{&issuedOn, "交付日"}})
        if (std::string why = date(*text, caption); !why.empty()) return why;
    if (!changedLevel.empty() && changedOn.empty())
        return "要介護状態区分が月の途中で変わったときは「変更日」を入力してください。";
    // Parsing the services is itself the test; the parsed lines are thrown away and the
    // exception's text becomes the message.
    try {
        (void)lines();
    } catch (const CoreError& e) {
        return e.what();
    }
    return {};
}

std::vector<TicketLine> TicketRecord::lines() const {
    std::vector<TicketLine> out;
    int number = 0;
    ForEachLine(linesText, [&](std::string_view text) {
        // Counted before empty lines are skipped, so the number in a message matches the line's
        // place in the text.
        ++number;
        if (text.empty()) return;
        const std::vector<std::string> v = SplitCommaText(text);
        const std::string where = "サービスの " + std::to_string(number) + " 行目: ";
        if (v.size() != 7) throw CoreError(where + "項目が7つではありません。", std::string(text));
        // Anything but "1" in the last value means the line doesn't carry the excess.
        TicketLine l{v[0], v[1], v[2], v[3], v[4], v[5], v[6] == "1"};
        if (!IsDayCounts(l.planned)) throw CoreError(where + "予定の日の回数が読めません。", v[4]);
        // An empty text means no actual counts are entered yet, which CheckTicket treats
        // differently from a row of zeros.
        if (!l.actual.empty() && !IsDayCounts(l.actual))
            throw CoreError(where + "実績の日の回数が読めません。", v[5]);
        out.push_back(std::move(l));
    });
    return out;
}

// The inverse of lines(): seven values a line, in the order lines() reads them, with CR LF between
// lines and none at the end. Nothing is tested here; a bad count shows up when the text is parsed
// again.
void TicketRecord::setLines(const std::vector<TicketLine>& lines) {
    linesText.clear();
    for (const TicketLine& l : lines) {
        if (!linesText.empty()) linesText += "\r\n";
        linesText += JoinCommaText({l.office, l.code, l.service, l.hours, l.planned, l.actual,
                                    l.carriesExcess ? "1" : "0"});
    }
}

// The digits are tested before std::stoi, which would otherwise throw or accept a sign. "202404"
// gives year 2024 and month 4; "202413" and "999999" give nullopt.
std::optional<CalMonth> ParseYearMonth(std::string_view s) {
    if (s.size() != 6 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const CalMonth m{std::stoi(std::string(s.substr(0, 4))), std::stoi(std::string(s.substr(4)))};
    if (m.year < 1900 || m.month < 1 || m.month > 12) return std::nullopt;
    return m;
}

// Zero padding keeps the text at six characters for four-digit years, which comparisons with the
// code months rely on.
std::string FormatYearMonth(const CalMonth& m) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d", m.year, m.month);
    return buf;
}

int WeekdayOf(const CalDate& d) {
    // 1970/01/01 was a Thursday.
    const long n = DayNumber(d);
    // Monday is 1 and Sunday 7. Day 0 gives (0 + 7 + 3) % 7 + 1 = 4, Thursday; the added 7 lifts
    // the negative remainder of days before 1970, so day -1 gives 9 % 7 + 1 = 3, Wednesday.
    return static_cast<int>(((n % 7) + 7 + 3) % 7) + 1;
}

// An empty client or month means no filter on it. Lines that don't parse are noted by number and
// don't stop the reading.
TicketFile ReadTicketFile(const std::string& path, std::string_view client,
                          std::string_view yyyymm) {
    TicketFile out;
    const std::string prefix = client.empty() ? std::string() : detail::LinePrefixOf(client);
    detail::ScanRecordFile(
        path, prefix,
        [&](std::string_view line, long number) {
            // The month is the first field after the version's head. A line
            // whose fields moved (a name edited by hand to hold a blank or a
            // control character without its quotes is split there) holds no
            // month in that field: it is read whole, and named as unreadable.
            if (!yyyymm.empty()) {
                const std::vector<std::string> head = SplitCommaTextPrefix(line, 5);
                if (head.size() == 5 && head[4] != yyyymm && ParseYearMonth(head[4])) return;
            }
            try {
                TicketRecord r = TicketRecord::Parse(line);
                if (!ParseYearMonth(r.month)) throw CoreError("対象年月がありません。");
                r.version.line = number;
                // The tests above only save work; the parsed record decides here whether month and
                // client really match.
                if (!yyyymm.empty() && r.month != yyyymm) return;
                if (!client.empty() && r.version.client != client) return;
                out.versions.push_back(std::move(r));
            } catch (const CoreError&) {
                out.badLines.push_back(number);
            }
        },
        out.badLines, out.unfinishedLine);
    // Of several latest versions of one client and month, the last one.
    const std::vector<const TicketRecord*> latest = LatestVersions(out.versions);
    // Walking from the back lets the last of several rivals in first and shuts out the earlier
    // ones; the reversal below restores file order. The pointers are taken after the scan because
    // growing out.versions would move the records. Moving the result keeps them valid, as a moved
    // vector keeps its storage.
    std::set<std::pair<std::string_view, std::string_view>> seen;
    for (auto it = latest.rbegin(); it != latest.rend(); ++it)
        if (seen.insert({(*it)->version.client, (*it)->month}).second) out.latest.push_back(*it);
    std::reverse(out.latest.begin(), out.latest.end());
    return out;
}

std::vector<std::string> LinesNotRead(const TicketFile& file, std::string_view fileName) {
    std::vector<std::string> out;
    const std::string at = std::string(fileName) + " ";
    for (long line : file.badLines)
        out.push_back(at + std::to_string(line) + " 行目: 利用票の記録として読めません。");
    if (file.unfinishedLine != 0)
        out.push_back(at + std::to_string(file.unfinishedLine) +
                      " 行目: 保存が途中で切れた記録です。");
    return out;
}

// At most one ticket can match, since `latest` holds one per client and month. The pointer lives
// as long as `file`.
const TicketRecord* FindTicket(const TicketFile& file, std::string_view client,
                               std::string_view yyyymm) {
    for (const TicketRecord* t : file.latest)
        if (t->version.client == client && t->month == yyyymm) return t;
    return nullptr;
}

// Later tickets overwrite earlier ones, so the last use of a service decides. Lines lacking a
// service or a code teach nothing.
CodeMemory RememberCodes(const TicketFile& file) {
    CodeMemory m;
    for (const TicketRecord* t : file.latest) {
        try {
            for (const TicketLine& l : t->lines())
                if (!l.service.empty() && !l.code.empty()) {
                    m.byService[l.service] = {l.code, l.office};
                    // A second key adds the hours, so that one service with different codes by
                    // length of visit finds the right one. A line without hours gets a key ending
                    // in the tab.
                    m.byService[l.service + '\t' + l.hours] = {l.code, l.office};
                }
        } catch (const CoreError&) {
        }
    }
    return m;
}

// Throws when the client's certification or level can't support a ticket, or when no service is
// found. Codes and offices that can't be worked out stay empty for CheckTicket to report.
TicketRecord MakeTicket(const PlanRecord& plan, const ClientRecord& client, const CalMonth& month,
                        const std::vector<OfficeRecord>& offices,
                        const std::vector<ServiceCodeRecord>& codes, const CodeMemory& memory) {
    const CalDate first{month.year, month.month, 1};
    const CalDate last{month.year, month.month, DaysInMonth(month.year, month.month)};
    std::optional<CalDate> from, until;
    try {
        if (!client.certFrom.empty()) from = ParseShortDate(client.certFrom);
        if (!client.certUntil.empty()) until = ParseShortDate(client.certUntil);
    } catch (const CoreError&) {
    }
    // A date that is empty or fails to parse leaves its optional unset, so both cases end here.
    if (!from || !until)
        throw CoreError("利用者マスターに認定の有効期間がないか、日付として読めません。");
    // One common day is enough: a certification starting on the 15th, or ending on the 1st, still
    // covers the month.
    if (*from > last || *until < first)
        throw CoreError("認定の有効期間（" + client.certFrom + "～" + client.certUntil +
                        "）がこの月にかかっていません。");
    if (!LimitUnitsOf(client.careLevel))
        throw CoreError("利用者マスターの介護区分が要介護１～５、要支援１・２、事業対象者のどれでも"
                        "ありません。",
                        client.careLevel);

    const std::string yyyymm = FormatYearMonth(month);
    // The office sheet (2) names for a service: a row that names the service
    // in its kind or content and exactly one office of the master in ※2.
    auto officeFor = [&](const std::string& service) -> std::string {
        for (int row = 1; row <= kSheet2Rows; ++row) {
            const Sheet2Row r = plan.sheet2Row(row);
            if (FindWhole(r.kind, service) == std::string::npos &&
                FindWhole(r.services, service) == std::string::npos)
                continue;
            // A row naming no office or several is ambiguous and the search goes on to the next
            // row; after the last, the office remembered for the service is taken.
            const std::vector<std::size_t> named = exchange::OfficesNamedIn(r.provider, offices);
            if (named.size() == 1) return offices[named[0]].officeNo;
        }
        const auto it = memory.byService.find(service);
        return it == memory.byService.end() ? std::string() : it->second.second;
    };
    // The code used for the service at the same hours, else for the service.
    auto codeFor = [&](const std::string& service, const std::string& hours) {
        auto it = memory.byService.find(service + '\t' + hours);
        if (it == memory.byService.end()) it = memory.byService.find(service);
        return it == memory.byService.end() ? std::string() : it->second.first;
    };
    auto isMonthly = [&](const std::string& code) {
        // Asks for a row even if none applies this month, so a code out of its months still makes
        // a monthly line and not one with daily visits.
        const ServiceCodeRecord* c = FindCode(codes, code, yyyymm, true);
        return c && c->monthly();
    };

    // Weekly runs of one name and time make one line.
    std::vector<TicketLine> lines;
    // Runs parallel to `weekdays`: keys[i] is a service with its start and end, weekdays[i] the
    // days it runs on. Searching a vector keeps the lines in the order of the grid.
    std::vector<std::tuple<std::string, int, int>> keys;
    std::vector<std::vector<int>> weekdays;
    for (const exchange::WeeklyService& s : exchange::WeeklyServices(plan.weekly())) {
        const auto key = std::make_tuple(s.text, s.startMinute, s.endMinute);
        auto it = std::find(keys.begin(), keys.end(), key);
        if (it == keys.end()) {
            keys.push_back(key);
            weekdays.emplace_back();
            it = keys.end() - 1;
        }
        // The same weekday may be entered twice for one key; that means two visits on the day.
        weekdays[static_cast<std::size_t>(it - keys.begin())].push_back(s.weekday);
    }
    std::set<std::string> named;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto& [service, start, end] = keys[i];
        named.insert(service);
        TicketLine l;
        l.service = service;
        l.hours = exchange::FormatTime(start) + "-" + exchange::FormatTime(end);
        l.code = codeFor(service, l.hours);
        l.office = officeFor(service);
        // A monthly service has no hours and is planned once, on day 1, whatever its weekdays.
        if (isMonthly(l.code)) {
            l.hours.clear();
            l.SetPlanned(1, 1);
        } else {
            for (int d = 1; d <= last.day; ++d) {
                const int wd = WeekdayOf({month.year, month.month, d});
                const int n =
                    static_cast<int>(std::count(weekdays[i].begin(), weekdays[i].end(), wd));
                // The count for a day is how often its weekday was entered: runs on Monday and
                // Thursday put 1 on those days and 0 elsewhere. It is capped at 9 because a day is
                // stored as one digit.
                l.SetPlanned(d, std::min(n, 9));
            }
        }
        lines.push_back(std::move(l));
    }
    // Monthly services sheet (2) names without a run of the grid.
    for (int row = 1; row <= kSheet2Rows; ++row) {
        const Sheet2Row r = plan.sheet2Row(row);
        if (FindWhole(r.kind, kWelfareRental) == std::string::npos) continue;
        const std::string service = kWelfareRental;
        // A service already on the grid, or already added from an earlier row, gets no second
        // line.
        if (named.count(service)) continue;
        named.insert(service);
        TicketLine l;
        l.service = service;
        // Empty hours look up the key ending in the tab, under which an earlier line without hours
        // was remembered, before falling back to the service alone.
        l.code = codeFor(service, std::string());
        const std::vector<std::size_t> offs = exchange::OfficesNamedIn(r.provider, offices);
        l.office = offs.size() == 1 ? offices[offs[0]].officeNo : officeFor(service);
        l.SetPlanned(1, 1);
        lines.push_back(std::move(l));
    }
    if (lines.empty()) throw CoreError("計画の週間サービス計画表にサービスがありません。");

    // The level and office details are copied as they are now. The making date, issue date and any
    // change of level are left for the caller.
    TicketRecord t;
    t.version.client = client.name;
    t.month = yyyymm;
    t.careLevel = client.careLevel;
    t.careOffice = plan.sheet1().officeName;
    t.author = plan.sheet1().authorName;
    t.setLines(lines);
    return t;
}

std::string TicketProblem::text() const {
    std::string w;
    if (line > 0) w += std::to_string(line) + " 行目";
    if (day > 0) w += " " + std::to_string(day) + " 日";
    return w.empty() ? message : w + ": " + message;
}

namespace {

int CountOf(const TicketLine& l, bool monthly) {
    const int n = l.PlannedTotal();
    // A monthly service counts once however many days are marked, and not at all when none is.
    return monthly ? (n > 0 ? 1 : 0) : n;
}

} // namespace

TicketCheck CheckTicket(const TicketRecord& ticket, const ClientRecord* client,
                        const std::vector<ServiceCodeRecord>& codes,
                        const std::vector<OfficeRecord>& offices) {
    TicketCheck c;
    auto problem = [&](int line, int day, std::string message) {
        c.problems.push_back({line, day, std::move(message)});
    };
    const std::optional<CalMonth> month = ParseYearMonth(ticket.month);
    const int days = month ? DaysInMonth(month->year, month->month) : kMonthDays;
    // The limit: the higher one when the level changed within the month.
    const std::optional<int> before = LimitUnitsOf(ticket.careLevel);
    const std::optional<int> after = LimitUnitsOf(ticket.changedLevel);
    if (!before && !after)
        problem(0, 0, "要介護状態区分が分からないため、区分支給限度基準額がありません。");
    // An unknown level counts as 0, so the known one wins; with limits of 100 and 150 the month
    // gets 150. On equal limits the level before the change is the one named.
    c.limit = std::max(before.value_or(0), after.value_or(0));
    c.levelUsed =
        after && after.value_or(0) > before.value_or(0) ? ticket.changedLevel : ticket.careLevel;
    if (!client)
        problem(0, 0, "利用者マスターにこの利用者がいません（給付率は 90% として計算します）。");
    c.benefitRate = client ? client->BenefitRatePercent() : 90;

    std::vector<TicketLine> lines;
    try {
        lines = ticket.lines();
    } catch (const CoreError& e) {
        // lines() fails as a whole, so the calculation then runs on no lines at all.
        problem(0, 0, e.what());
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TicketLine& l = lines[i];
        const int n = static_cast<int>(i) + 1;
        BenefitLine b;
        b.office = l.office;
        b.carriesExcess = l.carriesExcess;
        const ServiceCodeRecord* code = nullptr;
        if (l.code.empty()) {
            problem(n, 0, "サービスコードがありません。");
        } else if (!(code = FindCode(codes, l.code, ticket.month, true))) {
            problem(n, 0, "サービスコード " + l.code + " がサービスコードのマスターにありません。");
        } else if (!code->AppliesIn(ticket.month)) {
            problem(n, 0,
                    "サービスコード " + l.code + " はこの月には使えません（適用 " + code->from +
                        "～" + code->until + "）。");
        }
        const OfficeRecord* office = nullptr;
        for (const OfficeRecord& o : offices)
            if (!l.office.empty() && o.officeNo == l.office) office = &o;
        if (l.office.empty())
            problem(n, 0, "事業所がありません。");
        else if (!office)
            problem(n, 0, "事業所番号 " + l.office + " が事業所マスターにありません。");
        // An unknown code still gives its first two characters as the kind, so the line is grouped
        // with others of its office and kind.
        b.kindCode =
            code ? code->kindCode() : l.code.substr(0, std::min<std::size_t>(2, l.code.size()));
        if (code) {
            const std::optional<CodeUnits> u = ParseCodeUnits(code->units);
            if (u) {
                b.units = u->units;
                b.percentHundredths = u->percentHundredths;
            }
            b.counted = code->counted();
        }
        // The price: the code's own (lists of the municipal services carry
        // one), else the office's.
        std::optional<int> price;
        if (code && !code->unitPrice.empty()) price = ParseUnitPrice(code->unitPrice);
        // The office's price is looked up only when the code gives none, so a missing office price
        // is no problem for a code that has its own.
        if (!price && office) {
            const OfficePrice p = PriceOfOffice(*office);
            price = p.hundredths;
            if (!price) problem(n, 0, p.why);
        }
        // Without any price the line is calculated at 1000 hundredths, 10.00 yen a unit.
        b.priceHundredths = price.value_or(1000);
        const bool monthly = code && code->monthly();
        b.count = CountOf(l, monthly);
        if (code && !code->maxCount.empty() && b.count > std::stoi(code->maxCount))
            problem(n, 0,
                    "回数 " + std::to_string(b.count) + " がこのコードの限度（" + code->maxCount +
                        " 回）を超えています。");
        // Runs past the month's end on purpose, to find digits left on days the month lacks; for
        // those the other day tests are skipped.
        for (int d = 1; d <= kMonthDays; ++d) {
            if (d > days && (l.PlannedOn(d) > 0 || l.ActualOn(d) > 0)) {
                problem(n, d, "この月にない日に回数があります。");
                continue;
            }
            if (code && code->countUnit == "02" && l.PlannedOn(d) > 1)
                problem(n, d,
                        "日単位のサービスが1日に " + std::to_string(l.PlannedOn(d)) +
                            " 回あります。");
            // Compared only once actual counts exist, or every planned day of a new ticket would
            // be reported.
            if (!l.actual.empty() && l.ActualOn(d) != l.PlannedOn(d))
                problem(n, d,
                        "実績 " + std::to_string(l.ActualOn(d)) + " 回が予定 " +
                            std::to_string(l.PlannedOn(d)) + " 回と違います。");
        }
        // Both vectors grow together, one entry per ticket line, because Recalculate pairs them by
        // index.
        c.input.push_back(b);
        c.monthly.push_back(monthly ? 1 : 0);
    }
    c.result = CalculateBenefit(c.input, c.limit, c.benefitRate);
    return c;
}

// Refreshes only the counts and the choice of lines carrying the excess, without reading the
// masters. The lines must be those CheckTicket saw, in the same order: codes, offices, prices and
// the list of problems stay as they were, so a change to them, or an added or removed line, needs
// a new CheckTicket.
void Recalculate(TicketCheck& check, const std::vector<TicketLine>& lines) {
    for (std::size_t i = 0; i < lines.size() && i < check.input.size(); ++i) {
        check.input[i].count = CountOf(lines[i], check.monthly[i] != 0);
        check.input[i].carriesExcess = lines[i].carriesExcess;
    }
    check.result = CalculateBenefit(check.input, check.limit, check.benefitRate);
}

} // namespace homeplan
