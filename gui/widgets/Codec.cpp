#include "gui/widgets/Codec.h"

#include "core/CoreError.h"
#include "gui/widgets/Cp932.h"

#include <QList>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace homeplan {

QString FromSjis(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        char32_t u = 0;
        i += cp932::DecodeChar(p + i, n - i, u);
        if (u < 0x10000)
            out.append(QChar(static_cast<char16_t>(u)));
        else
            out.append(QString::fromUcs4(&u, 1));
    }
    return out;
}

SjisResult EncodeSjis(const QString& text) {
    SjisResult r;
    r.bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
    const QList<uint> ucs = text.toUcs4();
    for (uint cp : ucs) {
        if (!cp932::EncodeChar(static_cast<char32_t>(cp), r.bytes)) {
            char32_t orig = static_cast<char32_t>(cp);
            QString ch = QString::fromUcs4(&orig, 1);
            if (!r.unencodable.contains(ch)) r.unencodable += ch;
        }
    }
    return r;
}

std::string ToSjis(const QString& text) {
    SjisResult r = EncodeSjis(text);
    if (!r.ok())
        throw CoreError(QString::fromUtf8("Shift-JIS で保存できない文字があります: 「%1」")
                            .arg(r.unencodable)
                            .toStdString());
    return std::move(r.bytes);
}

std::string PathBytes(const QString& path) {
    return path.toUtf8().toStdString();
}

QString PathFromBytes(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void PrintText(std::FILE* stream, const QString& text) {
#ifdef _WIN32
    std::fflush(stream);
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode)) {
        DWORD written = 0;
        WriteConsoleW(h, reinterpret_cast<const wchar_t*>(text.utf16()),
                      static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    SjisResult r = EncodeSjis(text);
    std::fwrite(r.bytes.data(), 1, r.bytes.size(), stream);
#else
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
#endif
}

} // namespace homeplan
