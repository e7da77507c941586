// The chunked line reader against splitting the whole text at once, with
// chunks of 1 to 16 bytes so that lines straddle chunks and outgrow them.
#include "app/SafeFile.h"
#include "plandata/PlanFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace homeplan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t chunk = data[0] % 16 + 1;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<std::string> expected;
    ForEachLine(text, [&](std::string_view l) { expected.emplace_back(l); });

    std::FILE* f = fmemopen(text.data(), text.size(), "rb");
    if (!f) return 0;
    std::vector<std::string> got;
    {
        LineReader reader(f, chunk);
        std::string_view line;
        while (reader.Next(line)) {
            got.emplace_back(line);
            const std::uint64_t at = reader.lineOffset();
            if (reader.lineNumber() != static_cast<long>(got.size())) std::abort();
            if (at > text.size() || text.compare(at, line.size(), line) != 0) std::abort();
            if (at > 0 && text[at - 1] != '\n') std::abort();
        }
    }
    std::fclose(f);
    if (got != expected) std::abort();
    return 0;
}
