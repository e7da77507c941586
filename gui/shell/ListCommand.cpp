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
    long listed = 0; // whole records
    // A record cut off by a save is printed once a whole record shows that
    // the file is a plan file (a master file's last line may look like one).
    QString held;
    try {
        QString row; // one line of the list, reused
        ScanPlanFile(
            dataFile,
            [&](PlanListEntry&& e) {
                // The line number first: --pdf takes it.
                row.clear();
                row += QString::number(e.line);
                row += QLatin1Char('\t');
                AppendVisible(row, FromSjis(e.text()));
                row += QLatin1Char('\n');
                if (!e.unfinished) ++listed;
                held += row;
                if (listed == 0) return;
                PrintText(stdout, held);
                held.clear();
            },
            [&](long line) { bad.push_back(line); });
    } catch (const std::exception& e) {
        std::fflush(stdout);
        PrintError(QString::fromUtf8(e.what()));
        return 1;
    }
    if (listed == 0 && !bad.empty()) {
        std::fflush(stdout);
        PrintError(QString::fromUtf8(NotAPlanFileMessage(dataFile).c_str()));
        return 1;
    }
    if (!held.isEmpty()) PrintText(stdout, held);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintError(QString::fromUtf8("一覧を出力できませんでした。"));
        return 1;
    }
    PrintBadLines(dataFile, bad);
    return 0;
}
