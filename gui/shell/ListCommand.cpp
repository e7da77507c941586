#include "gui/shell/ListCommand.h"

#include "core/PlanFile.h"
#include "gui/shell/CommandOutput.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/Console.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace homeplan;

using console::AppendVisible;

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
                row += QLatin1Char('\n');
                PrintText(stdout, row);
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
