// dataconv's reading and conversion of a whole file: any bytes, as a file,
// either convert into an output whose every line holds exactly 927 values
// (one per non-empty input line), or stop with no output at all.
#include "convert/CommaText.h"
#include "convert/Convert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {
const fs::path& Dir() {
    static const fs::path d = [] {
        fs::path p = fs::temp_directory_path() / ("fuzz_dataconv_" + std::to_string(getpid()));
        fs::create_directories(p);
        return p;
    }();
    return d;
}

std::string Read(const fs::path& p) {
    std::string s;
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return s;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::fclose(f);
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Short records make the fuzzer's job possible: the first byte, when it
    // is '!', expands each '#' into 420 commas (a record of 421 values).
    std::string text;
    if (size > 0 && data[0] == '!') {
        for (std::size_t i = 1; i < size; ++i)
            if (data[i] == '#')
                text.append(420, ',');
            else
                text += static_cast<char>(data[i]);
    } else {
        text.assign(reinterpret_cast<const char*>(data), size);
    }
    const fs::path in = Dir() / "in.csv";
    const fs::path out = Dir() / "inNEW.csv";
    std::error_code ec;
    fs::remove(out, ec);
    std::FILE* f = std::fopen(in.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);

    const dataconv::ConvertResult r = dataconv::ConvertFile(in, out, /*replace=*/false);
    if (!r.ok()) {
        if (fs::exists(out)) std::abort(); // a stop leaves no output
        if (dataconv::DescribeResult(r, "in", "out").empty()) std::abort();
        return 0;
    }
    const std::string converted = Read(out);
    std::size_t lines = 0;
    for (std::size_t start = 0; start < converted.size();) {
        const std::size_t end = converted.find("\r\n", start);
        if (end == std::string::npos) std::abort(); // every line ends with CR LF
        const std::string_view line(converted.data() + start, end - start);
        if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
        if (dataconv::SplitCommaText(line).size() != dataconv::kNewFieldCount) std::abort();
        ++lines;
        start = end + 2;
    }
    if (lines != r.records) std::abort();
    return 0;
}
