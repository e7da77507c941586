/*
 * Copies UTF-8 text to a string with its control characters spelled out as \xNN, so that they show
 * on a console instead of acting on it.
 */
#include "core/ConsoleText.h"

namespace homeplan::console {

// Two hex digits suffice for what AppendVisible passes: U+009B gives \x9b.
std::string EscapeOf(char32_t control) {
    static constexpr char kHex[] = "0123456789abcdef";
    const unsigned v = static_cast<unsigned>(control) & 0xFF;
    return {'\\', 'x', kHex[v >> 4], kHex[v & 0xF]};
}

void AppendVisible(std::string& out, std::string_view utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t plain = 0; // start of the run not yet appended
    for (std::size_t i = 0; i < n; ++i) {
        char32_t control;
        std::size_t len = 1;
        if (p[i] < 0x20 || p[i] == 0x7F) {
            control = p[i];
        } else if (p[i] == 0xC2 && i + 1 < n && p[i + 1] >= 0x80 && p[i + 1] < 0xA0) {
            control = p[i + 1]; // U+0080-U+009F, the C1 controls
            len = 2;
        } else {
            continue;
        }
        out.append(utf8.substr(plain, i - plain));
        out += EscapeOf(control);
        // The loop adds the last step itself, so a two-byte C1 character moves `i` by just one
        // here.
        i += len - 1;
        plain = i + 1;
    }
    out.append(utf8.substr(plain));
}

} // namespace homeplan::console
