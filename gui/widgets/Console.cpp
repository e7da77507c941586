/*
 * Escapes control characters in one pass; Visible hands AppendVisible an empty string to append
 * to.
 */
#include "gui/widgets/Console.h"

#include <algorithm>

namespace homeplan::console {

namespace {
bool IsControl(char16_t u) {
    // 0xA0, the no-break space, lies just past C1 and stays unchanged.
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0);
}
} // namespace

void AppendVisible(QString& out, const QString& text) {
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return IsControl(c.unicode()); })) {
        out += text; // the usual case, at once
        return;
    }
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Hex is zero-padded to two digits: a tab, 9, gives \x09.
        if (IsControl(u))
            out += QStringLiteral("\\x%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
}

QString Visible(const QString& text) {
    QString out;
    AppendVisible(out, text);
    return out;
}

} // namespace homeplan::console
