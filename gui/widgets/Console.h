#pragma once
// What the command lines print to a terminal, a pipe or a file: user data may
// hold any byte, so control characters are shown as escapes.
#include <QString>

namespace homeplan::console {

// Control characters become visible escapes such as "\x1b" and "\x09", by
// the rule of core/text/ConsoleText.h (which the command lines without Qt use on
// UTF-8 text). A backslash stays as it is.
QString Visible(const QString& text);
// The same, appended to `out` (a text without control characters at once).
void AppendVisible(QString& out, const QString& text);

} // namespace homeplan::console
