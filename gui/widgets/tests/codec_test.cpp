#include "core/platform/CoreError.h"
#include "core/text/ConsoleText.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/Console.h"

#include <gtest/gtest.h>

using namespace homeplan;

namespace {
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b)
        s.push_back(static_cast<char>(c));
    return s;
}
} // namespace

// Every double-byte code that decodes to a character encodes back to a code
// of the same character (NEC and IBM duplicates may come back as their
// canonical code, but the character is the same).
TEST(Codec, EveryDoubleByteCharacterRoundTrips) {
    int valid = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const std::string code = Bytes({lead, trail});
            const QString ch = FromSjis(code);
            if (ch == QString(QChar(0xFFFD))) continue;
            ++valid;
            ASSERT_EQ(ch.size(), 1) << std::hex << lead << trail;
            SjisResult back = EncodeSjis(ch);
            ASSERT_TRUE(back.ok()) << std::hex << lead << " " << trail;
            ASSERT_EQ(FromSjis(back.bytes), ch) << std::hex << lead << " " << trail;
        }
    }
    EXPECT_GT(valid, 7000); // the table of code page 932 holds about 7900
}

TEST(Codec, DecodesAsWindowsDoes) {
    struct Case {
        std::string bytes;
        char16_t want;
    } cases[] = {
        {"\x81\x60", u'\uFF5E'},                                          // 〜 as Windows maps it
        {"\x5C", u'\\'},         {"\x7E", u'~'}, {"\x87\x40", u'\u2460'}, // ① NEC special
        {"\xED\x40", u'\u7E8A'}, // NEC-selected IBM extension
        {"\xFA\x5C", u'\u7E8A'}, // IBM extension of the same character
        {"\xB1", u'\uFF71'},     // half-width katakana ｱ
        {"\x81\x5C", u'\u2015'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromSjis(c.bytes), QString(QChar(c.want))) << c.bytes;
}

TEST(Codec, SecondByteBackslashCharactersSurvive) {
    const QString text = U("表申能ソ\\表");
    SjisResult r = EncodeSjis(text);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.bytes, "\x95\x5C\x90\x5C\x94\x5C\x83\x5C\x5C\x95\x5C");
    EXPECT_EQ(FromSjis(r.bytes), text);
}

TEST(Codec, JisStyleCodePointsEncodeAsGiven) {
    struct Case {
        char16_t in;
        std::string want;
    } cases[] = {
        {u'\u301C', "\x81\x60"}, {u'\u2016', "\x81\x61"}, {u'\u2212', "\x81\x7C"},
        {u'\u00A2', "\x81\x91"}, {u'\u00A3', "\x81\x92"}, {u'\u00AC', "\x81\xCA"},
        {u'\u2014', "\x81\x5C"}, {u'\uFF5E', "\x81\x60"}, {u'\u00A5', "\x5C"},
    };
    for (const auto& c : cases) {
        SjisResult r = EncodeSjis(QString(QChar(c.in)));
        EXPECT_TRUE(r.ok()) << int(c.in);
        EXPECT_EQ(r.bytes, c.want) << std::hex << int(c.in);
    }
}

TEST(Codec, CharactersOutsideCodePage932AreReported) {
    SjisResult r = EncodeSjis(U("a😀b𠮷c😀"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.unencodable, U("😀𠮷")); // each once
    EXPECT_EQ(r.bytes, "abc");
    EXPECT_THROW(ToSjis(U("𠮷")), CoreError);
    EXPECT_EQ(ToSjis(U("山田")), "\x8E\x52\x93\x63");
}

// The command lines without Qt escape UTF-8 text by the rule that
// console::Visible applies to a QString: every text of up to three bytes
// from a set of telling ones (controls, trail bytes, leads of each length,
// the bounds of overlong, surrogate and too-large sequences) prints the same.
TEST(Console, TheRuleForUtf8TextPrintsWhatTheRuleForQStringsPrints) {
    const unsigned char pool[] = {0x00, 0x09, 0x1B, 0x41, 0x5C, 0x7F, 0x80, 0x85, 0x8F,
                                  0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0,
                                  0xE3, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    const std::string tail = "\xF0\x9F\x98\x80\xE3\x81\x82"; // a valid 4- and 3-byte character
    int differ = 0;
    const auto same = [&](const std::string& s) {
        std::string utf8;
        console::AppendVisible(utf8, s);
        const QByteArray qt =
            console::Visible(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())))
                .toUtf8();
        if (utf8 != qt.toStdString() && ++differ <= 5) ADD_FAILURE() << "bytes: " << s;
    };
    for (unsigned char a : pool)
        for (unsigned char b : pool)
            for (unsigned char c : pool) {
                const std::string s{char(a), char(b), char(c)};
                same(s);
                same(s + tail);
                same(tail.substr(0, 2) + s);
            }
    EXPECT_EQ(differ, 0);
}
