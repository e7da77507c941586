// The chunked line reader against splitting the whole text at once, with
// chunks of 1 to 16 bytes and line limits of 1 to 64 bytes, so that lines
// straddle chunks, outgrow them and outgrow the limit; once with LF ending
// a line, once with a CR alone ending one too.
#include "core/plan/PlanFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace homeplan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t chunk = data[0] % 16 + 1;
    const std::size_t maxLine = data[1] % 64 + 1;
    std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

    // What each line must come back as: the bytes up to its LF without one
    // CR before it; from maxLine bytes on, its first maxLine bytes, cut.
    struct Line {
        std::string text;
        bool overlong;
        std::size_t offset;
    };
    std::vector<Line> expected;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t nl = text.find('\n', start);
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        std::string raw = text.substr(start, end - start);
        if (raw.size() >= maxLine)
            expected.push_back({raw.substr(0, maxLine), true, start});
        else
            expected.push_back(
                {!raw.empty() && raw.back() == '\r' ? raw.substr(0, raw.size() - 1) : raw, false,
                 start});
        start = end + 1;
    }

    std::FILE* f = fmemopen(text.data(), text.size(), "rb");
    if (!f) return 0;
    std::size_t i = 0;
    {
        LineReader reader(f, chunk, maxLine);
        std::string_view line;
        while (reader.Next(line)) {
            if (i >= expected.size()) std::abort();
            const Line& e = expected[i++];
            if (line != e.text || reader.overlong() != e.overlong ||
                reader.lineOffset() != e.offset || reader.lineNumber() != static_cast<long>(i))
                std::abort();
        }
    }
    std::fclose(f);
    if (i != expected.size()) std::abort();

    // The same with a CR alone ending a line too (CR LF, LF or CR).
    expected.clear();
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t brk = text.find_first_of("\r\n", start);
        const std::size_t end = brk == std::string::npos ? text.size() : brk;
        const std::string raw = text.substr(start, end - start);
        if (raw.size() >= maxLine)
            expected.push_back({raw.substr(0, maxLine), true, start});
        else
            expected.push_back({raw, false, start});
        start = end + 1;
        if (brk != std::string::npos && text[brk] == '\r' && start < text.size() &&
            text[start] == '\n')
            ++start;
    }
    f = fmemopen(text.data(), text.size(), "rb");
    if (!f) return 0;
    i = 0;
    {
        LineReader reader(f, chunk, maxLine, true);
        std::string_view line;
        while (reader.Next(line)) {
            if (i >= expected.size()) std::abort();
            const Line& e = expected[i++];
            if (line != e.text || reader.overlong() != e.overlong ||
                reader.lineOffset() != e.offset || reader.lineNumber() != static_cast<long>(i))
                std::abort();
        }
    }
    std::fclose(f);
    if (i != expected.size()) std::abort();
    return 0;
}
