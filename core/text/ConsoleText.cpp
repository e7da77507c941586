#include "core/text/ConsoleText.h"

namespace homeplan::console {

std::string EscapeOf(char32_t control) {
    static constexpr char kHex[] = "0123456789abcdef";
    const unsigned v = static_cast<unsigned>(control) & 0xFF;
    return {'\\', 'x', kHex[v >> 4], kHex[v & 0xF]};
}

namespace {
// The length of the well-formed UTF-8 character at `p` (n bytes left), 0 when
// the bytes there are none (a stray trail byte, a cut-off, overlong or
// surrogate sequence, beyond U+10FFFF).
std::size_t CharLength(const unsigned char* p, std::size_t n) {
    const unsigned char c = p[0];
    if (c < 0x80) return 1;
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (n < len || p[1] < lo || p[1] > hi) return 0;
    for (std::size_t i = 2; i < len; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return len;
}
} // namespace

void AppendVisible(std::string& out, std::string_view utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t plain = 0; // start of the run not yet appended
    for (std::size_t i = 0; i < n;) {
        const std::size_t len = CharLength(p + i, n - i);
        char32_t control = 0;
        if (len == 1 && IsControl(p[i]))
            control = p[i];
        else if (len == 2 && p[i] == 0xC2 && IsControl(p[i + 1]))
            control = p[i + 1]; // U+0080-U+009F, the C1 controls
        else if (len != 0) {
            i += len;
            continue;
        }
        out.append(utf8.substr(plain, i - plain));
        // A byte of no character shows as U+FFFD, one for each byte.
        out += len == 0 ? std::string("\xef\xbf\xbd") : EscapeOf(control);
        i += len == 0 ? 1 : len;
        plain = i;
    }
    out.append(utf8.substr(plain));
}

} // namespace homeplan::console
