// Speed and memory of dataconv: converting a V.0.0 plan file against a plain
// buffered copy that writes as many bytes, and the peak memory of the program on files of
// growing size.
#include "bench/OldRecordFixture.h"
#include "convert/CommaText.h"
#include "convert/Convert.h"
#include "convert/FastLine.h"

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

constexpr std::size_t kBufferSize = 64 * 1024; // the copy's buffer
constexpr int kRecords = 20000;

const fs::path& WorkDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("bench_dataconv_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

fs::path OldFile(int records) {
    const fs::path p = WorkDir() / ("old_" + std::to_string(records) + ".csv");
    if (!fs::exists(p)) dataconv::bench::WriteOldFile(p, records);
    return p;
}

fs::path NewFile(const fs::path& old) {
    return dataconv::OutputNameFor(old.string());
}

// A plain buffered copy that reads as many bytes as the conversion reads and
// writes as many as it writes (the input, then the rest of the converted
// file's size taken from the input again), synced and renamed as the
// conversion's output is.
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

// The file's bytes, held in memory.
std::string OldText() {
    const fs::path in = OldFile(kRecords);
    std::string text(fs::file_size(in), '\0');
    std::FILE* f = std::fopen(in.c_str(), "rb");
    const std::size_t got = std::fread(text.data(), 1, text.size(), f);
    std::fclose(f);
    text.resize(got);
    return text;
}

// Calls convert(line) for each line of `text` (without its CR LF) and adds
// up the bytes it gives.
template <class Convert> std::size_t ConvertEachLine(const std::string& text, Convert&& convert) {
    std::size_t start = 0, written = 0;
    while (start < text.size()) {
        const std::size_t nl = text.find('\n', start);
        written += convert(std::string_view(text).substr(start, nl - start - 1));
        start = nl + 1;
    }
    return written;
}

// The conversion alone, on lines held in memory, as dataconv converts each
// line: the quick way, and the exact rule for a line it does not take.
void BM_ConvertInMemory(benchmark::State& state) {
    const std::string text = OldText();
    dataconv::FieldList fields;
    std::vector<char> room, out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertEachLine(text, [&](std::string_view line) {
            out.resize(dataconv::FastLineBound(line.size()));
            if (char* end = dataconv::ConvertCanonicalLine(line, out.data()))
                return static_cast<std::size_t>(end - out.data());
            return dataconv::ConvertLineExactly(line, fields, room).text.size() + 2;
        }));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ConvertInMemory)->Unit(benchmark::kMillisecond);

// The exact rule alone on every line: what the quick way saves.
void BM_ExactRuleInMemory(benchmark::State& state) {
    const std::string text = OldText();
    dataconv::FieldList fields;
    std::vector<char> room;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertEachLine(text, [&](std::string_view line) {
            return dataconv::ConvertLineExactly(line, fields, room).text.size() + 2;
        }));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ExactRuleInMemory)->Unit(benchmark::kMillisecond);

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
    // The goal's ratio (against a copy that is not synced) is bench_pairs'.
    reporter.PrintRatio("conversion / synced copy of as many bytes", "BM_Convert",
                        "BM_CopySameBytes");
    reporter.PrintRatio("quick way / exact rule, in memory", "BM_ConvertInMemory",
                        "BM_ExactRuleInMemory");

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
