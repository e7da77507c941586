#include "gui/shell/ListCommand.h"

#include "core/PlanFile.h"
#include "gui/shell/CommandOutput.h"
#include "gui/widgets/Codec.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <vector>

using namespace homeplan;

namespace {
// Control characters of user data (an ESC sequence could clear or take over
// the terminal; a tab would split the columns) become visible escapes such as
// "\x1b"; a backslash stays as it is.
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
} // namespace

int RunListCommand(const char* dataFile) {
    std::vector<long> bad;
    try {
        ScanPlanFile(
            dataFile,
            [](PlanListEntry&& e) {
                // The line number first: --pdf takes it.
                QByteArray out =
                    (QString::number(e.line) + QLatin1Char('\t') + Visible(FromSjis(e.text())))
                        .toLocal8Bit();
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
