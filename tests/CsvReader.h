/*
 * Splits the bytes of an exchange file into rows of values and reports breaches of the syntax as
 * test failures while it reads. Texts stay in the bytes of the input; Sj and Utf convert between
 * UTF-8 and code page 932, through the Windows API or iconv, so that tests can compare them.
 */
#pragma once
// A reader of the exchange files' syntax, strict where the writer must be:
// CR LF after every line, quoted fields with doubled inner quotes (line
// breaks and commas kept inside), bare fields without quotes or breaks, no
// byte order mark. A violation is a test failure.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <string>
#include <string_view>
#include <vector>

namespace homeplan::test {

// One field without its outer quotes; the flag keeps apart a quoted empty field and a bare one.
struct CsvValue {
    std::string text;
    bool quoted = false;
    // Compares the text alone, so a test that cares about the quotes must check the flag itself.
    bool operator==(const std::string& s) const { return text == s; }
};
using CsvRow = std::vector<CsvValue>;

// Returns the rows completed so far when a quote is unclosed or a line end is wrong; the row in
// progress is dropped. Empty input gives no rows, and a line with nothing but CR LF gives one row
// with one empty value.
inline std::vector<CsvRow> ReadExchangeCsv(std::string_view in) {
    std::vector<CsvRow> rows;
    // The check does not skip the mark: its bytes would go into the first value.
    EXPECT_FALSE(in.substr(0, 3) == "\xEF\xBB\xBF") << "no byte order mark";
    std::size_t i = 0;
    while (i < in.size()) {
        CsvRow row;
        for (;;) {
            CsvValue v;
            if (i < in.size() && in[i] == '"') {
                v.quoted = true;
                ++i;
                for (;;) {
                    if (i >= in.size()) {
                        ADD_FAILURE() << "unclosed quote";
                        return rows;
                    }
                    if (in[i] == '"') {
                        // A doubled quote stands for one quote and the field goes on: "s""t" is
                        // read as s"t.
                        if (i + 1 < in.size() && in[i + 1] == '"') {
                            v.text += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    v.text += in[i++];
                }
            } else {
                // Stops at once on a comma or line end, so a,,b gives an empty middle value.
                while (i < in.size() && in[i] != ',' && in[i] != '\r' && in[i] != '\n') {
                    EXPECT_NE(in[i], '"') << "quote inside a bare field";
                    v.text += in[i++];
                }
            }
            row.push_back(std::move(v));
            // Another value always follows a comma, so "a," before CR LF gives two values, the
            // second empty.
            if (i < in.size() && in[i] == ',') {
                ++i;
                continue;
            }
            // At the end of the input substr gives an empty view, so a last line without CR LF
            // fails as well.
            if (in.substr(i, 2) == "\r\n") {
                i += 2;
                break;
            }
            ADD_FAILURE() << "line does not end in CR LF at byte " << i;
            return rows;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Code page 932 bytes of a UTF-8 text, and back.
#ifdef _WIN32
inline std::string Convert(std::string_view s, UINT to, UINT from) {
    const int n = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, s.data(),
                                      static_cast<int>(s.size()), nullptr, 0);
    // An empty text also gives 0, which is no error.
    EXPECT_TRUE(s.empty() || n > 0) << "unconvertible text";
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(from, 0, s.data(), static_cast<int>(s.size()), wide.data(), n);
    // The length is passed explicitly, so no terminating null is counted in m.
    const int m = WideCharToMultiByte(to, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(m), '\0');
    WideCharToMultiByte(to, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
    return out;
}
inline std::string Sj(std::string_view utf8) {
    return Convert(utf8, 932, CP_UTF8);
}
inline std::string Utf(std::string_view sj) {
    return Convert(sj, CP_UTF8, 932);
}
#else
inline std::string Convert(std::string_view s, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    // Room for four output bytes per input byte, plus a few; the unused rest is cut off below.
    std::string in(s), out(s.size() * 4 + 8, '\0');
    char* ip = in.data();
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    const std::size_t rc = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    EXPECT_NE(rc, static_cast<std::size_t>(-1)) << "unconvertible text";
    // iconv lowers ol by the bytes it writes: a kanji of 3 bytes in UTF-8 gets a buffer of 20,
    // leaves ol at 18 and gives 2 bytes.
    out.resize(out.size() - ol);
    return out;
}
inline std::string Sj(std::string_view utf8) {
    return Convert(utf8, "CP932", "UTF-8");
}
inline std::string Utf(std::string_view sj) {
    return Convert(sj, "UTF-8", "CP932");
}
#endif

} // namespace homeplan::test
