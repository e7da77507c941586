#include "gui/widgets/Cp932.h"

#include "core/text/Sjis.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <vector>
#else
#include <iconv.h>
#endif

namespace homeplan::cp932 {

namespace {

// Code points that input methods produce where code page 932 has a
// different one for the same character.
char32_t MapJisVariant(char32_t c) {
    switch (c) {
    case 0x301C:
        return 0xFF5E; // WAVE DASH -> FULLWIDTH TILDE (8160)
    case 0x2016:
        return 0x2225; // DOUBLE VERTICAL LINE -> PARALLEL TO (8161)
    case 0x2212:
        return 0xFF0D; // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS (817C)
    case 0x00A2:
        return 0xFFE0; // CENT SIGN (8191)
    case 0x00A3:
        return 0xFFE1; // POUND SIGN (8192)
    case 0x00AC:
        return 0xFFE2; // NOT SIGN (81CA)
    case 0x2014:
        return 0x2015; // EM DASH -> HORIZONTAL BAR (815C)
    case 0x00A5:
        return 0x005C; // YEN SIGN -> the single byte 5C
    default:
        return c;
    }
}

#ifndef _WIN32
// One converter per direction and thread, opened once.
struct Iconv {
    iconv_t cd;
    Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
};

thread_local Iconv g_decoder("UTF-32LE", "CP932");
thread_local Iconv g_encoder("CP932", "UTF-32LE");

bool SystemDecode(const unsigned char* in, std::size_t len, char32_t& out) {
    char* src = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
    std::size_t srcLeft = len;
    char buf[8];
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    iconv(g_decoder.cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(g_decoder.cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) ||
        srcLeft != 0 || dst - buf != 4)
        return false;
    out = static_cast<unsigned char>(buf[0]) | (static_cast<unsigned char>(buf[1]) << 8) |
          (static_cast<unsigned char>(buf[2]) << 16) |
          (static_cast<char32_t>(static_cast<unsigned char>(buf[3])) << 24);
    return true;
}

bool SystemEncode(char32_t c, std::string& out) {
    char in[4] = {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF),
                  char((c >> 24) & 0xFF)};
    char* src = in;
    std::size_t srcLeft = 4;
    char buf[8];
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    iconv(g_encoder.cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(g_encoder.cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) ||
        dst == buf)
        return false;
    out.append(buf, dst);
    return true;
}
#else
bool SystemDecode(const unsigned char* in, std::size_t len, char32_t& out) {
    wchar_t w[2];
    int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(in),
                                static_cast<int>(len), w, 2);
    if (n != 1) return false;
    out = static_cast<char32_t>(w[0]);
    return true;
}

bool SystemEncode(char32_t c, std::string& out) {
    if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    wchar_t w = static_cast<wchar_t>(c);
    char buf[4];
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &w, 1, buf, 4, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    out.append(buf, n);
    return true;
}
#endif

} // namespace

std::size_t DecodeChar(const unsigned char* p, std::size_t n, char32_t& out) {
    const unsigned char c = p[0];
    if (c < 0x80) { // ASCII as Windows shows it: 0x5C is the backslash
        out = c;
        return 1;
    }
    const std::size_t len = (IsLeadByte(c) && n > 1) ? 2 : 1;
    // 80, A0 and FD-FF are no characters of a code page 932 text. Windows
    // decodes them all the same (to U+0080 and U+F8F0-U+F8F3), iconv does
    // not: both systems give U+FFFD here.
    if (len == 1 && (c == 0x80 || c == 0xA0 || c >= 0xFD)) {
        out = 0xFFFD;
        return 1;
    }
    if (!SystemDecode(p, len, out)) out = 0xFFFD;
    return len;
}

std::u32string Decode(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c;
        i += DecodeChar(p + i, bytes.size() - i, c);
        out.push_back(c);
    }
    return out;
}

bool EncodeChar(char32_t c, std::string& out) {
    c = MapJisVariant(c);
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
        return true;
    }
    // Only a code that decodes to the same character counts: iconv writes
    // U+203E OVERLINE as 7E (which reads back as the tilde), Windows writes
    // U+0080 and U+F8F0-U+F8F3 as the bytes decoded above as no character.
    std::string bytes;
    if (!SystemEncode(c, bytes)) return false;
    char32_t back = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (DecodeChar(p, bytes.size(), back) != bytes.size() || back != c) return false;
    out += bytes;
    return true;
}

void AppendUtf8(std::string& out, std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        if (p[i] < 0x80) { // ASCII runs at once
            std::size_t j = i + 1;
            while (j < bytes.size() && p[j] < 0x80)
                ++j;
            out.append(bytes.substr(i, j - i));
            i = j;
            continue;
        }
        char32_t c;
        i += DecodeChar(p + i, bytes.size() - i, c);
        if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
        } else {
            if (c < 0x10000) {
                out += static_cast<char>(0xE0 | (c >> 12));
            } else {
                out += static_cast<char>(0xF0 | (c >> 18));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            }
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void PrintUtf8(std::FILE* stream, std::string_view utf8) {
#ifdef _WIN32
    std::fflush(stream);
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::vector<wchar_t> wide(static_cast<std::size_t>(n > 0 ? n : 0));
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode)) {
        DWORD written = 0;
        WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::string bytes;
    bytes.reserve(wide.size() * 2);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = static_cast<char16_t>(wide[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(wide[++i]) - 0xDC00);
        EncodeChar(c, bytes);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
#else
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
#endif
}

} // namespace homeplan::cp932
