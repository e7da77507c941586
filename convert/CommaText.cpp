#include "convert/CommaText.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dataconv {

namespace {

// Blanks, double quotes and commas are single-byte characters in code page
// 932 and never occur as the second byte of a double-byte character, so
// every scan below can look at bytes.
enum : unsigned char { kPlain = 0, kSeparator = 1, kQuote = 2 };

constexpr std::array<unsigned char, 256> kClass = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 1; c <= 32; ++c)
        t[c] = kSeparator; // blanks
    t[','] = kSeparator;
    t['"'] = kQuote;
    return t;
}();

inline bool IsBlank(unsigned char c) {
    return c >= 1 && c <= 32;
}

using Byte = unsigned char;

#if defined(__SSE2__)
// Masks of 16 bytes at p: which are blanks or commas, which are quotes.
struct Masks {
    unsigned separators;
    unsigned quotes;
};
inline Masks Classify16(const Byte* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // 1 <= v <= 32, unsigned: max(v, 1) == v and min(v, 32) == v.
    const __m128i blank = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(1)), v),
                                        _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(32)), v));
    const __m128i sep = _mm_or_si128(blank, _mm_cmpeq_epi8(v, _mm_set1_epi8(',')));
    return {static_cast<unsigned>(_mm_movemask_epi8(sep)),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('"'))))};
}
#endif

// An unquoted value: returns where it ends (the first blank or comma, or the
// end); `quote` tells whether a quote lies within.
inline const Byte* ScanPlain(const Byte* p, const Byte* end, bool& quote) {
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const Masks m = Classify16(p);
        if (m.separators) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(m.separators));
            quote |= (m.quotes & ((1u << at) - 1)) != 0;
            return p + at;
        }
        quote |= m.quotes != 0;
    }
#endif
    for (unsigned char k; p < end && (k = kClass[*p]) != kSeparator; ++p)
        quote |= k == kQuote;
    return p;
}

// Inside quotes: returns the next quote (or the end); `special` tells whether
// a blank or comma lies before it.
inline const Byte* ScanQuoted(const Byte* p, const Byte* end, bool& special) {
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const Masks m = Classify16(p);
        if (m.quotes) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(m.quotes));
            special |= (m.separators & ((1u << at) - 1)) != 0;
            return p + at;
        }
        special |= m.separators != 0;
    }
#endif
    for (unsigned char k; p < end && (k = kClass[*p]) != kQuote; ++p)
        special |= k == kSeparator;
    return p;
}

} // namespace

void SplitCommaText(std::string_view line, FieldList& out) {
    out.fields_.clear();
    out.store_.clear();
    // Undone values are never longer than the line: no reallocation below,
    // so views into store_ stay valid.
    if (out.store_.capacity() < line.size()) out.store_.reserve(line.size());
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const auto* const end = p + line.size();
    auto skipBlanks = [&] {
        while (p < end && IsBlank(*p))
            ++p;
    };
    skipBlanks();
    while (p < end) {
        FieldList::Field f;
        if (*p == '"') {
            // Runs to the next quote that is not doubled, or to the end.
            const auto* const s = ++p;
            bool special = false, doubled = false;
            for (;;) {
                p = ScanQuoted(p, end, special);
                if (p < end && p + 1 < end && p[1] == '"') {
                    doubled = true;
                    p += 2;
                    continue;
                }
                break;
            }
            const auto* const e = p;
            if (p < end) ++p; // the closing quote
            if (doubled) {
                const std::size_t at = out.store_.size();
                for (const auto* q = s; q < e; ++q) {
                    out.store_.push_back(static_cast<char>(*q));
                    if (*q == '"') ++q; // "" stands for one quote
                }
                f = {out.store_.data() + at, out.store_.size() - at, true};
            } else {
                f = {reinterpret_cast<const char*>(s), static_cast<std::size_t>(e - s), special};
            }
        } else {
            // Runs up to the first blank or comma.
            const auto* const s = p;
            bool quote = false;
            p = ScanPlain(p, end, quote);
            f = {reinterpret_cast<const char*>(s), static_cast<std::size_t>(p - s), quote};
        }
        out.fields_.push_back(f);
        skipBlanks();
        if (p < end && *p == ',') {
            if (p + 1 == end) // trailing comma: one empty value
                out.fields_.push_back({reinterpret_cast<const char*>(end), 0, false});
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
    for (std::size_t i = 0; i < fields.size(); ++i)
        out.emplace_back(fields[i]);
    return out;
}

bool NeedsQuotes(std::string_view value) {
    for (unsigned char c : value)
        if (kClass[c] != kPlain) return true;
    return false;
}

char* PutCommaValue(char* w, std::string_view value, bool quote) {
    const char* p = value.data();
    const char* const end = p + value.size();
    if (!quote) {
        if (p != end) std::memcpy(w, p, end - p);
        return w + (end - p);
    }
    *w++ = '"';
    while (const char* q = static_cast<const char*>(std::memchr(p, '"', end - p))) {
        std::memcpy(w, p, q + 1 - p);
        w += q + 1 - p;
        *w++ = '"'; // a quote inside is written twice
        p = q + 1;
    }
    if (p != end) std::memcpy(w, p, end - p);
    w += end - p;
    *w++ = '"';
    return w;
}

void AppendCommaValue(std::string& out, std::string_view value) {
    const std::size_t at = out.size();
    out.resize(at + 2 * value.size() + 2);
    char* w = PutCommaValue(out.data() + at, value, NeedsQuotes(value));
    out.resize(static_cast<std::size_t>(w - out.data()));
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
