#include "core/text/ConsoleText.h"

#include <gtest/gtest.h>

#include <string>

using homeplan::console::AppendVisible;

// UTF-8 text as the command lines print it: C0, DEL and C1 controls as
// escapes, everything else (a backslash, U+00A0, Japanese) as it is.
TEST(ConsoleText, ControlCharactersOfUtf8TextBecomeEscapes) {
    const std::string kBad = "\xef\xbf\xbd"; // U+FFFD
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"plain \\ text", "plain \\ text"},
        {"\x1b[2J", "\\x1b[2J"},
        {"a\tb\r\n", "a\\x09b\\x0d\\x0a"},
        {std::string("\0z", 2), "\\x00z"},
        {"\x7f", "\\x7f"},
        {"\xc2\x85|\xc2\x9f", "\\x85|\\x9f"},                              // C1: NEL, APC
        {"\xc2\xa0\xc2\x80", "\xc2\xa0\\x80"},                             // U+00A0 is no control
        {"\xe5\xb1\xb1\xe7\x94\xb0\x1b", "\xe5\xb1\xb1\xe7\x94\xb0\\x1b"}, // 山田 ESC
        {"\xe3\x82\x85", "\xe3\x82\x85"},         // a trail byte 85 of another character
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"}, // beyond U+FFFF
        // Bytes of no character: U+FFFD each, as Qt decodes them.
        {"a\xff\xe3\x81"
         "b",
         "a" + kBad + kBad + kBad + "b"},                // a cut-off character
        {"\xc0\x80", kBad + kBad},                       // overlong
        {"\xed\xa0\x80", kBad + kBad + kBad},            // a surrogate
        {"\xf4\x90\x80\x80", kBad + kBad + kBad + kBad}, // beyond U+10FFFF
        {"\x85\x1b", kBad + "\\x1b"},                    // a stray trail byte
    };
    for (const auto& c : cases) {
        std::string out = "> ";
        AppendVisible(out, c.in);
        EXPECT_EQ(out, "> " + c.out) << c.in;
    }
}
