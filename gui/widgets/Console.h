#pragma once
// What the command lines print to a terminal, a pipe or a file: user data may
// hold any byte, so control characters are shown as escapes.
#include <QString>

namespace homeplan::console {

// Control characters (C0, DEL, C1) become visible escapes such as "\x1b" and
// "\x09": an ESC sequence could clear or take over a terminal, a tab would
// add a column to tab-separated output, a CR or LF a line. A backslash stays
// as it is.
QString Visible(const QString& text);
// The same, appended to `out` (a text without control characters at once).
void AppendVisible(QString& out, const QString& text);

} // namespace homeplan::console
