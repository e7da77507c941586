// Years of an office's records in the working folder: the start, 期限一覧,
// ﾃﾞｰﾀ読込 and the support record of one client on a folder made like an
// office of ten care managers after five years, beside the same on the demo
// folder, in one interleaved series of pairs (every run a fresh process),
// with and without the summaries of an earlier start.
//
//   bench_history [--pairs N] [--keep]
//   bench_history --make-office DIR      (the figure generator alone)
//
// The office: ten plan files of 2,400 lines (40 clients, 60 plans each), a
// Keika.txt of 190,000 entries (a monthly monitoring visit of every client
// among them, some entries edited or deleted later), a Kaigi.txt of 5,000
// meetings, the client master of the 400 clients; at least 150 MB.
#include "core/plan/PlanRecord.h"
#include "core/records/MonthRecords.h"
#include "core/records/RecordVersions.h"
#include "core/text/EraDate.h"
#include "gui/records/SupportRecordWindow.h"
#include "gui/shell/AppWindows.h"
#include "gui/shell/LoadPlanDialog.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/Start.h"
#include "gui/widgets/FormControls.h"
#include "tests/TestWindows.h"

#if __has_include("core/plan/HistoryCache.h")
#include "core/plan/HistoryCache.h"
// Defined only when the header exists, so the same source also builds in a tree without it; every
// use of the history functions sits behind this macro.
#define HOMEPLAN_HAS_SUMMARIES 1
#endif

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace homeplan;

namespace {

// ---- the office folder ---------------------------------------------------------

constexpr int kManagers = 10, kClientsEach = 40, kPlansEach = 60;
constexpr int kEntries = 190000, kMeetings = 5000;

// Clients count from 0, so the first name ends in 000 and the last of the 400 in 399. Plans,
// entries, meetings and the client master all take their names from here, which is what makes them
// match.
std::string NameOf(int i) {
    char num[16];
    std::snprintf(num, sizeof num, "%03d", i);
    return "\x97\x98\x97\x70\x8E\xD2" + std::string(num); // 利用者001
}

// A paragraph of about n bytes of double-byte text.
std::string Text(std::size_t n, int seed) {
    // Each word is four bytes, so a text ends on a whole character and may run past n: Text(10, 4)
    // joins words 4, 5 and 0 into 12 bytes. The seed must not be negative, since it goes into the
    // index.
    static const char* const words[] = {"\x96\x4B\x96\xE2", "\x8F\xF3\x91\xD4", "\x8A\x6D\x94\x46",
                                        "\x8E\x78\x89\x87", "\x89\xEE\x8C\xEC", "\x93\xFC\x97\x81"};
    std::string t;
    for (int i = 0; t.size() < n; ++i)
        t += words[(i + seed) % 6];
    return t;
}

// Day 0 is 2021/04/01. Counting through day numbers leaves month ends and leap years to the
// calendar functions.
CalDate DayOf(int dayNumber) {
    return FromDayNumber(DayNumber(CalDate{2021, 4, 1}) + dayNumber);
}

void MakeOffice(const fs::path& dir) {
    fs::create_directories(dir);
    // The fixed seed gives the same lengths and edits in every run, so figures from different runs
    // rest on the same data.
    std::mt19937 rng(42);
    for (int m = 0; m < kManagers; ++m) {
        char name[32];
        std::snprintf(name, sizeof name, "plans%02d.txt", m);
        std::ofstream out(dir / name, std::ios::binary);
        // Five years of plans, in the order they were saved.
        for (int p = 0; p < kPlansEach; ++p)
            for (int c = 0; c < kClientsEach; ++c) {
                // Manager 3's client 5 is number 125. The numbers run from 0 to 399 over all
                // managers, the same range the entries and meetings use.
                const int client = m * kClientsEach + c;
                PlanRecord r = PlanRecord::Blank();
                using namespace PlanField;
                // One plan every 30 days for each client, with the clients spread over 28 days.
                // The last falls on day 59 * 30 + 27 = 1797, inside the 1825 days of the five
                // years.
                const CalDate made = DayOf(p * 30 + c % 28);
                r.f[ClientName] = NameOf(client);
                r.f[PlanDate] = FormatEraDate(made);
                r.f[CareLevel] = "\x97\x76\x89\xEE\x8C\xEC\x82\x51"; // 要介護２
                r.f[CertUntil] = FormatEraDate(DayOf(p * 30 + 365));
                r.f[Intentions] = Text(300, p + c);
                r.f[AssistPolicy] = Text(300, p);
                for (int n = 1; n <= 28; ++n)
                    r.f[Sheet2Memo(n)] = Text(60, n + c);
                for (int n = 1; n <= 12; ++n)
                    r.f[Sheet2Edit(n)] = n % 3 ? "6\x83\x96\x8C\x8E" : "1\x94\x4E"; // 6ヶ月, 1年
                out << BuildRecordLine(r) << "\r\n";
            }
    }
    {
        std::ofstream out(dir / kSupportFileName, std::ios::binary);
        // The latest entries, from which an edit picks the one it replaces.
        std::vector<SupportEntry> recent;
        const int clients = kManagers * kClientsEach;
        for (int i = 0; i < kEntries; ++i) {
            SupportEntry e;
            const int client = i % clients;
            // Each round of 400 entries gives every client number one turn, and the 475 rounds are
            // spread over 1825 days. The multiplication has to come before the last division:
            // round 10 gives 18250 / 475 = day 38, the last round day 1821.
            const int day = i / clients * 1825 / (kEntries / clients);
            e.version.client = NameOf(client);
            e.version.id = "b" + std::to_string(i);
            e.version.writtenAt = FormatShortDate(DayOf(day)) + " 10:00:00";
            e.author = "\x8D\x82\x8B\xB4"; // 高橋
            e.date = FormatShortDate(DayOf(day));
            e.time = "10:00";
            // The month's visit first, then the other contacts.
            e.category = (i / clients) % 8 == 0 ? MonitoringCategory() : "\x93\x64\x98\x62";
            e.content = Text(120 + rng() % 120, i);
            // Every 40th entry becomes a new version of an older one. It takes over that entry's
            // client, category and date and names its id in replaces, but keeps its own id and
            // writing time. The older one may itself be an edit, so chains of versions occur.
            if (i % 40 == 39 && !recent.empty()) { // an edit of an entry of a while ago
                // The reference is good only until the push_back below, which may move the
                // vector's elements.
                const SupportEntry& old = recent[rng() % recent.size()];
                e.version.client = old.version.client;
                e.version.replaces = old.version.id;
                e.category = old.category;
                e.date = old.date;
            }
            out << VersionLine(e) << "\r\n";
            recent.push_back(e);
            // Dropping 1000 at once, instead of one for each new entry, keeps the erase cheap;
            // between 1001 and 2000 entries remain to choose from once the list has first filled.
            if (recent.size() > 2000) recent.erase(recent.begin(), recent.begin() + 1000);
        }
    }
    {
        std::ofstream out(dir / kMeetingFileName, std::ios::binary);
        // 5000 meetings over 400 clients make 12 or 13 for each, dated evenly from day 0 to day
        // 1824.
        for (int i = 0; i < kMeetings; ++i) {
            MeetingRecord r;
            r.version.client = NameOf(i % (kManagers * kClientsEach));
            r.version.id = "m" + std::to_string(i);
            r.version.writtenAt = "2024/01/01 10:00:00";
            r.madeOn = r.heldOn = FormatShortDate(DayOf(i * 1825 / kMeetings));
            r.place = Text(12, i);
            r.startTime = "10:00", r.endTime = "11:00", r.count = "1";
            for (int a = 0; a < 6; ++a)
                r.attendees.push_back({Text(16, a), Text(8, a + i)});
            r.topics = Text(200, i), r.discussion = Text(400, i), r.conclusion = Text(200, i);
            r.remaining = Text(60, i);
            out << VersionLine(r) << "\r\n";
        }
    }
    {
        // The client master: the demo's first client, once for each client.
        std::ifstream demo(HOMEPLAN_SOURCE_DIR "/demo/Riyou.txt", std::ios::binary);
        std::string line;
        std::getline(demo, line);
        // Only the field between the first two commas is replaced: "1,X,Y" becomes "1,", the new
        // name and ",Y". The demo's first line must therefore have two commas, or substr throws.
        // getline leaves a CR on the line, so adding "\n" keeps whichever line ending the demo
        // has.
        const std::size_t a = line.find(','), b = line.find(',', a + 1);
        std::ofstream out(dir / "Riyou.txt", std::ios::binary);
        for (int c = 0; c < kManagers * kClientsEach; ++c)
            out << line.substr(0, a + 1) << NameOf(c) << line.substr(b) << "\n";
    }
    std::ofstream(dir / "Option.txt", std::ios::binary) << "due.file=plans00.txt\r\n";
}

// The children run in a copy, so nothing they write reaches the source tree. Option.txt is written
// after the copying because it must replace one that came with the demo. The demo folder may hold
// plain files only, as copy_file throws on a directory.
void MakeDemo(const fs::path& dir) {
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(HOMEPLAN_SOURCE_DIR "/demo"))
        fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
    std::ofstream(dir / "Option.txt", std::ios::binary) << "due.file=SamplePlan.txt\r\n";
}

std::uint64_t FolderBytes(const fs::path& dir) {
    std::uint64_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) n += e.file_size();
    return n;
}

// ---- the children --------------------------------------------------------------

std::uint64_t ReadChars() {
    // rchar counts the bytes handed over by read calls, also those served from the page cache, so
    // a warm cache does not hide a read. The file is pairs of a key and a number; if it cannot be
    // read the result is 0.
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        std::uint64_t v = 0;
        io >> v;
        if (key == "rchar:") return v;
    }
    return 0;
}

// Ends the process when the first paint event arrives, before the window handles it. _Exit skips
// all destructors, so the time the parent takes does not include a shutdown.
class ExitOnFirstPaint : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) std::_Exit(0);
        return false;
    }
};

// Without the summaries this does nothing, and the modes that call it go straight on.
void WaitForStartUpLine() {
#ifdef HOMEPLAN_HAS_SUMMARIES
    Windows().main->FinishDueReminder();
#endif
}

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

// The body of a child process, working on the folder Child() made current. "paint" ends at the
// first paint, "start" prints the bytes read, and any other mode times the three openings. The
// last two leave through _Exit and print nothing else, because the parent parses their output as
// numbers.
int RunChild(const std::string& mode) {
    int argc = 1;
    // QApplication keeps referring to argc and argv, so they are locals that outlive it.
    char arg0[] = "bench_history";
    char* argv[] = {arg0, nullptr};
    QApplication app(argc, argv);
    SetUpApplication();
    InstallFontSubstitutions();
#ifdef HOMEPLAN_HAS_SUMMARIES
    UseHistorySummaries();
#endif
    if (mode == "paint") {
        ExitOnFirstPaint watcher;
        OpenWindows();
        // The filter goes in before show(), so that the first paint cannot slip past it.
        Windows().main->installEventFilter(&watcher);
        Windows().main->show();
        return app.exec();
    }
    // Taken after the application is set up, so that loading libraries and fonts is not counted as
    // reading the folder.
    const std::uint64_t before = ReadChars();
    OpenWindows();
    Windows().main->show();
    WaitForStartUpLine();
    if (mode == "start") {
        // What the start read, with the start-up line done.
        std::printf("%llu\n", static_cast<unsigned long long>(ReadChars() - before));
        // Output to a pipe is buffered and _Exit does not flush it; without this the parent would
        // get an empty string.
        std::fflush(stdout);
        std::_Exit(0);
    }
    // mode "lists": the three openings, in milliseconds.
    auto t = std::chrono::steady_clock::now();
    // The menu item is found by its text, and the search counts towards the first time.
    QAction* dueItem = nullptr;
    for (QMenu* m : Windows().main->menuBar()->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->text() == QString::fromUtf8("期限一覧")) dueItem = a;
    // A status other than 0 makes the parent stop the whole run.
    if (!dueItem) return 3;
    dueItem->trigger();
    const double due = Ms(t);
    t = std::chrono::steady_clock::now();
    Windows().loadDialog.make()->show(); // lists the plan file last used
    const double load = Ms(t);
    // Hidden after its time is taken and before the clock restarts, so the hiding counts for
    // neither opening.
    Windows().loadDialog.make()->hide();
    t = std::chrono::steady_clock::now();
    Windows().support.make()->Open(); // the first client's record
    const double support = Ms(t);
    // main() reads the three numbers back in this order.
    std::printf("%.3f %.3f %.3f\n", due, load, support);
    std::fflush(stdout);
    std::_Exit(0);
}

// ---- the pairs -----------------------------------------------------------------

std::string g_self;

// The seconds span the child's whole life, from before the fork until it has been waited for; out
// is all it wrote to standard output.
struct Result {
    double seconds = 0;
    std::string out;
};

// Runs this program as a child in `dir` with its summaries under `home`.
Result Child(const std::string& mode, const fs::path& dir, const fs::path& home) {
    int pipes[2];
    if (pipe(pipes) != 0) std::abort();
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipes[1], 1);
        close(pipes[0]);
        // After the fork only _exit is used: a normal exit would write out the parent's buffered
        // output a second time. Directory and environment change in the child alone.
        if (chdir(dir.c_str()) != 0) _exit(126);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        execl(g_self.c_str(), g_self.c_str(), "--child", mode.c_str(), nullptr);
        _exit(127);
    }
    // The parent must close its own writing end, or the read loop would never see the end of the
    // output. Reading to the end before waiting also keeps a child with much output from blocking
    // on a full pipe.
    close(pipes[1]);
    Result r;
    char buf[256];
    for (ssize_t n; (n = read(pipes[0], buf, sizeof buf)) > 0;)
        r.out.append(buf, static_cast<std::size_t>(n));
    close(pipes[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The number printed is the raw wait status, not the exit code: a child that returned 3 shows
    // as 768.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_history: the %s child in %s failed (%d)\n", mode.c_str(),
                     dir.c_str(), status);
        std::exit(1);
    }
    return r;
}

// Takes a copy because it sorts. The list must not be empty; an even count gives the mean of the
// middle two, so 1, 2, 3, 10 gives 2.5.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Element i of both lists must come from the same pair, as the ratio is taken pair by pair and the
// median of those is judged. It can differ from the ratio of the two medians printed: 10/5, 12/8
// and 30/10 give 2.00, while the medians are 12 and 8.
void PrintRatio(const char* name, const std::vector<double>& a, const std::vector<double>& b,
                double goal) {
    std::vector<double> r;
    // The lower bound on b avoids a division by zero.
    for (std::size_t i = 0; i < a.size(); ++i)
        r.push_back(a[i] / std::max(b[i], 1e-6));
    const double m = Median(r);
    std::printf("%-34s %8.1f ms / %8.1f ms  ratio %5.2f (pairs %.2f-%.2f)  goal <= %.1f %s\n", name,
                Median(a), Median(b), m, *std::min_element(r.begin(), r.end()),
                *std::max_element(r.begin(), r.end()), goal, m <= goal ? "met" : "NOT MET");
    std::fflush(stdout);
}

// The summaries' size on disk.
std::uint64_t SummaryBytes(const fs::path& home) {
    std::error_code ec;
    if (!fs::exists(home, ec)) return 0;
    return FolderBytes(home);
}

// Appends only, so the bytes already there stay as they were. The ids start with x where the
// generated ones start with b, and the date lies after every generated entry.
void AppendLines(const fs::path& keika, int n) {
    std::ofstream out(keika, std::ios::binary | std::ios::app);
    for (int i = 0; i < n; ++i) {
        SupportEntry e;
        e.version.client = NameOf(i);
        e.version.id = "x" + std::to_string(i) + "-" + std::to_string(getpid());
        e.version.writtenAt = "2026/04/01 10:00:00";
        e.author = "\x8D\x82\x8B\xB4";
        e.date = "2026/04/01";
        e.category = MonitoringCategory();
        e.content = Text(180, i);
        out << VersionLine(e) << "\r\n";
    }
}

#ifdef HOMEPLAN_HAS_SUMMARIES
// The summaries of the office as the start and the three lists hold them.
void MemoryOfSummaries(const fs::path& office, const fs::path& home) {
    // This changes the directory of the whole process, which the relative file names below need;
    // main() therefore calls it after the last child.
    if (chdir(office.c_str()) != 0) return;
    history::SetSummaryFolder((home / "homeplan" / "history").string());
    const std::size_t before = mallinfo2().uordblks;
    {
        std::vector<std::string> files = history::PlanFilesIn(".");
        (void)history::OverviewOfFiles(files, {});
        (void)history::MonitoringVisits(kSupportFileName);
        for (const std::string& f : files)
            (void)history::Listing(f);
        history::ClientLines lines;
        (void)history::LinesOfClient(kSupportFileName, NameOf(0), lines);
        (void)history::LinesOfClient(kMeetingFileName, NameOf(0), lines);
    }
    // The block above has ended, so its local lists are freed and the difference is what the
    // history functions still hold.
    const std::size_t held = mallinfo2().uordblks - before;
    std::printf("summary of the office in memory: %.2f MiB (goal <= 8)\n", held / 1048576.0);
    history::SetSummaryFolder({});
}
#endif

} // namespace

int main(int argc, char** argv) {
    // Set before anything else so that every child inherits it and needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The children are this same program and come back in here.
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--make-office") == 0) return MakeOffice(argv[2]), 0;
    int pairs = 7;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        // A value that is not a number counts as 0 and is raised to one pair, which the medians
        // need.
        if (std::strcmp(argv[i], "--pairs") == 0 && i + 1 < argc)
            pairs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
        // other options (those run_benchmarks.sh gives every program) are not ours
    }
    // The children change directory before starting the program, so a relative argv[0] would not
    // do. readlink adds no terminating zero, hence the length in the assign.
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return 1;
    g_self.assign(buf, static_cast<std::size_t>(n));
    const fs::path dir = fs::temp_directory_path() / ("bench_history_" + std::to_string(getpid()));
    const fs::path office = dir / "office", demo = dir / "demo";
    // Each side has its own data folder, outside the folder being measured, so summaries are not
    // shared between them or counted as office data.
    const fs::path officeHome = dir / "office-home", demoHome = dir / "demo-home";
    const fs::path runtime = dir / "runtime";
    fs::create_directories(runtime);
    // The XDG rules want the runtime directory open to its owner alone.
    fs::permissions(runtime, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    MakeOffice(office);
    MakeDemo(demo);
    const std::uint64_t officeBytes = FolderBytes(office);
    std::printf("office folder %.1f MB, demo folder %.1f KB; medians of %d pairs, both orders "
                "alternating\n\n",
                officeBytes / 1e6, FolderBytes(demo) / 1e3, pairs);

    // A first start: no summaries on either side.
    std::vector<double> a, b;
    double firstRead = 0;
    for (int i = 0; i < pairs; ++i) {
        // Both data folders go before each pair, so that every paint is a true first start. Odd
        // pairs run the demo first and even ones the office, so a drift in the machine's speed
        // does not favour one side.
        fs::remove_all(officeHome), fs::remove_all(demoHome);
        if (i % 2) b.push_back(Child("paint", demo, demoHome).seconds * 1e3);
        a.push_back(Child("paint", office, officeHome).seconds * 1e3);
        if (i % 2 == 0) b.push_back(Child("paint", demo, demoHome).seconds * 1e3);
        // The paint run may have left summaries, which would lower the count of bytes read. The
        // figure of the last pair is the one reported.
        fs::remove_all(officeHome);
        firstRead = std::stod(Child("start", office, officeHome).out);
    }
    PrintRatio("first paint, no summary yet", a, b, 1.5);
    std::printf("%-34s %8.1f MB read at the first start = %.3f x the folder (goal <= 1.05)\n", "",
                firstRead / 1e6, firstRead / static_cast<double>(officeBytes));

    // With the summaries of an earlier start.
    (void)Child("lists", office, officeHome);
    (void)Child("lists", demo, demoHome);
    a.clear(), b.clear();
    // Index 1 is the office and index 0 the demo.
    std::vector<double> due[2], load[2], support[2];
    for (int i = 0; i < pairs; ++i)
        for (int k = 0; k < 2; ++k) {
            // Pair 0 runs office then demo, pair 1 demo then office. Each pair adds one value to
            // either side, which keeps the lists aligned for PrintRatio.
            const bool officeSide = (i + k) % 2 == 0;
            (officeSide ? a : b)
                .push_back(
                    Child("paint", officeSide ? office : demo, officeSide ? officeHome : demoHome)
                        .seconds *
                    1e3);
            double d = 0, l = 0, s = 0;
            std::sscanf(
                Child("lists", officeSide ? office : demo, officeSide ? officeHome : demoHome)
                    .out.c_str(),
                "%lf %lf %lf", &d, &l, &s);
            due[officeSide].push_back(d), load[officeSide].push_back(l),
                support[officeSide].push_back(s);
        }
    PrintRatio("first paint, with a summary", a, b, 1.2);
    PrintRatio("期限一覧 opening", due[1], due[0], 1.2);
    PrintRatio("ﾃﾞｰﾀ読込 of the largest file", load[1], load[0], 1.2);
    PrintRatio("support record of one client", support[1], support[0], 1.2);
    const double warm = std::stod(Child("start", office, officeHome).out);
    std::printf("bytes read at a start with a summary: %.2f MiB (goal <= 2)\n", warm / 1048576.0);
    // The growth in size gives the exact bytes appended, to be taken off what the next start
    // reads. The summaries are left in place, so they predate the new lines.
    const std::uint64_t keikaBefore = fs::file_size(office / kSupportFileName);
    AppendLines(office / kSupportFileName, 100);
    const std::uint64_t added = fs::file_size(office / kSupportFileName) - keikaBefore;
    const double grown = std::stod(Child("start", office, officeHome).out);
    std::printf("after 100 lines appended by another process: %.2f MiB = %.2f MiB + the %.1f KiB "
                "appended (goal <= 2 MiB + appended)\n",
                grown / 1048576.0, (grown - static_cast<double>(added)) / 1048576.0,
                added / 1024.0);
    std::printf("summary of the office on disk: %.2f MiB (goal <= 8)\n",
                SummaryBytes(officeHome) / 1048576.0);
#ifdef HOMEPLAN_HAS_SUMMARIES
    MemoryOfSummaries(office, officeHome);
#endif
    if (keep) {
        std::printf("folders kept in %s\n", dir.c_str());
    } else {
        // With an error code a failed removal does not throw. The exit status is 0 even if a goal
        // was not met; that shows only in the printed lines.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return 0;
}
