#include "core/text/TextHelpers.h"

#include "core/text/Sjis.h"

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

std::string UnescapeBreaks(std::string_view text) {
    // Without a 0x5C byte there is nothing to unfold.
    if (text.find('\\') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t run = 0; // the start of the characters not yet copied
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = CharLength(text, i);
        if (len == 1 && text[i] == '\\') {
            out.append(text.substr(run, i - run));
            out += "\r\n";
            run = i + 1;
        }
        i += len;
    }
    out.append(text.substr(run));
    return out;
}

} // namespace homeplan
