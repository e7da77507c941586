// The speed goals as ratios: each program run beside its baseline in one
// interleaved series of pairs (the two orders alternate), every run a fresh
// process; printed are the medians of each side and the median of the
// pairs' ratios.
//
//   bench_pairs [--pairs N] [--only NAME] [--keep]
//   (BENCH_DATACONV / BENCH_HOMEPLAN / BENCH_STARTUP: other builds of the
//   programs and of bench_startup to measure)
//
//   dataconv    dataconv --force on 20,000 old records / a buffered copy of as many bytes
//   dataconv-synced   the same / the copy into a temporary file, synced and renamed
//   list        homeplan --list of the converted 20,000 records / wc -l of that file
//   pdf         homeplan --pdf of line 150 / homeplan --list, same 20,000-record file
//   pdf-sample  the same on 200 records made of the sample plan's lines
//   pdf-40rows  homeplan --pdf of the sample's first plan with 40 rows of sheet (2)
//               / homeplan --pdf of that plan as the sample has it (4 rows)
//   startup     first paint of the main window / a bare Qt window with one Japanese label
//   ticket-check  homeplan --ticket-check of 40 clients' month (12 lines each, a year of
//               tickets in the file) / wc -l of that file
#include "bench/OldRecordFixture.h"
#include "bench/TicketFixture.h"
#include "convert/CommaText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

struct Timed {
    double seconds = 0;    // wall time
    double cpuSeconds = 0; // user and system time of the process
    long maxRssKb = 0;
};

// The folder the programs run in (no Conf.txt, no masters) and the file
// that takes their standard error, shown when a run fails.
fs::path g_runDir;
fs::path RunErrors() {
    return g_runDir / "stderr.txt";
}

// Runs argv in g_runDir, or in `cwd` (stdout to /dev/null), and returns its
// wall time; stops the benchmark when it fails.
Timed Run(const Args& args, const fs::path& cwd = {}) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string errors = RunErrors().string();
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, 2);
        if (chdir((cwd.empty() ? g_runDir : cwd).c_str()) != 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    const auto t1 = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_pairs: failed (status %d):", status);
        for (const auto& a : args)
            std::fprintf(stderr, " %s", a.c_str());
        std::fprintf(stderr, "\n");
        std::ifstream err(RunErrors());
        for (std::string line; std::getline(err, line);)
            std::fprintf(stderr, "  %s\n", line.c_str());
        std::exit(1);
    }
    const auto secs = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return {std::chrono::duration<double>(t1 - t0).count(), secs(ru.ru_utime) + secs(ru.ru_stime),
            ru.ru_maxrss};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Pair {
    std::string name;
    std::string what;
    double goal;
    Args run, baseline;
    fs::path cwd = {}; // where both run, when not g_runDir
};

void RunPair(const Pair& p, int pairs) {
    Run(p.run, p.cwd); // warm-up: files into the page cache, libraries loaded
    Run(p.baseline, p.cwd);
    std::vector<double> a, b, ratio, cpuRatio;
    for (int i = 0; i < pairs; ++i) {
        Timed x, y;
        if (i % 2 == 0) {
            x = Run(p.run, p.cwd);
            y = Run(p.baseline, p.cwd);
        } else {
            y = Run(p.baseline, p.cwd);
            x = Run(p.run, p.cwd);
        }
        a.push_back(x.seconds);
        b.push_back(y.seconds);
        ratio.push_back(x.seconds / y.seconds);
        cpuRatio.push_back(x.cpuSeconds / std::max(y.cpuSeconds, 1e-4));
    }
    const double r = Median(ratio);
    std::printf("%-16s %8.1f ms / %8.1f ms   ratio %5.2f (pairs %.2f-%.2f)   goal <= %.1f %s\n",
                p.name.c_str(), Median(a) * 1e3, Median(b) * 1e3, r,
                *std::min_element(ratio.begin(), ratio.end()),
                *std::max_element(ratio.begin(), ratio.end()), p.goal,
                r <= p.goal ? "met" : "NOT MET");
    std::printf("                 %s\n", p.what.c_str());
    std::printf("                 in CPU time (user + system) the ratio is %.2f\n",
                Median(cpuRatio));
    std::fflush(stdout);
}

std::string Exe(const char* name) {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return name;
    return (fs::path(std::string(buf, static_cast<std::size_t>(n))).parent_path() / name).string();
}

// 200 records made of the sample plan's lines, alternately.
void WriteSampleFile(const fs::path& path) {
    std::ifstream in(HOMEPLAN_SOURCE_DIR "/demo/SamplePlan.txt", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l != "\r") lines.push_back(l.back() == '\r' ? l : l + "\r");
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 200; ++i)
        out << lines[static_cast<std::size_t>(i) % lines.size()] << "\n";
}

// The sample's first plan as it is (4 rows of sheet (2)) and with 36 rows
// more after its 927 fields (the assessment's two fields, the count, eleven
// fields a row), texts of three lines in Japanese.
void WriteRowsFiles(const fs::path& four, const fs::path& forty) {
    std::ifstream in(HOMEPLAN_SOURCE_DIR "/demo/SamplePlan.txt", std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f = dataconv::SplitCommaText(line);
    f.resize(927);
    std::ofstream(four, std::ios::binary) << dataconv::JoinCommaText(f) << "\r\n";
    f.push_back("");
    f.push_back("");
    f.push_back("36");
    const std::string word = "\x93\xFC\x97\x81\x89\xEE\x8F\x95"; // 入浴介助
    for (int row = 5; row <= 40; ++row) {
        std::string memo;
        for (int l = 0; l < 3; ++l)
            memo += (l ? "\\" : "") + word + std::to_string(row) + word + word;
        for (int c = 0; c < 11; ++c)
            f.push_back(c == 6                        ? "\x81\x9B"
                        : c == 2 || c == 4 || c == 10 ? "R8.12.1~R9.5.31"
                                                      : memo);
    }
    std::ofstream(forty, std::ios::binary) << dataconv::JoinCommaText(f) << "\r\n";
}

} // namespace

int main(int argc, char** argv) {
    int pairs = 9;
    std::string only;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pairs") == 0 && i + 1 < argc)
            pairs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
        else {
            std::fprintf(stderr, "usage: bench_pairs [--pairs N] [--only NAME] [--keep]\n");
            return 2;
        }
    }
    const fs::path dir = fs::temp_directory_path() / ("bench_pairs_" + std::to_string(getpid()));
    fs::create_directories(dir);
    g_runDir = dir / "run";
    fs::create_directories(g_runDir);
    // Qt wants a private runtime folder; without one each start warns.
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const fs::path runtime = dir / "runtime";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    const fs::path old = dir / "old.csv";
    const fs::path converted = dir / "oldNEW.csv"; // dataconv's output
    const fs::path plans = dir / "plans.csv";      // the same, for homeplan
    const fs::path sample = dir / "sample200.csv";
    dataconv::bench::WriteOldFile(old, 20000);
    if (!dataconv::ConvertFile(old, plans, true).ok()) return 1;
    WriteSampleFile(sample);
    // A working folder of 40 clients with a year of tickets.
    const fs::path tickets = dir / "tickets";
    fs::create_directories(tickets);
    homeplan::bench::WriteTicketFolder(tickets, HOMEPLAN_SOURCE_DIR "/demo", 40);
    const fs::path fourRows = dir / "rows4.csv", fortyRows = dir / "rows40.csv";
    WriteRowsFiles(fourRows, fortyRows);
    const std::string outBytes = std::to_string(fs::file_size(plans));
    std::printf("files: %s (%.1f MB, 20,000 old records), %s (%.1f MB)\n", old.c_str(),
                static_cast<double>(fs::file_size(old)) / 1e6, plans.c_str(),
                static_cast<double>(fs::file_size(plans)) / 1e6);
    std::printf("median of %d pairs each, both orders alternating:\n\n", pairs);

    // BENCH_DATACONV, BENCH_HOMEPLAN and BENCH_STARTUP name other builds of
    // the programs and of bench_startup
    // (an earlier one, for figures before and after a change).
    const char* otherDataconv = std::getenv("BENCH_DATACONV");
    const char* otherHomeplan = std::getenv("BENCH_HOMEPLAN");
    const std::string dataconvExe = otherDataconv ? otherDataconv : DATACONV_EXE;
    const std::string homeplanExe = otherHomeplan ? otherHomeplan : HOMEPLAN_EXE;
    const char* otherStartup = std::getenv("BENCH_STARTUP");
    const std::string copy = Exe("copy_same_bytes");
    const std::string startup = otherStartup ? otherStartup : Exe("bench_startup");
    const std::vector<Pair> all = {
        {"dataconv",
         "dataconv --force (20,000 records) / buffered copy of as many bytes",
         1.2,
         {dataconvExe, "--force", old.string()},
         {copy, old.string(), (dir / "copy.csv").string(), outBytes}},
        {"dataconv-synced",
         "dataconv --force / the same copy into a temporary file, synced, renamed",
         1.2,
         {dataconvExe, "--force", old.string()},
         {copy, old.string(), (dir / "copy.csv").string(), outBytes, "--sync"}},
        {"list",
         "homeplan --list (20,000 records) / wc -l of the same file",
         2.0,
         {homeplanExe, "--list", plans.string()},
         {"/usr/bin/wc", "-l", plans.string()}},
        {"pdf",
         "homeplan --pdf line 150 / homeplan --list, the same 20,000 records",
         1.5,
         {homeplanExe, "--pdf", "--force", plans.string(), "150", (dir / "out.pdf").string()},
         {homeplanExe, "--list", plans.string()}},
        {"pdf-sample",
         "homeplan --pdf line 150 / homeplan --list, 200 records of the sample",
         1.5,
         {homeplanExe, "--pdf", "--force", sample.string(), "150", (dir / "out.pdf").string()},
         {homeplanExe, "--list", sample.string()}},
        {"pdf-40rows",
         "homeplan --pdf of a plan of 40 rows / of the same plan with its 4 rows (the sample)",
         3.0,
         {homeplanExe, "--pdf", "--force", fortyRows.string(), "1", (dir / "out.pdf").string()},
         {homeplanExe, "--pdf", "--force", fourRows.string(), "1", (dir / "out.pdf").string()}},
        {"startup",
         "first paint of the main window / bare Qt window with a Japanese label",
         1.5,
         {startup, "--child-full"},
         {startup, "--child-text"}},
        {"ticket-check",
         "homeplan --ticket-check of 40 clients (12 lines, a year of tickets) / wc -l",
         2.0,
         {homeplanExe, "--ticket-check", "Riyouhyo.txt", homeplan::bench::kTicketMonth},
         {"/usr/bin/wc", "-l", "Riyouhyo.txt"},
         tickets},
    };
    for (const auto& p : all)
        if (only.empty() || only == p.name) RunPair(p, pairs);

    if (only.empty() || only == "dataconv") {
        const long help = Run({dataconvExe, "--help"}).maxRssKb;
        const long conv = Run({dataconvExe, "--force", old.string()}).maxRssKb;
        std::printf("dataconv memory  %.1f MB peak converting, %.1f MB for --help: %+.1f MB "
                    "(goal <= 8)\n",
                    conv / 1024.0, help / 1024.0, (conv - help) / 1024.0);
    }
    if (keep) {
        std::printf("files kept in %s\n", dir.c_str());
    } else {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return 0;
}
