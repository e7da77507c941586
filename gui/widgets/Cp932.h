#pragma once
// Code page 932 character by character, without Qt: the system's converter
// (iconv on Linux, MultiByteToWideChar / WideCharToMultiByte on Windows)
// behind the rules the program adds. Codec.h builds QStrings from these; the
// table test runs them on both systems and compares the results.
#include <cstddef>
#include <string>
#include <string_view>

namespace homeplan::cp932 {

// Decodes the character that starts at `p` (`n` bytes left, at least 1):
// an ASCII byte, a half-width katakana, or a lead byte with its trail byte.
// Returns the bytes it took (1 or 2); `out` is U+FFFD when they are no
// character of code page 932.
std::size_t DecodeChar(const unsigned char* p, std::size_t n, char32_t& out);

// Decodes a whole text.
std::u32string Decode(std::string_view bytes);

// Appends the bytes of `c` to `out`, first taking the JIS-style code points
// that input methods produce for a code page 932 character (U+301C, U+2016,
// U+2212, U+00A2, U+00A3, U+00AC, U+2014, U+00A5). False, and nothing
// appended, when code page 932 cannot hold the character.
bool EncodeChar(char32_t c, std::string& out);

} // namespace homeplan::cp932
