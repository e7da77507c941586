#pragma once
// What the command lines print to a terminal, a pipe or a file: user data may
// hold any byte, so control characters are shown as escapes. The rule for
// UTF-8 text; gui/widgets/Console.h applies the same rule to a QString.
#include <string>
#include <string_view>

namespace homeplan::console {

// Control characters (C0, DEL, C1): an ESC sequence could clear or take over
// a terminal, a tab would add a column to tab-separated output, a CR or LF a
// line.
constexpr bool IsControl(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

// The visible escape of a control character, such as "\x1b" or "\x09"
// (two lower-case hex digits).
std::string EscapeOf(char32_t control);

// Appends UTF-8 `text` to `out`, its control characters as escapes and each
// byte that is no part of a well-formed character as U+FFFD (as Qt decodes
// it). A backslash stays as it is.
void AppendVisible(std::string& out, std::string_view utf8);

} // namespace homeplan::console
