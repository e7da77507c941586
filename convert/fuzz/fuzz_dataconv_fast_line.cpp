// The quick way against the exact rule on one line of any bytes: whenever
// the quick way takes a line, the exact rule converts it too, into the same
// bytes (make fuzz runs it).
#include "convert/CommaText.h"
#include "convert/Convert.h"
#include "convert/FastLine.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Lines of 421 values are out of the fuzzer's reach byte by byte: each
    // '#' stands for 420 commas, and each '$' for "a b", (a quoted value and
    // its comma) 100 times. CR and LF end lines in a file, so they are left out.
    std::string line;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '#')
            line.append(420, ',');
        else if (c == '$')
            for (int k = 0; k < 100; ++k)
                line += "\"a b\",";
        else if (c != '\r' && c != '\n')
            line += c;
    }
    std::vector<char> quick(dataconv::FastLineBound(line.size()));
    const char* end = dataconv::ConvertCanonicalLine(line, quick.data());
    if (!end) return 0;
    dataconv::FieldList fields;
    std::vector<char> room;
    const dataconv::LineOutcome o = dataconv::ConvertLineExactly(line, fields, room);
    // UTF-8 Japanese that happens to be valid code page 932 too is stopped
    // by the caller before the quick way.
    if (o.kind == dataconv::LineOutcome::Kind::NotCp932 && o.utf8) return 0;
    if (o.kind != dataconv::LineOutcome::Kind::Converted) std::abort();
    const std::size_t n = static_cast<std::size_t>(end - quick.data());
    if (n != o.text.size() + 2 || std::memcmp(quick.data(), o.text.data(), o.text.size()) != 0 ||
        std::memcmp(quick.data() + o.text.size(), "\r\n", 2) != 0)
        std::abort();
    return 0;
}
