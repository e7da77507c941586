// SplitCommaText on any bytes: the prefix and packed splits agree with the full split,
// every list of values survives JoinCommaText then SplitCommaText, and
// HasCommas agrees with a plain count.
#include "core/text/CommaText.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace homeplan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::vector<std::string> fields = SplitCommaText(text);
    for (std::size_t n : {0u, 1u, 2u, 7u, 12u}) {
        std::vector<std::string> prefix = SplitCommaTextPrefix(text, n);
        std::vector<std::string> expected(
            fields.begin(), fields.begin() + static_cast<long>(std::min(n, fields.size())));
        if (prefix != expected) std::abort();
    }
    if (SplitCommaText(JoinCommaText(fields)) != fields) std::abort();
    // The packed split: the first values as strings, the rest joined by
    // commas; scanned 16 bytes at a time or byte by byte alike.
    for (std::size_t n : {0u, 1u, 3u}) {
        std::vector<std::string> first, firstPlain;
        std::string rest, restPlain;
        std::vector<std::uint32_t> ends, endsPlain;
        if (SplitCommaTextPacked(text, n, first, rest, ends) != fields.size()) std::abort();
        SplitCommaTextPacked(text, n, firstPlain, restPlain, endsPlain, false);
        if (firstPlain != first || restPlain != rest || endsPlain != ends) std::abort();
        for (std::size_t i = 0; i < ends.size(); ++i) {
            const std::size_t b = i ? ends[i - 1] + 1 : 0;
            first.push_back(rest.substr(b, ends[i] - b));
        }
        if (first != fields) std::abort();
    }

    const auto commas = static_cast<std::size_t>(std::count(text.begin(), text.end(), ','));
    for (std::size_t n : {commas, commas + 1, commas / 2, commas > 0 ? commas - 1 : 0})
        if (HasCommas(text, n) != (commas >= n)) std::abort();

    // The input as a list of values separated by NUL bytes.
    std::vector<std::string> values;
    std::size_t start = 0;
    for (;;) {
        std::size_t nul = text.find('\0', start);
        values.emplace_back(text.substr(start, nul == std::string_view::npos ? nul : nul - start));
        if (nul == std::string_view::npos) break;
        start = nul + 1;
    }
    if (SplitCommaText(JoinCommaText(values)) != values) std::abort();
    return 0;
}
