#include "convert/FastLine.h"

#include "convert/Convert.h"

#include <array>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dataconv {

namespace {

using Byte = unsigned char;
using Mask = std::uint64_t;

enum : Byte { kComma = 1, kQuote = 2, kBlank = 4, kLead = 8, kTrail = 16, kBadFirst = 32 };

constexpr std::array<Byte, 256> kBits = [] {
    std::array<Byte, 256> t{};
    for (int c = 0; c < 256; ++c) {
        Byte b = 0;
        if (c == ',') b |= kComma;
        if (c == '"') b |= kQuote;
        if (c >= 1 && c <= 32) b |= kBlank;
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) b |= kLead;
        if ((c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC)) b |= kTrail;
        if (c == 0x80 || c == 0xA0 || c >= 0xFD) b |= kBadFirst;
        t[static_cast<std::size_t>(c)] = b;
    }
    return t;
}();

// Bit i set when an odd number of bits at or below i are set: over the
// quote mask, the bytes inside quotes (an opening quote counts as inside,
// a closing one as outside).
inline Mask PrefixXor(Mask x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

constexpr Mask kEven = 0x5555555555555555ULL;

#if defined(__SSE2__)
inline __m128i InRange(__m128i v, Byte lo, Byte hi) {
    const __m128i t = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(lo)));
    return _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(static_cast<char>(hi - lo))), t);
}
inline Mask Bits(__m128i v, int part) {
    return static_cast<Mask>(static_cast<unsigned>(_mm_movemask_epi8(v))) << (16 * part);
}
#endif

// Commas, quotes, blanks and high bytes.
inline void ClassifySyntax(const Byte* p, BlockMasks& m) {
#if defined(__SSE2__)
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        m.comma |= Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')), i);
        m.quote |= Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), i);
        m.blank |= Bits(InRange(v, 1, 32), i);
        m.high |= Bits(v, i);
    }
#else
    for (int i = 0; i < 64; ++i) {
        const Byte b = kBits[p[i]];
        m.comma |= static_cast<Mask>((b & kComma) != 0) << i;
        m.quote |= static_cast<Mask>((b & kQuote) != 0) << i;
        m.blank |= static_cast<Mask>((b & kBlank) != 0) << i;
        m.high |= static_cast<Mask>(p[i] >> 7) << i;
    }
#endif
}

// The code page 932 byte ranges.
inline void ClassifyCp932(const Byte* p, BlockMasks& m) {
#if defined(__SSE2__)
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        m.lead |= Bits(_mm_or_si128(InRange(v, 0x81, 0x9F), InRange(v, 0xE0, 0xFC)), i);
        m.trail |= Bits(
            _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)), InRange(v, 0x40, 0xFC)), i);
        const __m128i bad = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0x80))),
                                         _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xA0))));
        m.badFirst |= Bits(_mm_or_si128(bad, InRange(v, 0xFD, 0xFF)), i);
    }
#else
    for (int i = 0; i < 64; ++i) {
        const Byte b = kBits[p[i]];
        m.lead |= static_cast<Mask>((b & kLead) != 0) << i;
        m.trail |= static_cast<Mask>((b & kTrail) != 0) << i;
        m.badFirst |= static_cast<Mask>((b & kBadFirst) != 0) << i;
    }
#endif
}

// What follows a weekly cell's text, as in the exact rule (Convert.cpp):
// background colour by the fill flag, text colour 0, the top of a full cell
// in its row, height 17, each with its comma. Kept in 32 bytes so that one
// fixed-size copy writes any of them.
struct Tail {
    char bytes[32];
    std::size_t size;
};
const std::array<Tail, 48> kTails = [] {
    std::array<Tail, 48> tails{};
    for (int r = 1; r <= 24; ++r)
        for (int filled = 0; filled < 2; ++filled) {
            const std::string s = std::string(filled ? ",65535" : ",16777215") + ",0," +
                                  std::to_string(24 * r + 12) + ",17,";
            Tail& t = tails[static_cast<std::size_t>((r - 1) * 2 + filled)];
            std::memcpy(t.bytes, s.data(), s.size());
            t.size = s.size();
        }
    return tails;
}();

inline char* Put(char* w, const Byte* from, std::size_t n) {
    std::memcpy(w, from, n);
    return w + n;
}

// A quoted value from the opening quote at `q` (canonical line): true when it
// holds a blank, a comma or a doubled quote, that is, when the join rule
// writes it in quotes too.
bool QuotedValueNeedsQuotes(const Byte* q, const Byte* end) {
    for (const Byte* p = q + 1; p < end; ++p) {
        if (*p == '"') return p + 1 < end && p[1] == '"';
        if (*p == ',' || (*p >= 1 && *p <= 32)) return true;
    }
    return false;
}

} // namespace

BlockMasks ClassifyBlock(const unsigned char* p) {
    BlockMasks m;
    ClassifySyntax(p, m);
    ClassifyCp932(p, m);
    return m;
}

BlockMasks ClassifyBlockScalar(const unsigned char* p) {
    BlockMasks m;
    for (int i = 0; i < 64; ++i) {
        const Byte b = kBits[p[i]];
        const auto bit = [&](Byte k) { return static_cast<Mask>((b & k) != 0) << i; };
        m.comma |= bit(kComma);
        m.quote |= bit(kQuote);
        m.blank |= bit(kBlank);
        m.high |= static_cast<Mask>(p[i] >> 7) << i;
        m.lead |= bit(kLead);
        m.trail |= bit(kTrail);
        m.badFirst |= bit(kBadFirst);
    }
    return m;
}

std::size_t FastLineBound(std::size_t lineSize) {
    // The line's own bytes, the two new values' commas, the cells' numbers,
    // CR LF, and the slack of the fixed-size copies.
    return lineSize + 2 + kWeekCells * 20 + 2 + 64;
}

char* ConvertCanonicalLine(std::string_view line, char* w) {
    const auto* const p = reinterpret_cast<const Byte*>(line.data());
    const std::size_t n = line.size();
    if (n == 0 || n >= (std::size_t{1} << 32)) return nullptr;

    std::uint32_t ends[kOldFieldCount]; // the comma after value i
    std::size_t commas = 0;
    // Opening quotes of quoted values: those of the first kOldFieldCount
    // values are among the first kOldFieldCount + 1 found.
    std::uint32_t quoted[kOldFieldCount + 1];
    std::size_t quotedCount = 0;

    Mask bad = 0;
    Mask inside = 0;     // all ones while inside quotes at the end of the last block
    Mask afterComma = 1; // bit 0: the byte before is a comma outside quotes, or the line start
    Mask afterClose = 0; // bit 0: the byte before closed a quote
    Mask closeAtEnd = 0; // the last block ended with a closing quote
    Mask afterLead = 0;  // bit 0: the byte before is a lead byte
    Byte last[64];
    for (std::size_t at = 0; at < n; at += 64) {
        const Byte* b = p + at;
        Mask valid = ~Mask{0};
        if (n - at < 64) { // the last part, padded with zeros (no class of their own)
            std::memset(last, 0, sizeof last);
            std::memcpy(last, b, n - at);
            b = last;
            valid = (Mask{1} << (n - at)) - 1;
        }
        BlockMasks m;
        ClassifySyntax(b, m);

        // Quotes: inside, opening and closing; commas and blanks outside.
        const Mask in = m.quote ? inside ^ PrefixXor(m.quote) : inside;
        inside = static_cast<Mask>(static_cast<std::int64_t>(in) >> 63);
        const Mask opening = m.quote & in;
        const Mask closing = m.quote & ~in;
        const Mask comma = m.comma & ~in;
        bad |= m.blank & ~in;
        // A quote opens a value right after a comma (or the line start), or
        // right after a closing quote (a doubled quote inside the value).
        const Mask startsValue = opening & ((comma << 1) | afterComma);
        bad |= opening & ~startsValue & ~((closing << 1) | afterClose);
        // A quote closes right before a comma, a doubled quote or the line end.
        const Mask follows = comma | opening | ~valid;
        bad |= closing & ~(follows >> 1) & ~(Mask{1} << 63);
        bad |= closeAtEnd & ~follows & 1;
        closeAtEnd = closing >> 63;
        afterComma = comma >> 63;
        afterClose = closing >> 63;

        // Code page 932: a run of possible lead bytes alternates lead, trail,
        // lead...; after a run of odd length the next byte is a trail.
        if (m.high | afterLead) {
            ClassifyCp932(b, m);
            const Mask lead = m.lead & ~afterLead;
            const Mask runStarts = lead & ~(lead << 1);
            const Mask oddRuns = lead & (lead + (runStarts & kEven)); // runs from odd bits
            const Mask leads = ((lead & ~oddRuns) & kEven) | (oddRuns & ~kEven);
            const Mask trails = (leads << 1) | afterLead;
            bad |= (trails & ~m.trail) | (m.badFirst & ~trails);
            afterLead = leads >> 63;
        }

        for (Mask s = startsValue; s && quotedCount <= kOldFieldCount; s &= s - 1)
            quoted[quotedCount++] = static_cast<std::uint32_t>(at + __builtin_ctzll(s));
        Mask c = comma;
        for (; c && commas < kOldFieldCount; c &= c - 1)
            ends[commas++] = static_cast<std::uint32_t>(at + __builtin_ctzll(c));
        for (; c; c &= c - 1) // past the values converted: only counted
            ++commas;
        if (bad) return nullptr;
    }
    if (inside || afterLead) return nullptr; // an open quote or a lead byte at the end
    const std::size_t fields = commas + 1;
    if (fields < kOldFieldCount || fields == kNewFieldCount) return nullptr;
    const std::size_t lastEnd = commas > kOldFieldCount - 1 ? ends[kOldFieldCount - 1] : n;
    for (std::size_t i = 0; i < quotedCount && quoted[i] < lastEnd; ++i)
        if (!QuotedValueNeedsQuotes(p + quoted[i], p + n)) return nullptr;

    // Every value's bytes are its output: copy them in runs.
    const auto start = [&](std::size_t i) -> std::size_t { return i == 0 ? 0 : ends[i - 1] + 1; };
    w = Put(w, p, start(16)); // sheet (1) with its commas
    *w++ = ',';               // the two values sheet (1) gained, empty
    *w++ = ',';
    w = Put(w, p + start(16), start(60) - start(16)); // sheet (2)
    for (std::size_t k = 0; k < static_cast<std::size_t>(kWeekCells); ++k) {
        const std::size_t text = 60 + 2 * k;
        const std::size_t from = start(text);
        w = Put(w, p + from, ends[text] - from);
        const std::size_t flag = ends[text] + 1;
        const bool filled = ends[text + 1] == flag + 1 && p[flag] == '1';
        const Tail& tail = kTails[(k % 24) * 2 + (filled ? 1 : 0)];
        std::memcpy(w, tail.bytes, sizeof tail.bytes);
        w += tail.size;
    }
    w = Put(w, p + start(396), lastEnd - start(396)); // daily activities, other services
    *w++ = '\r';
    *w++ = '\n';
    return w;
}

} // namespace dataconv
