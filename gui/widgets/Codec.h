#pragma once
// The one place where code page 932 bytes (what the files and the core hold)
// meet the Unicode text that the widgets show.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

// Decodes code page 932 bytes as Windows does (0x5C is the backslash, 0x8160
// is U+FF5E, the NEC and IBM extension characters decode). A byte sequence
// that is not a character becomes U+FFFD.
QString FromSjis(std::string_view bytes);

// Each of a list of code page 932 texts (the words of a code table).
QStringList FromSjis(const std::vector<std::string>& texts);

struct SjisResult {
    std::string bytes;   // the encoded text; unencodable characters left out
    QString unencodable; // each character that code page 932 cannot hold, once
    bool ok() const { return unencodable.isEmpty(); }
};

// Encodes text to code page 932, also taking the JIS-style code points that
// input methods produce for the same characters (U+301C, U+2016, U+2212,
// U+00A2, U+00A3, U+00AC, U+2014, U+00A5).
SjisResult EncodeSjis(const QString& text);

// Encodes text; throws CoreError naming the characters when some cannot be
// held by code page 932.
std::string ToSjis(const QString& text);

// Paths: the program holds them as UTF-8 strings on every system
// (core/platform/Platform.h turns them into wide strings for Windows). Command-line
// arguments arrive as UTF-8 too (homeplan's main converts Windows' wide
// command line).
std::string PathBytes(const QString& path);
QString PathFromBytes(std::string_view utf8);

// Writes text for the user to stdout or stderr: on Windows a console gets it
// as wide characters, a file or pipe as code page 932 bytes (the ANSI code
// page of a Japanese Windows); on Linux it is UTF-8.
void PrintText(std::FILE* stream, const QString& text);

// On Windows the programs are of the windows subsystem (no console window
// opens beside them from the start menu), so a command line started from a
// console has none of its own: this attaches it to that console, for the
// standard streams that were not redirected to a file or pipe. Elsewhere it
// does nothing.
void UseParentConsole();

// Bytes carried unchanged between the core's strings and Qt's byte arrays
// (item data, file names already as PathBytes gives them): no conversion.
inline QByteArray QBytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string StdBytes(const QVariant& v) {
    const QByteArray b = v.toByteArray();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Short form for literal texts of the program.
inline QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace homeplan
