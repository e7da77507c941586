// The monthly monitoring visit: which month wants one and how it shows.
#include "core/records/Monitoring.h"
#include "core/records/MonthRecords.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

using namespace homeplan;

namespace {
// Passes the numbers straight on in year, month, day order. Nothing here checks them, so a row has
// to name a real day itself.
CalDate D(int y, int m, int d) {
    return {y, m, d};
}
} // namespace

// Each table row goes through MonitoringOf twice, once with its visits as listed and once
// reordered, and both answers must agree. The calls after the table cover what it has no column
// for: a threshold passed in, and the date of the last visit.
TEST(Monitoring, MonthsAndVisitsGiveTheState) {
    using S = MonitoringState;
    // The rows fill these fields by position, so a field added or moved here means changing each
    // row.
    struct Case {
        const char* what;
        CalDate today;
        // An empty plan stands for an unknown plan date, an empty end for a plan with no end date.
        std::optional<CalDate> plan, end;
        std::vector<CalDate> visits;
        S state;
        // The month the state speaks of: the month before today's in the Missed rows, today's
        // month in the others.
        CalMonth month;
        // True in the Open, Late and Missed rows, false for Done, PlanMonth and Ended.
        bool wanted;
    };
    const std::optional<CalDate> none;
    // These rows run with the default threshold. The 20th is expected to be Open and the 21st
    // Late, so the threshold day itself is still in time.
    const Case cases[] = {
        {"visited this and last month",
         D(2026, 5, 25),
         D(2026, 1, 10),
         none,
         {D(2026, 4, 3), D(2026, 5, 2)},
         S::Done,
         {2026, 5},
         false},
        {"none yet, before the threshold",
         D(2026, 5, 20),
         D(2026, 1, 10),
         none,
         {D(2026, 4, 3)},
         S::Open,
         {2026, 5},
         true},
        {"none yet, after the threshold",
         D(2026, 5, 21),
         D(2026, 1, 10),
         none,
         {D(2026, 4, 3)},
         S::Late,
         {2026, 5},
         true},
        {"last month without one",
         D(2026, 5, 2),
         D(2026, 1, 10),
         none,
         {D(2026, 3, 31)},
         S::Missed,
         {2026, 4},
         true},
        {"missed across the new year",
         D(2026, 1, 5),
         D(2025, 6, 1),
         none,
         {D(2025, 11, 30)},
         S::Missed,
         {2025, 12},
         true},
        {"missed stays red after this month's visit",
         D(2026, 5, 9),
         D(2026, 1, 10),
         none,
         {D(2026, 5, 8)},
         S::Missed,
         {2026, 4},
         true},
        {"a visit dated after today does not count",
         D(2026, 5, 21),
         D(2026, 1, 10),
         none,
         {D(2026, 4, 1), D(2026, 5, 28)},
         S::Late,
         {2026, 5},
         true},
        {"first month of a new plan",
         D(2026, 5, 25),
         D(2026, 5, 12),
         none,
         {},
         S::PlanMonth,
         {2026, 5},
         false},
        {"plan made on the first of the month",
         D(2026, 5, 25),
         D(2026, 5, 1),
         none,
         {},
         S::PlanMonth,
         {2026, 5},
         false},
        {"second month of a new plan",
         D(2026, 6, 21),
         D(2026, 5, 12),
         none,
         {},
         S::Late,
         {2026, 6},
         true},
        {"new plan, its month visited too",
         D(2026, 5, 25),
         D(2026, 5, 12),
         none,
         {D(2026, 5, 12)},
         S::Done,
         {2026, 5},
         false},
        {"plan ended last month, visited",
         D(2026, 5, 25),
         D(2025, 5, 1),
         D(2026, 4, 30),
         {D(2026, 4, 2)},
         S::Ended,
         {2026, 5},
         false},
        {"plan ended last month, not visited",
         D(2026, 5, 25),
         D(2025, 5, 1),
         D(2026, 4, 30),
         {D(2026, 3, 2)},
         S::Missed,
         {2026, 4},
         true},
        {"plan ended long ago",
         D(2026, 5, 25),
         D(2024, 5, 1),
         D(2025, 4, 30),
         {},
         S::Ended,
         {2026, 5},
         false},
        {"plan ends this month",
         D(2026, 5, 25),
         D(2025, 5, 1),
         D(2026, 5, 31),
         {D(2026, 4, 1)},
         S::Late,
         {2026, 5},
         true},
        {"unknown plan date counts as long ago",
         D(2026, 5, 10),
         none,
         none,
         {},
         S::Missed,
         {2026, 4},
         true},
        {"years of monthly visits, the last one after today",
         D(2026, 5, 10),
         D(2021, 4, 1),
         none,
         [] {
             std::vector<CalDate> v;
             // 3 + m counts months from January 2021: m = 0 gives 2021/04, m = 9 gives 12 and so
             // 2022/01, m = 61 gives 64 and so 2026/05. With today at 2026/05/10 that last date is
             // still ahead, and the visit of 2026/04/15 keeps April from being Missed.
             for (int m = 0; m < 62; ++m)
                 v.push_back(D(2021 + (3 + m) / 12, 1 + (3 + m) % 12, 15));
             return v; // 2021/04/15 .. 2026/05/15
         }(),
         S::Open,
         {2026, 5},
         true},
        {"only visits long ago",
         D(2026, 5, 10),
         D(2021, 4, 1),
         none,
         {D(2023, 1, 5), D(2024, 4, 30)},
         S::Missed,
         {2026, 4},
         true},
    };
    for (const Case& c : cases) {
        // A failure inside the loop has the same source line for each row, so the trace names the
        // row.
        SCOPED_TRACE(c.what);
        MonitoringStatus s = MonitoringOf(c.today, c.plan, c.end, c.visits);
        EXPECT_EQ(s.state, c.state);
        EXPECT_EQ(s.month, c.month);
        EXPECT_EQ(s.Wanted(), c.wanted);
        // Visits in any order tell the same (the readers give them in date
        // order, which is looked at from its end).
        std::vector<CalDate> shuffled(c.visits.rbegin(), c.visits.rend());
        // A reversed list is still in order, only backwards. For the 62 dates the swap puts
        // 2023/10/15 first and 2026/05/15 in the middle, so neither end holds the latest date.
        if (shuffled.size() > 2) std::swap(shuffled.front(), shuffled[shuffled.size() / 2]);
        const MonitoringStatus u = MonitoringOf(c.today, c.plan, c.end, shuffled);
        EXPECT_EQ(u.state, s.state);
        EXPECT_EQ(u.month, s.month);
        // The table has no column for this field or the next, so the two runs are compared with
        // each other.
        EXPECT_EQ(u.lastVisit, s.lastVisit);
        EXPECT_EQ(u.visitedThisMonth, s.visitedThisMonth);
    }
    // The threshold day is the user's.
    EXPECT_EQ(MonitoringOf(D(2026, 5, 11), D(2026, 1, 1), none, {D(2026, 4, 1)}, 10).state,
              S::Late);
    EXPECT_EQ(MonitoringOf(D(2026, 5, 10), D(2026, 1, 1), none, {D(2026, 4, 1)}, 10).state,
              S::Open);
    // The latest visit stands in the middle, so taking the first or last element would give the
    // wrong date.
    MonitoringStatus s = MonitoringOf(D(2026, 5, 25), D(2026, 1, 1), none,
                                      {D(2026, 4, 3), D(2026, 5, 2), D(2026, 3, 1)});
    // Stops the test here if there is no date, as the next line dereferences it.
    ASSERT_TRUE(s.lastVisit);
    EXPECT_EQ(*s.lastVisit, D(2026, 5, 2));
}

class MonitoringFile : public homeplan::test::TempFolderTest {};

// Only the latest versions of monitoring entries count: an entry moved to
// another date counts there, a deleted one and other categories not at all.
TEST_F(MonitoringFile, VisitsComeFromTheLatestVersions) {
    const std::string path = Path("Keika.txt");
    // Returns the entry after the append, when it carries the id it was stored under; the later
    // versions need that id for their replaces field.
    auto add = [&](const std::string& client, const char* date, const std::string& category) {
        SupportEntry e;
        e.version.client = client;
        e.date = date;
        e.category = category;
        AppendVersion(path, e);
        return e;
    };
    SupportEntry moved = add("A", "2026/04/01", MonitoringCategory());
    // Dated after the visit of the same client, so it would show up in the result if categories
    // were not told apart.
    add("A", "2026/04/20", "\x93\x64\x98\x62"); // 電話
    SupportEntry gone = add("B", "2026/04/05", MonitoringCategory());
    add("B", "2026/03/05", MonitoringCategory());
    SupportEntry edit = moved;
    edit.version.replaces = moved.version.id;
    // The copy still holds the id and stamp of the version it replaces. They are cleared so that
    // the new version gets its own.
    edit.version.id.clear();
    edit.version.writtenAt.clear();
    edit.date = "2026/04/09";
    AppendVersion(path, edit);
    SupportEntry del = gone;
    del.version.replaces = gone.version.id;
    del.version.id.clear();
    del.version.writtenAt.clear();
    // A deletion is one more appended version with this flag set; the line it replaces stays in
    // the file.
    del.version.deleted = true;
    AppendVersion(path, del);

    auto visits = ReadMonitoringVisits(path);
    EXPECT_EQ(visits["A"], (std::vector<CalDate>{D(2026, 4, 9)}));
    EXPECT_EQ(visits["B"], (std::vector<CalDate>{D(2026, 3, 5)}));

    DueOverview overview;
    overview.clients.resize(2);
    overview.clients[0].name = "A";
    overview.clients[0].planDate = D(2026, 1, 5);
    overview.clients[0].planDateText = "2026/01/05";
    overview.clients[0].line = 3;
    // B has visits but no row here, and C has a row but no visits: the list is expected to follow
    // the rows, giving A and C.
    overview.clients[1].name = "C"; // no entries at all
    overview.clients[1].planDate = D(2026, 2, 1);
    overview.clients[1].planDateText = "2026/02/01";
    overview.clients[1].line = 7;
    std::vector<ClientMonitoring> list = MonitoringOverview(overview, visits, D(2026, 5, 21));
    ASSERT_EQ(list.size(), 2u);
    // April was visited and the 21st is past the threshold, so the month shown is May. The last
    // field is the line number set above.
    EXPECT_EQ(FormatMonitoringLine(list[0]), "A\tmonitoring\t2026/05\t2026/04/09\t2026/01/05\t3");
    // With a plan from February and no visit, April is the month missed. The empty last visit
    // keeps its tab, so the later fields stay in place.
    EXPECT_EQ(FormatMonitoringLine(list[1]), "C\tmonitoring\t2026/04\t\t2026/02/01\t7");
}
