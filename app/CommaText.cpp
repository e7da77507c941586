#include "app/CommaText.h"

#include <algorithm>
#include <cstring>

namespace homeplan {

namespace {

inline bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }

// Bytes that end an unquoted value: blanks and the comma.
struct DelimiterTable {
    bool ends[256] = {};
    constexpr DelimiterTable() {
        for (int c = 1; c <= 32; ++c) ends[c] = true;
        ends[static_cast<unsigned char>(',')] = true;
    }
};
constexpr DelimiterTable kDelimiters;

bool NeedsQuotes(const std::string& v) {
    // Blanks, quotes and commas never occur as the second byte of a
    // double-byte character, so a byte scan is exact.
    for (unsigned char c : v)
        if (IsBlank(c) || c == '"' || c == ',') return true;
    return false;
}

// Splits values from `line` until `limit` values were taken.
void Split(std::string_view line, std::size_t limit, std::vector<std::string>& out) {
    const char* p = line.data();
    const char* const end = p + line.size();
    auto skipBlanks = [&] {
        while (p < end && IsBlank(static_cast<unsigned char>(*p))) ++p;
    };
    skipBlanks();
    while (p < end && out.size() < limit) {
        if (*p == '"') {
            ++p;
            std::string field;
            for (;;) {
                const char* q = static_cast<const char*>(std::memchr(p, '"', end - p));
                if (!q) { // no closing quote: the value runs to the end
                    field.append(p, end);
                    p = end;
                    break;
                }
                field.append(p, q);
                if (q + 1 < end && q[1] == '"') {
                    field.push_back('"');
                    p = q + 2;
                } else {
                    p = q + 1;
                    break;
                }
            }
            out.push_back(std::move(field));
        } else {
            const char* q = p;
            while (q < end && !kDelimiters.ends[static_cast<unsigned char>(*q)]) ++q;
            out.emplace_back(p, q);
            p = q;
        }
        skipBlanks();
        if (p < end && *p == ',') {
            if (p + 1 == end && out.size() < limit) out.emplace_back();
            ++p;
            skipBlanks();
        }
    }
}

} // namespace

std::string JoinCommaText(const std::vector<std::string>& fields) {
    if (fields.size() == 1 && fields[0].empty()) return "\"\"";
    std::size_t total = fields.size();
    for (const auto& f : fields) total += f.size() + 2;
    std::string out;
    out.reserve(total);
    bool first = true;
    for (const auto& f : fields) {
        if (!first) out.push_back(',');
        first = false;
        if (!NeedsQuotes(f)) {
            out += f;
            continue;
        }
        out.push_back('"');
        for (char c : f) {
            if (c == '"') out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    }
    return out;
}

std::vector<std::string> SplitCommaText(std::string_view line) {
    std::vector<std::string> out;
    // A plan record averages about ten bytes a value; reserving for that
    // saves the vector's regrowth on long lines.
    out.reserve(std::min<std::size_t>(line.size() / 8 + 1, 4096));
    Split(line, static_cast<std::size_t>(-1), out);
    return out;
}

std::vector<std::string> SplitCommaTextPrefix(std::string_view line, std::size_t count) {
    std::vector<std::string> out;
    out.reserve(count);
    Split(line, count, out);
    return out;
}

} // namespace homeplan
