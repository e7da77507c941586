/*
 * Copies text with each control character replaced by its escape, appending to what the target
 * already holds.
 */
#include "gui/widgets/Console.h"

#include "core/text/ConsoleText.h"

#include <algorithm>

namespace homeplan::console {

void AppendVisible(QString& out, const QString& text) {
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return IsControl(c.unicode()); })) {
        out += text; // the usual case, at once
        return;
    }
    for (QChar c : text) {
        if (IsControl(c.unicode())) {
            // Held in a named string because the view appended next points into its bytes.
            const std::string e = EscapeOf(c.unicode());
            out += QLatin1StringView(e.data(), static_cast<qsizetype>(e.size()));
        } else
            out += c;
    }
}

QString Visible(const QString& text) {
    QString out;
    AppendVisible(out, text);
    return out;
}

} // namespace homeplan::console
