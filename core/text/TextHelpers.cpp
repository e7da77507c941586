#include "core/text/TextHelpers.h"

#include "core/text/Sjis.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace homeplan {

std::string_view CutBytes(std::string_view text, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t len = CharLength(text, i);
        if (i + len > maxBytes) break;
        i += len;
    }
    return text.substr(0, i);
}

std::string_view TrimBlanks(std::string_view s) {
    constexpr std::string_view kWide = "\x81\x40";
    for (;;) {
        if (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        else if (s.substr(0, 2) == kWide)
            s.remove_prefix(2);
        else if (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        else if (s.size() >= 2 && s.substr(s.size() - 2) == kWide &&
                 CutBytes(s, s.size() - 2).size() == s.size() - 2)
            s.remove_suffix(2);
        else
            return s;
    }
}

std::string HalfWidthDigits(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = CharLength(s, i);
        const char a = len == 2 ? FullWidthAscii(static_cast<unsigned char>(s[i]),
                                                 static_cast<unsigned char>(s[i + 1]))
                                : 0;
        if (a >= '0' && a <= '9')
            out += a;
        else
            out.append(s.substr(i, len));
        i += len;
    }
    return out;
}

std::size_t FindWhole(std::string_view hay, std::string_view needle) {
    if (needle.empty()) return std::string_view::npos;
    for (std::size_t i = 0; i + needle.size() <= hay.size(); i += CharLength(hay, i))
        if (hay.substr(i, needle.size()) == needle) return i;
    return std::string_view::npos;
}

std::string EscapeBreaks(std::string_view text) {
    // CR and LF never occur as the second byte of a double-byte character.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\r')
            out.push_back('\\');
        else if (c != '\n')
            out.push_back(c);
    }
    return out;
}

std::string FoldTypedBackslashes(std::string_view text) {
    if (text.find('\\') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = CharLength(text, i);
        if (len == 1 && text[i] == '\\')
            out += kFoldedBackslash;
        else
            out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

namespace {

// Bit i of `lead` for a byte of text[at + i] that IsLeadByte takes, of `yen`
// for a 0x5C byte, over the 64 bytes from `at` (none past the end).
// Sixteen bytes at a time where the processor has SSE2; the last piece of a
// text of 16 bytes or more is the 16 bytes that end it, shifted.
void ByteMasks(std::string_view text, std::size_t at, std::uint64_t& lead, std::uint64_t& yen) {
    lead = yen = 0;
    const auto* const p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = std::min<std::size_t>(64, text.size() - at);
    std::size_t k = 0;
#if defined(__SSE2__)
    // With bit 5 flipped the two ranges of lead bytes are one: 0xA1..0xDC.
    constexpr unsigned char kFlip = 0x20;
    static_assert((kLeadLast[0] ^ kFlip) + 1 == (kLeadFirst[1] ^ kFlip) &&
                  (kLeadFirst[0] & kFlip) == 0 && (kLeadLast[1] & kFlip) != 0 &&
                  (kLeadFirst[0] & 0xE0) == (kLeadLast[0] & 0xE0) &&
                  (kLeadFirst[1] & 0xE0) == (kLeadLast[1] & 0xE0));
    const __m128i flip = _mm_set1_epi8(static_cast<char>(kFlip));
    const __m128i low = _mm_set1_epi8(static_cast<char>(kLeadFirst[0] ^ kFlip));
    const __m128i span =
        _mm_set1_epi8(static_cast<char>((kLeadLast[1] ^ kFlip) - (kLeadFirst[0] ^ kFlip)));
    auto piece = [&](const unsigned char* from, int drop) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i d = _mm_sub_epi8(_mm_xor_si128(v, flip), low);
        const __m128i leads = _mm_cmpeq_epi8(_mm_min_epu8(d, span), d);
        const auto l = static_cast<std::uint32_t>(_mm_movemask_epi8(leads)) >> drop;
        const auto y =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')))) >>
            drop;
        lead |= std::uint64_t{l} << k;
        yen |= std::uint64_t{y} << k;
    };
    for (; k + 16 <= n; k += 16)
        piece(p + at + k, 0);
    if (k < n && text.size() >= 16) {
        const std::size_t q = n - k; // 1..15 bytes, the text's last
        piece(p + text.size() - 16, static_cast<int>(16 - q));
        k = n;
    }
#endif
    for (; k < n; ++k) {
        lead |= std::uint64_t{IsLeadByte(p[at + k])} << k;
        yen |= std::uint64_t{p[at + k] == '\\'} << k;
    }
}

// The bytes of a block that are the second byte of a double-byte character
// and could not lead one: those right after a run of lead bytes of odd
// length. A run read from its first byte pairs up (CharLength), and the byte
// before a run never leads, so it ends a character. `carry` is 1 when the
// block's first byte is the second of a character begun in the block before,
// and is set for the next block.
std::uint64_t SecondBytesAfterOddRuns(std::uint64_t lead, std::uint64_t& carry) {
    constexpr std::uint64_t kEven = 0x5555555555555555ULL, kOdd = ~kEven;
    const std::uint64_t starts = lead & ~(lead << 1);
    const std::uint64_t evenStartMask = kEven ^ carry;
    const std::uint64_t evenStarts = starts & evenStartMask;
    const std::uint64_t oddStarts = starts & ~evenStartMask;
    const std::uint64_t evenCarries = lead + evenStarts;
    std::uint64_t oddCarries = lead + oddStarts;
    const bool carriesOut = oddCarries < lead; // the run goes on into the next block, odd
    oddCarries |= carry;
    carry = carriesOut ? 1 : 0;
    const std::uint64_t evenStartOddEnd = evenCarries & ~lead & kOdd;
    const std::uint64_t oddStartEvenEnd = oddCarries & ~lead & kEven;
    return evenStartOddEnd | oddStartEvenEnd;
}

} // namespace

std::string UnescapeBreaks(std::string_view text) {
    // A 0x5C byte is a break unless it is the second byte of a double-byte
    // character. The breaks of each 64 bytes first, so that the text is
    // made once at its size; the runs between breaks are copied whole.
    const std::size_t blocks = (text.size() + 63) / 64;
    std::uint64_t onStack[32];
    std::vector<std::uint64_t> onHeap;
    std::uint64_t* breaks = onStack;
    if (blocks > std::size(onStack)) {
        onHeap.resize(blocks);
        breaks = onHeap.data();
    }
    std::uint64_t carry = 0;
    std::size_t count = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        std::uint64_t lead, yen;
        ByteMasks(text, 64 * b, lead, yen);
        breaks[b] = yen & ~SecondBytesAfterOddRuns(lead, carry);
        for (std::uint64_t m = breaks[b]; m; m &= m - 1) // few: no call for a popcount
            ++count;
    }
    if (count == 0) return std::string(text);
    std::string out(text.size() + count, '\0');
    char* d = out.data();
    std::size_t run = 0; // the start of the bytes not yet copied
    for (std::size_t b = 0; b < blocks; ++b)
        for (std::uint64_t m = breaks[b]; m; m &= m - 1) {
            const std::size_t i = 64 * b + static_cast<std::size_t>(__builtin_ctzll(m));
            std::memcpy(d, text.data() + run, i - run);
            d += i - run;
            *d++ = '\r';
            *d++ = '\n';
            run = i + 1;
        }
    std::memcpy(d, text.data() + run, text.size() - run);
    return out;
}

} // namespace homeplan
