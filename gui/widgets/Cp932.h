#pragma once
// Code page 932 character by character, without Qt: the system's converter
// (iconv on Linux, MultiByteToWideChar / WideCharToMultiByte on Windows)
// behind the rules the program adds. Codec.h builds QStrings from these; the
// table test runs them on both systems and compares the results.
#include <cstddef>
#include <cstdio>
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

// Appends code page 932 `bytes` decoded as UTF-8 (no character: U+FFFD).
void AppendUtf8(std::string& out, std::string_view bytes);

// Writes UTF-8 text for the user to stdout or stderr: on Windows a console
// gets it as wide characters, a file or pipe as code page 932 bytes (the ANSI
// code page of a Japanese Windows; characters it cannot hold are left out);
// on Linux it goes out as it is.
void PrintUtf8(std::FILE* stream, std::string_view utf8);

} // namespace homeplan::cp932
