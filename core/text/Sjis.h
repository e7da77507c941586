#pragma once
// Byte-level facts of code page 932 that the core's scanners need.
#include <cstddef>
#include <string_view>

namespace homeplan {

// The bytes that lead a double-byte character of code page 932: two ranges.
inline constexpr unsigned char kLeadFirst[2] = {0x81, 0xE0};
inline constexpr unsigned char kLeadLast[2] = {0x9F, 0xFC};

// True for the first byte of a double-byte character of code page 932.
inline bool IsLeadByte(unsigned char c) {
    return (c >= kLeadFirst[0] && c <= kLeadLast[0]) || (c >= kLeadFirst[1] && c <= kLeadLast[1]);
}

// Length in bytes of the character that starts at text[i] (1 or 2). A lead
// byte at the very end counts as one byte.
inline std::size_t CharLength(std::string_view text, std::size_t i) {
    return (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
}

// The ASCII character of a full-width digit or Latin letter (０..９, Ａ..Ｚ,
// ａ..ｚ) given as its two bytes, or 0 for any other character.
inline char FullWidthAscii(unsigned char lead, unsigned char trail) {
    if (lead != 0x82) return 0;
    if (trail >= 0x4F && trail <= 0x58) return static_cast<char>('0' + (trail - 0x4F));
    if (trail >= 0x60 && trail <= 0x79) return static_cast<char>('A' + (trail - 0x60));
    if (trail >= 0x81 && trail <= 0x9A) return static_cast<char>('a' + (trail - 0x81));
    return 0;
}

// The longest prefix of `text` of at most `maxBytes` bytes that does not cut a
// double-byte character in half.
std::string_view CutBytes(std::string_view text, std::size_t maxBytes);

} // namespace homeplan
