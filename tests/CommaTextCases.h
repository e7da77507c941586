#pragma once
// One table of comma-text cases for the tests of both programs. homeplan and
// dataconv each keep their own code for the dialect and meet only in the file
// format; reading the same cases keeps the two from drifting apart.
// Plain data, no test framework and no Qt. Texts are code page 932 bytes.
#include <ostream>
#include <string>
#include <vector>

namespace commatext_cases {

// Code page 932 bytes of a few characters.
inline const std::string kSo = "\x83\x5C";             // ソ (second byte is a backslash)
inline const std::string kHyo = "\x95\x5C";            // 表 (second byte is a backslash)
inline const std::string kYamada = "\x8E\x52\x93\x63"; // 山田
inline const std::string kTaro = "\x91\xBE\x98\x59";   // 太郎
inline const std::string kWideSpace = "\x81\x40";      // full-width space

using Values = std::vector<std::string>;

// A line and the values it splits into.
struct SplitCase {
    const char* what;
    std::string line;
    Values values;
};

// A failing case is named by what it shows.
inline std::ostream& operator<<(std::ostream& os, const SplitCase& c) {
    return os << c.what;
}

inline const std::vector<SplitCase>& SplitCases() {
    // Longer than the 16 bytes the scans take at a time.
    static const std::string kLong = "0123456789abcdefghij";
    static const std::vector<SplitCase> cases = {
        {"empty values between commas", "a,,b", {"a", "", "b"}},
        {"a trailing comma adds one empty value", "a,b,", {"a", "b", ""}},
        {"a comma followed by blanks at the end adds none", "a, ", {"a"}},
        {"a blank before the trailing comma", "a ,", {"a", ""}},
        {"a leading comma gives an empty first value", ",a", {"", "a"}},
        {"lone comma", ",", {"", ""}},
        {"a comma between blanks gives one empty value", "\t,\t", {""}},
        {"only commas", ",,", {"", "", ""}},
        {"empty line", "", {}},
        {"blanks only", " \t  ", {}},
        {"a blank separates", "a b", {"a", "b"}},
        {"blanks around values and commas are dropped", "  a ,  b\t", {"a", "b"}},
        {"a control character is a blank", "a\001b", {"a", "b"}},
        {"a NUL byte is not a blank", std::string("a\0b,c", 5), {std::string("a\0b", 3), "c"}},
        {"half-width space splits a name", kYamada + " " + kTaro + ",x", {kYamada, kTaro, "x"}},
        {"full-width space does not",
         kYamada + kWideSpace + kTaro + ",x",
         {kYamada + kWideSpace + kTaro, "x"}},
        {"list entry of name / date / level", "name / 2007 / lv", {"name", "/", "2007", "/", "lv"}},
        {"quoted value keeps blanks and commas", "\"q r, s\",t", {"q r, s", "t"}},
        {"quoted values side by side", "\"q r\",\"c,d\"", {"q r", "c,d"}},
        {"doubled quote inside quotes", "\"s\"\"t\",u", {"s\"t", "u"}},
        {"a value of one quote", "\"\"\"\",x", {"\"", "x"}},
        {"quoted empty value", "\"\",a", {"", "a"}},
        {"quoted value with a trailing comma", "\"a\",", {"a", ""}},
        {"blanks after a closing quote", "\"a\"  , b", {"a", "b"}},
        {"missing closing quote runs to the end", "\"abc,def", {"abc,def"}},
        {"missing closing quote after a value", "a,\"b, c", {"a", "b, c"}},
        {"doubled quote at the end of an unclosed value", "\"a\"\"", {"a\""}},
        {"text after a closing quote is a value of its own", "\"a\"b,c", {"a", "b", "c"}},
        {"quote inside an unquoted value stays", "ab\"c,d", {"ab\"c", "d"}},
        {"second byte 0x5C is not special", kSo + "," + kHyo, {kSo, kHyo}},
        {"long unquoted value with a quote inside",
         kLong + "\"" + kLong + "," + kLong,
         {kLong + "\"" + kLong, kLong}},
        {"long unquoted value ends at a blank", kLong + kLong + "\t" + kSo, {kLong + kLong, kSo}},
        {"long quoted value with blanks, commas and doubled quotes",
         "\"" + kLong + " ," + kLong + "\"\"" + kLong + "\"," + kLong,
         {kLong + " ," + kLong + "\"" + kLong, kLong}},
    };
    return cases;
}

// Values and the line they join into.
struct JoinCase {
    const char* what;
    Values values;
    std::string line;
};

inline const std::vector<JoinCase>& JoinCases() {
    static const std::vector<JoinCase> cases = {
        {"only what needs it is quoted", {"p", "q r", "s\"t"}, "p,\"q r\",\"s\"\"t\""},
        {"empty value between", {"x", "", "y"}, "x,,y"},
        {"two empty values", {"", ""}, ","},
        {"no values", {}, ""},
        {"a single empty value", {""}, "\"\""},
        {"comma and tab are quoted", {"c,d", "tab\there", kHyo}, "\"c,d\",\"tab\there\"," + kHyo},
        {"a control character is quoted", {"a\001b"}, "\"a\001b\""},
        {"quotes are doubled", {"\"", "a\"\"b"}, "\"\"\"\",\"a\"\"\"\"b\""},
        {"second byte 0x5C needs no quotes", {kSo, kHyo}, kSo + "," + kHyo},
        {"full-width space needs no quotes",
         {kYamada + kWideSpace + kTaro},
         kYamada + kWideSpace + kTaro},
    };
    return cases;
}

} // namespace commatext_cases
