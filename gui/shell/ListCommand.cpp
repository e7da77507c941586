#include "gui/shell/ListCommand.h"

#include "core/PlanFile.h"
#include "gui/shell/CommandOutput.h"
#include "gui/widgets/Codec.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace homeplan;

namespace {
// Control characters of user data (an ESC sequence could clear or take over
// the terminal; a tab would split the columns) become visible escapes such as
// "\x1b"; a backslash stays as it is.
bool IsControl(char16_t u) {
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0);
}

void AppendVisible(QString& out, const QString& text) {
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return IsControl(c.unicode()); })) {
        out += text; // the usual case, at once
        return;
    }
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (IsControl(u))
            out += QStringLiteral("\\x%1").arg(static_cast<int>(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
}
} // namespace

int RunListCommand(const char* dataFile) {
    std::vector<long> bad;
    try {
        QString row; // one line of the list, reused
        ScanPlanFile(
            dataFile,
            [&row](PlanListEntry&& e) {
                // The line number first: --pdf takes it.
                row.clear();
                row += QString::number(e.line);
                row += QLatin1Char('\t');
                AppendVisible(row, FromSjis(e.text()));
                QByteArray out = row.toLocal8Bit();
                out += '\n';
                std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
            },
            [&](long line) { bad.push_back(line); });
    } catch (const std::exception& e) {
        std::fflush(stdout);
        PrintError(QString::fromUtf8(e.what()));
        return 1;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintError(QString::fromUtf8("一覧を出力できませんでした。"));
        return 1;
    }
    PrintBadLines(dataFile, bad);
    return 0;
}
