#pragma once
// The month's service tickets of a client (サービス利用票 第6表 and its 別表
// 第7表; 提供票 is the same for one office): the lines of services with
// their days planned and provided, kept in "Riyouhyo.txt" as the month's
// records are (core/records/RecordVersions.h: a version a line, appended, naming the
// one it replaces). Making a ticket from a plan, and checking it against the
// limit. No Qt; texts are code page 932 bytes, messages UTF-8.
#include "core/masters/MasterRecords.h"
#include "core/plan/PlanRecord.h"
#include "core/records/Monitoring.h"
#include "core/records/RecordVersions.h"
#include "core/tickets/BenefitMonth.h"
#include "core/tickets/ServiceCodes.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

inline constexpr const char* kTicketFileName = "Riyouhyo.txt";
inline constexpr int kMonthDays = 31;

// One service line: a pair of rows (予定, 実績) of the ticket.
struct TicketLine {
    std::string office;  // 事業所番号 (10 digits) of the office master
    std::string code;    // サービスコード
    std::string service; // サービス内容 as the plan names it
    std::string hours;   // 提供時間帯 "0900-1000", empty for a monthly service
    // The count on each day 1..31, one digit a day ('0' none).
    std::string planned = std::string(kMonthDays, '0');
    std::string actual;         // the same for 実績; empty until entered
    bool carriesExcess = false; // chosen to carry the units over the limit
    bool operator==(const TicketLine&) const = default;

    int PlannedOn(int day) const { return planned[static_cast<std::size_t>(day - 1)] - '0'; }
    int ActualOn(int day) const {
        return actual.empty() ? 0 : actual[static_cast<std::size_t>(day - 1)] - '0';
    }
    void SetPlanned(int day, int count) {
        planned[static_cast<std::size_t>(day - 1)] = static_cast<char>('0' + count);
    }
    int PlannedTotal() const;
    int ActualTotal() const;
};

// A ticket: one client and month.
struct TicketRecord {
    RecordVersion version;    // version.client: 利用者名
    std::string month;        // 対象年月 "YYYYMM"
    std::string careLevel;    // 要介護状態区分 in force
    std::string changedLevel; // the level it changed to within the month, or empty
    std::string changedOn;    // the day of the change, "yyyy/mm/dd"
    std::string madeOn;       // 作成年月日 "yyyy/mm/dd"
    std::string issuedOn;     // 交付日 "yyyy/mm/dd" (the day the client got it), or empty
    std::string careOffice;   // 居宅介護支援事業者事業所名, from the plan
    std::string author;       // 担当者名, from the plan
    std::string linesText;    // the lines, one per text line (TicketLines)

    static const std::vector<RecordField<TicketRecord>>& Fields();
    std::string Check() const;
    std::string Line() const { return VersionLine(*this); }
    static TicketRecord Parse(std::string_view line) {
        return ParseVersionLine<TicketRecord>(line);
    }
    std::vector<TicketLine> lines() const; // throws CoreError for a line that is none
    void setLines(const std::vector<TicketLine>& lines);
    bool operator==(const TicketRecord&) const = default;
};

// "YYYYMM" read, or nullopt for a text that is no month.
std::optional<CalMonth> ParseYearMonth(std::string_view yyyymm);
std::string FormatYearMonth(const CalMonth& m);
// 1 Monday .. 7 Sunday.
int WeekdayOf(const CalDate& d);

// The latest ticket of every client and month in a ticket file (several
// versions made on two PCs at once: the one later in the file), in file
// order; `client` empty for every client, `yyyymm` empty for every month
// (with a month, only the lines of that month are taken apart whole).
struct TicketFile {
    std::vector<TicketRecord> versions;
    std::vector<const TicketRecord*> latest;
    std::vector<long> badLines;
    long unfinishedLine = 0;
};
TicketFile ReadTicketFile(const std::string& path, std::string_view client = {},
                          std::string_view yyyymm = {});
// The lines of `file` that were not read, one UTF-8 message each naming the
// file (as `fileName`) and the line.
std::vector<std::string> LinesNotRead(const TicketFile& file, std::string_view fileName);
const TicketRecord* FindTicket(const TicketFile& file, std::string_view client,
                               std::string_view yyyymm);

// The code and office last used for each service name, and for each name
// at its hours (key "name\thours": one name may take two codes at two
// times), from the latest tickets (later ones win): a service is given its
// code once.
struct CodeMemory {
    std::map<std::string, std::pair<std::string, std::string>> byService; // code, office
};
CodeMemory RememberCodes(const TicketFile& file);

// The ticket of a client's month from the plan in force: each weekly service
// (a run of cells with one name, at one time) becomes a line, its days the
// month's days of its weekdays; a service sheet (2) gives as 福祉用具貸与
// without a run, and a line whose code counts per month, count once. The
// office is the one sheet (2)'s ※2 names for the service, else the one
// remembered; the code is the one remembered. The level comes from the
// client master, whose certification must reach into the month; CoreError
// (UTF-8, the reason) when it does not or the plan has no services.
TicketRecord MakeTicket(const PlanRecord& plan, const ClientRecord& client, const CalMonth& month,
                        const std::vector<OfficeRecord>& offices,
                        const std::vector<ServiceCodeRecord>& codes, const CodeMemory& memory);

// A problem of a ticket, naming the line (from 1; 0: the ticket) and the day
// (0: none).
struct TicketProblem {
    int line = 0;
    int day = 0;
    std::string message; // UTF-8
    std::string text() const;
};

// The check of a ticket: the limit in force (the higher of two levels of
// the month), the calculation on the planned counts and the problems.
struct TicketCheck {
    int limit = 0;
    std::string levelUsed; // the level whose limit holds
    std::vector<BenefitLine> input;
    std::vector<char> monthly; // lines whose code counts once a month
    int benefitRate = 90;
    BenefitResult result;
    std::vector<TicketProblem> problems;
};
TicketCheck CheckTicket(const TicketRecord& ticket, const ClientRecord* client,
                        const std::vector<ServiceCodeRecord>& codes,
                        const std::vector<OfficeRecord>& offices);
// The calculation again after the counts changed (a day clicked): the
// check's input with new counts, without reading the masters.
void Recalculate(TicketCheck& check, const std::vector<TicketLine>& lines);

// Appends tickets as new records in one locked write (all of them or none);
// gives each an id and the time. Returns the notice about a cut-off save
// moved aside, or empty. Throws CoreError naming the field of a ticket that
// does not fit, before anything is written.
std::string AppendTickets(const std::string& path, std::vector<TicketRecord>& tickets);

// The plan in force in a month for each client of the plan files: the one
// with the latest creation date up to the month's last day (later files and
// lines win a tie). Files that cannot be read are named with the reason.
struct PlanInForce {
    std::string client;
    PlanRecord plan;
    std::string file;
    long line = 0;
};
std::vector<PlanInForce> PlansInForce(const std::vector<std::string>& planPaths,
                                      const CalMonth& month,
                                      std::vector<std::pair<std::string, std::string>>& unreadable);

// Next month's tickets of the whole office at once (翌月分を一括作成): for
// every client whose plan is in force that month, in the folder's plan
// files, a ticket made from it, unless the ticket file holds one already.
// The masters and the ticket file are those of `folder`. The tickets made
// are appended together; `madeOn` ("yyyy/mm/dd") is their 作成年月日.
struct MonthBatch {
    std::vector<TicketRecord> made;
    std::vector<std::string> skipped;                        // clients with a ticket already
    std::vector<std::pair<std::string, std::string>> failed; // client, why (UTF-8)
    std::string notice;
};
MonthBatch MakeMonthTickets(const std::string& folder, const CalMonth& month,
                            const std::string& madeOn);

// The check of every latest ticket of a month in a ticket file, with the
// masters of `folder`, in file order.
struct ClientCheck {
    const TicketRecord* ticket;
    TicketCheck check;
};
std::vector<ClientCheck> CheckMonth(const TicketFile& file, std::string_view yyyymm,
                                    const std::string& folder);

} // namespace homeplan
