#include "convert/CommaText.h"

#include <array>
#include <cstring>

namespace dataconv {

namespace {

// Blanks, double quotes and commas are single-byte characters in code page
// 932 and never occur as the second byte of a double-byte character, so
// every scan below can look at bytes.
inline bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }

constexpr std::array<bool, 256> MakeTable(bool withQuote) {
    std::array<bool, 256> t{};
    for (int c = 1; c <= 32; ++c) t[c] = true;
    t[','] = true;
    if (withQuote) t['"'] = true;
    return t;
}
// Bytes that end a value outside quotes.
constexpr std::array<bool, 256> kEndsValue = MakeTable(false);
// Bytes that make a value need quotes.
constexpr std::array<bool, 256> kNeedsQuotes = MakeTable(true);

} // namespace

void SplitCommaText(std::string_view line, FieldList& out) {
    out.clear();
    if (out.store_.capacity() < line.size()) out.store_.reserve(line.size());
    std::string& store = out.store_;
    const char* p = line.data();
    const char* const end = p + line.size();
    auto skipBlanks = [&] {
        while (p < end && IsBlank(static_cast<unsigned char>(*p))) ++p;
    };
    skipBlanks();
    while (p < end) {
        if (*p == '"') {
            ++p;
            for (;;) {
                const char* q = static_cast<const char*>(std::memchr(p, '"', end - p));
                if (!q) { // no closing quote: the value runs to the end
                    store.append(p, end);
                    p = end;
                    break;
                }
                store.append(p, q);
                if (q + 1 < end && q[1] == '"') {
                    store.push_back('"');
                    p = q + 2;
                } else {
                    p = q + 1;
                    break;
                }
            }
        } else {
            const char* q = p;
            while (q < end && !kEndsValue[static_cast<unsigned char>(*q)]) ++q;
            store.append(p, q);
            p = q;
        }
        out.ends_.push_back(store.size());
        skipBlanks();
        if (p < end && *p == ',') {
            if (p + 1 == end) out.ends_.push_back(store.size()); // trailing comma: one empty value
            ++p;
            skipBlanks();
        }
    }
}

std::vector<std::string> SplitCommaText(std::string_view line) {
    FieldList fields;
    SplitCommaText(line, fields);
    std::vector<std::string> out;
    out.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) out.emplace_back(fields[i]);
    return out;
}

bool NeedsQuotes(std::string_view value) {
    for (unsigned char c : value)
        if (kNeedsQuotes[c]) return true;
    return false;
}

void AppendCommaValue(std::string& out, std::string_view value) {
    if (!NeedsQuotes(value)) {
        out.append(value);
        return;
    }
    out.push_back('"');
    for (;;) {
        const std::size_t q = value.find('"');
        if (q == std::string_view::npos) break;
        out.append(value.substr(0, q + 1));
        out.push_back('"'); // a quote inside is written twice
        value.remove_prefix(q + 1);
    }
    out.append(value);
    out.push_back('"');
}

std::string JoinCommaText(const std::vector<std::string>& values) {
    if (values.size() == 1 && values[0].empty()) return "\"\"";
    std::string out;
    bool first = true;
    for (const auto& v : values) {
        if (!first) out.push_back(',');
        first = false;
        AppendCommaValue(out, v);
    }
    return out;
}

} // namespace dataconv
