#include "core/text/CommaText.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>

namespace homeplan {

namespace {

inline bool IsBlank(unsigned char c) {
    return c >= 1 && c <= 32;
}

// Bytes that end an unquoted value: blanks and the comma.
struct DelimiterTable {
    bool ends[256] = {};
    constexpr DelimiterTable() {
        for (int c = 1; c <= 32; ++c)
            ends[c] = true;
        ends[static_cast<unsigned char>(',')] = true;
    }
};
constexpr DelimiterTable kDelimiters;

// The first byte in [p, end) that ends an unquoted value, or end. Sixteen
// bytes at a time where the processor has SSE2.
inline const char* FindDelimiter(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i limit = _mm_set1_epi8(32);
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i atMost32 = _mm_cmpeq_epi8(_mm_min_epu8(v, limit), v);
        const __m128i isZero = _mm_cmpeq_epi8(v, zero); // 0 is not a blank
        const __m128i hits =
            _mm_or_si128(_mm_andnot_si128(isZero, atMost32), _mm_cmpeq_epi8(v, comma));
        if (int mask = _mm_movemask_epi8(hits))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && !kDelimiters.ends[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

bool NeedsQuotes(const std::string& v) {
    // Blanks, quotes and commas never occur as the second byte of a
    // double-byte character, so a byte scan is exact.
    for (unsigned char c : v)
        if (IsBlank(c) || c == '"' || c == ',') return true;
    return false;
}

// One value of a line as found by the scan: where it lies and, for a quoted
// value, its length once its doubled quotes are undone. Made into a string
// only when a caller keeps it.
struct FieldRef {
    const char* begin = nullptr;
    const char* end = nullptr;
    std::size_t length = 0;
    bool doubled = false; // holds doubled quotes to undo

    std::string value() const {
        if (!doubled) return std::string(begin, end);
        std::string field(length, '\0');
        char* d = field.data();
        for (const char* q = begin; q < end;) {
            const char* r = static_cast<const char*>(std::memchr(q, '"', end - q));
            if (!r) {
                std::memcpy(d, q, end - q);
                break;
            }
            std::memcpy(d, q, r - q + 1); // keeps one quote of the pair
            d += r - q + 1;
            q = r + 2;
        }
        return field;
    }
};

// Where a scan stopped: how many values it found, the byte after the last
// separator it read, and whether an empty value is still due there (the
// limit was reached just before the empty value that a comma at the very end
// of the line stands for).
struct ScanEnd {
    std::size_t count = 0;
    const char* at = nullptr;
    bool emptyDue = false;
};

// Scans values from `line` until `limit` values were found, handing each to
// take(index, FieldRef).
template <class Take> ScanEnd ScanValues(std::string_view line, std::size_t limit, Take&& take) {
    const char* p = line.data();
    const char* const end = p + line.size();
    std::size_t count = 0;
    bool emptyDue = false;
    auto skipBlanks = [&] {
        while (p < end && IsBlank(static_cast<unsigned char>(*p)))
            ++p;
    };
    skipBlanks();
    while (p < end && count < limit) {
        FieldRef f;
        if (*p == '"') {
            ++p;
            // Find the closing quote (a doubled quote stands for one).
            const char* close = end;
            for (const char* q = p;;) {
                const char* r = static_cast<const char*>(std::memchr(q, '"', end - q));
                if (!r) { // no closing quote: the value runs to the end
                    f.length += end - q;
                    break;
                }
                f.length += r - q;
                if (r + 1 < end && r[1] == '"') {
                    ++f.length;
                    f.doubled = true;
                    q = r + 2;
                } else {
                    close = r;
                    break;
                }
            }
            f.begin = p;
            f.end = close;
            p = close < end ? close + 1 : end;
        } else {
            const char* q = FindDelimiter(p, end);
            f.begin = p;
            f.end = q;
            f.length = static_cast<std::size_t>(q - p);
            p = q;
        }
        take(count++, f);
        skipBlanks();
        if (p < end && *p == ',') {
            if (p + 1 == end) {
                if (count < limit)
                    take(count++, FieldRef{});
                else
                    emptyDue = true;
            }
            ++p;
            skipBlanks();
        }
    }
    return {count, p, emptyDue};
}

// Returns how many values were found.
template <class Take> std::size_t Split(std::string_view line, std::size_t limit, Take&& take) {
    return ScanValues(line, limit, take).count;
}

// When [p, end) holds neither a quote nor a blank, its values are exactly
// the pieces between its commas: `ends` gets the end of each piece (from p)
// and the answer is true. Otherwise false, with `ends` as it was.
bool PlainPieceEnds(const char* p, const char* end, std::vector<std::uint32_t>& ends,
                    bool sixteenAtATime) {
    const char* const from = p;
    const std::size_t had = ends.size();
    ends.reserve(had + static_cast<std::size_t>(end - p) / 32 + 8);
    auto fail = [&] {
        ends.resize(had);
        return false;
    };
#if defined(__SSE2__)
    if (sixteenAtATime) {
        const __m128i limit = _mm_set1_epi8(32);
        const __m128i comma = _mm_set1_epi8(',');
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i zero = _mm_setzero_si128();
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i blank = _mm_andnot_si128(_mm_cmpeq_epi8(v, zero),
                                                   _mm_cmpeq_epi8(_mm_min_epu8(v, limit), v));
            if (_mm_movemask_epi8(_mm_or_si128(blank, _mm_cmpeq_epi8(v, quote)))) return fail();
            for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, comma)));
                 mask; mask &= mask - 1)
                ends.push_back(static_cast<std::uint32_t>(p - from) +
                               static_cast<std::uint32_t>(__builtin_ctz(mask)));
            p += 16;
        }
    }
#else
    (void)sixteenAtATime;
#endif
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || IsBlank(c)) return fail();
        if (c == ',') ends.push_back(static_cast<std::uint32_t>(p - from));
    }
    ends.push_back(static_cast<std::uint32_t>(end - from));
    return true;
}

void SplitInto(std::string_view line, std::size_t limit, std::vector<std::string>& out) {
    Split(line, limit, [&](std::size_t, const FieldRef& f) {
        if (f.doubled)
            out.push_back(f.value());
        else
            out.emplace_back(f.begin, f.end);
    });
}

} // namespace

std::string JoinCommaText(const std::vector<std::string>& fields) {
    if (fields.size() == 1 && fields[0].empty()) return "\"\"";
    std::size_t total = fields.size();
    for (const auto& f : fields)
        total += f.size() + 2;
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
    SplitInto(line, static_cast<std::size_t>(-1), out);
    return out;
}

std::vector<std::string> SplitCommaTextPrefix(std::string_view line, std::size_t count) {
    std::vector<std::string> out;
    out.reserve(count);
    SplitInto(line, count, out);
    return out;
}

std::size_t SplitCommaTextPacked(std::string_view line, std::size_t count,
                                 std::vector<std::string>& out, std::string& rest,
                                 std::vector<std::uint32_t>& restEnds, bool sixteenAtATime) {
    out.clear();
    out.reserve(count);
    rest.clear();
    restEnds.clear();
    const ScanEnd head = ScanValues(line, count, [&](std::size_t, const FieldRef& f) {
        if (f.doubled)
            out.push_back(f.value());
        else
            out.emplace_back(f.begin, f.end);
    });
    const char* const end = line.data() + line.size();
    if (head.emptyDue) {
        restEnds.push_back(0);
        return head.count + 1;
    }
    if (head.count < count || head.at == end) return head.count;
    // The rest of the line is kept as it stands when it is plain values
    // between commas, as the rows after the fourth are; otherwise each value
    // is undone and the values are joined by commas.
    if (PlainPieceEnds(head.at, end, restEnds, sixteenAtATime)) {
        rest.assign(head.at, end);
        return head.count + restEnds.size();
    }
    rest.reserve(static_cast<std::size_t>(end - head.at));
    const std::size_t more =
        Split(std::string_view(head.at, static_cast<std::size_t>(end - head.at)),
              static_cast<std::size_t>(-1), [&](std::size_t, const FieldRef& f) {
                  if (!restEnds.empty()) rest.push_back(',');
                  if (f.doubled)
                      rest += f.value();
                  else
                      rest.append(f.begin, f.end);
                  restEnds.push_back(static_cast<std::uint32_t>(rest.size()));
              });
    return head.count + more;
}

std::size_t SplitCommaTextSelected(std::string_view line, std::size_t count, std::uint64_t keep,
                                   std::vector<std::string>& out) {
    out.resize(count);
    return Split(line, count, [&](std::size_t i, const FieldRef& f) {
        if (i < 64 && (keep >> i) & 1U) out[i] = f.value();
    });
}

bool HasCommas(std::string_view line, std::size_t n) {
    const char* p = line.data();
    const char* const end = p + line.size();
    std::size_t found = 0;
#if defined(__SSE2__)
    // Each byte lane counts its commas (0xFF per hit, subtracted): sixteen
    // loads of 16 bytes add at most 16 to a lane before the lanes are summed.
    const __m128i comma = _mm_set1_epi8(',');
    while (found < n && end - p >= 256) {
        __m128i lanes = _mm_setzero_si128();
        for (int i = 0; i < 16; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, comma));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        found += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
        p += 256;
    }
#endif
    for (; found < n && p < end; ++p)
        found += *p == ',';
    return found >= n;
}

} // namespace homeplan
