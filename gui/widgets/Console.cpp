#include "gui/widgets/Console.h"

#include <QByteArray>

namespace homeplan::console {

QString Visible(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            out += QStringLiteral("\\x%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void PrintLine(std::FILE* to, const QString& text) {
    QByteArray out = Visible(text).toLocal8Bit();
    out += '\n';
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), to);
}

void PrintError(const QString& text) {
    PrintLine(stderr, QStringLiteral("homeplan: ") + text);
}

} // namespace homeplan::console
