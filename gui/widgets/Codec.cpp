#include "gui/widgets/Codec.h"

#include "core/CoreError.h"
#include "gui/widgets/Cp932.h"

#include <QList>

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

} // namespace homeplan
