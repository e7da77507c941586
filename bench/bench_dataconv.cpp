// Speed and memory of dataconv: converting a V.0.0 plan file against a plain
// buffered copy that writes as many bytes, and the peak memory of the program on files of
// growing size.
#include "convert/CommaText.h"
#include "convert/Convert.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBufferSize = 64 * 1024; // the converter's own buffer size
constexpr int kRecords = 20000;

const fs::path& WorkDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("bench_dataconv_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Texts in code page 932 as a care manager writes them.
const std::vector<std::string> kNames = {"\x8d\xb2\x93\xa1\x81\x40\x89\xd4\x8e\x71", // 佐藤　花子
                                         "\x97\xe9\x96\xd8\x81\x40\x88\xea\x98\x59", // 鈴木　一郎
                                         "\x8d\x82\x8b\xb4 \x98\x61\x8e\x71"}; // 高橋 和子
const std::string kAddress =
    "\x93\x8c\x8b\x9e\x93\x73\x90\x56\x8f\x68\x8b\xe6\x90\xbc\x90\x56\x8f\x68"
    "\x82\x51\x92\x9a\x96\xda\x82\x57\x94\xd4\x82\x50\x8d\x86";
const std::string kDate = "\x97\xdf\x98\x61\x35\x94\x4e\x34\x8c\x8e\x31\x93\xfa"; // 令和5年4月1日
const std::string kBirth =
    "\x8f\xba\x98\x61\x31\x30\x94\x4e\x33\x8c\x8e\x35\x93\xfa"; // 昭和10年3月5日
const std::string kLevel = "\x97\x76\x89\xee\x8c\xec\x82\x52";  // 要介護３
const std::string kOffice =
    "\x83\x50\x83\x41\x83\x76\x83\x89\x83\x93\x83\x5a\x83\x93\x83\x5e\x81\x5b"
    "\x82\xd0\x82\xdc\x82\xed\x82\xe8";
const std::string kWish =
    "\x8f\x5a\x82\xdd\x8a\xb5\x82\xea\x82\xbd\x8e\xa9\x91\xee\x82\xc5\x81\x40\x82"
    "\xc5\x82\xab\x82\xe9\x8c\xc0\x82\xe8\x8e\xa9\x97\xa7\x82\xb5\x82\xbd\x90\xb6"
    "\x8a\x88\x82\xf0\x91\xb1\x82\xaf\x82\xbd\x82\xa2";
const std::string kGoal =
    "\x93\x5d\x93\x7c\x82\xb9\x82\xb8\x82\xc9\x89\xae\x93\xe0\x82\xf0\x95\xe0\x82"
    "\xaf\x82\xe9";
const std::vector<std::string> kServices = {
    "\x92\xca\x8f\x8a\x89\xee\x8c\xec",                     // 通所介護
    "\x96\x4b\x96\xe2\x8a\xc5\x8c\xec",                     // 訪問看護
    "\x96\x4b\x96\xe2\x89\xee\x8c\xec\x20\x90\x67\x91\xcc", // 訪問介護 身体 (quoted)
    "\x92\x5a\x8a\xfa\x93\xfc\x8f\x8a",                     // 短期入所
    "\x95\x9f\x8e\x83\x97\x70\x8b\xef\x91\xdd\x97\x5e\x81\x69\x8e\xd4\x82\xa2\x82\xb7\x81\x6a"};
const std::vector<std::string> kDaily = {"\x8b\x4e\x8f\xb0", "\x92\xa9\x90\x48", "\x95\x9e\x96\xf2",
                                         "\x92\x8b\x90\x48", "\x93\xfc\x97\x81", "\x97\x5b\x90\x48",
                                         "\x8f\x41\x90\x51"};

// One V.0.0 record: sheet (1), sheet (2) with its memos, a weekly grid with
// about a quarter of the cells in use, the daily activities and the memo.
std::string RealisticRecord(std::mt19937& rng) {
    auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    std::vector<std::string> f(dataconv::kOldFieldCount);
    f[0] = pick(kNames);
    f[1] = kBirth;
    f[2] = kAddress;
    f[3] = pick(kNames);
    f[4] = kOffice;
    f[5] = kAddress;
    f[6] = f[7] = f[8] = f[9] = f[10] = kDate;
    f[11] = kLevel;
    f[12] = kWish + "\\" + kWish + " (" + std::to_string(rng() % 100) + ")"; // blank: quoted
    f[13] = kGoal + "\\" + kGoal;
    f[14] = kWish + "\\" + kGoal + "\\\"" + kGoal + "\""; // quotes inside
    f[15] = kGoal;
    for (int i = 16; i < 44; ++i)
        f[i] = (i % 3 == 0) ? kGoal + "\\" + kWish : kGoal;
    for (int i = 44; i < 56; ++i)
        f[i] = "3\x83\x96\x8c\x8e"; // 3ヶ月
    for (int i = 56; i < 60; ++i)
        f[i] = (rng() % 2) ? "\x81\x9b" : "";
    for (int k = 0; k < 168; ++k) {
        const bool used = rng() % 4 == 0;
        f[60 + 2 * k] = used ? pick(kServices) : "";
        f[61 + 2 * k] = used ? "1" : "0";
    }
    for (int i = 396; i < 420; ++i)
        f[i] = (i % 3 == 0) ? pick(kDaily) : "";
    f[420] = kServices[4] + "\\" + kGoal;
    return dataconv::JoinCommaText(f);
}

fs::path OldFile(int records) {
    const fs::path p = WorkDir() / ("old_" + std::to_string(records) + ".csv");
    if (fs::exists(p)) return p;
    std::mt19937 rng(20240401);
    std::FILE* f = std::fopen(p.c_str(), "wb");
    for (int i = 0; i < records; ++i) {
        const std::string line = RealisticRecord(rng) + "\r\n";
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
    return p;
}

fs::path NewFile(const fs::path& old) {
    return dataconv::OutputNameFor(old.string());
}

// A plain buffered copy that reads as many bytes as the conversion reads and
// writes as many as it writes: the input, then the rest of the converted
// file's size taken from the input again. The yardstick of the conversion.
void BM_CopySameBytes(benchmark::State& state) {
    const fs::path in = OldFile(kRecords);
    const fs::path converted = NewFile(in);
    if (!fs::exists(converted)) dataconv::ConvertFile(in, converted, /*replace=*/true);
    const std::uintmax_t inBytes = fs::file_size(in);
    const std::uintmax_t outBytes = fs::file_size(converted);
    const fs::path out = WorkDir() / "copy.csv";
    std::vector<char> buf(kBufferSize);
    for (auto _ : state) {
        std::FILE* src = std::fopen(in.c_str(), "rb");
        const fs::path temp = WorkDir() / "copy.csv.tmp";
        std::FILE* dst = std::fopen(temp.c_str(), "wb");
        std::setvbuf(dst, nullptr, _IOFBF, kBufferSize);
        std::uintmax_t written = 0;
        while (written < outBytes) {
            std::size_t n = std::fread(buf.data(), 1, buf.size(), src);
            if (n == 0) { // the input again, as often as needed
                std::rewind(src);
                continue;
            }
            n = static_cast<std::size_t>(std::min<std::uintmax_t>(n, outBytes - written));
            std::fwrite(buf.data(), 1, n, dst);
            written += n;
        }
        std::fflush(dst);
        fsync(fileno(dst)); // as the conversion does before renaming
        std::fclose(dst);
        std::fclose(src);
        fs::rename(temp, out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(inBytes));
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["out_MB"] = static_cast<double>(outBytes) / 1e6;
}
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMillisecond);

void BM_Convert(benchmark::State& state) {
    const fs::path in = OldFile(kRecords);
    const fs::path out = NewFile(in);
    for (auto _ : state) {
        const auto r = dataconv::ConvertFile(in, out, /*replace=*/true);
        if (!r.ok() || r.records != kRecords) state.SkipWithError("conversion failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(in)));
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["out_MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
}
BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond);

// The conversion alone, on lines held in memory: what it costs besides the
// reading and writing.
void BM_ConvertInMemory(benchmark::State& state) {
    const fs::path in = OldFile(kRecords);
    std::string text(fs::file_size(in), '\0');
    std::FILE* f = std::fopen(in.c_str(), "rb");
    const std::size_t got = std::fread(text.data(), 1, text.size(), f);
    std::fclose(f);
    text.resize(got);
    dataconv::FieldList fields;
    std::vector<char> room;
    for (auto _ : state) {
        std::size_t start = 0, written = 0;
        while (start < text.size()) {
            const std::size_t nl = text.find('\n', start);
            dataconv::SplitCommaText(std::string_view(text).substr(start, nl - start - 1), fields);
            written += dataconv::ConvertRecord(fields, room).size();
            start = nl + 1;
        }
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ConvertInMemory)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's times (real and CPU) for the ratios printed at the
// end; with repetitions, the medians.
class Collecting : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, std::pair<double, double>> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            const std::string name = r.benchmark_name();
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Iteration || median)
                times[median ? name.substr(0, name.size() - 7) : name] = {r.GetAdjustedRealTime(),
                                                                          r.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio(const char* what, const std::string& a, const std::string& b) const {
        if (!times.count(a) || !times.count(b)) return;
        std::printf("%-34s = %5.2f real time, %5.2f CPU time\n", what,
                    times.at(a).first / times.at(b).first, times.at(a).second / times.at(b).second);
    }
};

// Peak resident memory in KiB of one run of the program on `file`.
long PeakRssOfRun(const fs::path& file) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        execl(DATACONV_EXE, DATACONV_EXE, "--force", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return ru.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n");
    reporter.PrintRatio("conversion / copy of as many bytes (goal: at most 1.5)", "BM_Convert",
                        "BM_CopySameBytes");

    std::printf("\npeak memory of a dataconv run (ru_maxrss):\n");
    long base = -1;
    for (int records : {1, kRecords, 4 * kRecords}) {
        const fs::path f = OldFile(records);
        const long kb = PeakRssOfRun(f);
        if (base < 0) base = kb;
        std::printf("  %6d records, %7.1f MB file: %6.1f MB peak, %+5.1f MB over a 1-record run\n",
                    records, static_cast<double>(fs::file_size(f)) / 1e6, kb / 1024.0,
                    (kb - base) / 1024.0);
    }
    // DATACONV_BENCH_KEEP=1 keeps the generated files for a profiler.
    if (const char* keep = std::getenv("DATACONV_BENCH_KEEP"); keep && *keep == '1') {
        std::printf("files kept in %s\n", WorkDir().c_str());
    } else {
        std::error_code ec;
        fs::remove_all(WorkDir(), ec);
    }
    benchmark::Shutdown();
    return 0;
}
