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
    QByteArray held;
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
                QByteArray out = row.toLocal8Bit();
                out += '\n';
                if (!e.unfinished) ++listed;
                held += out;
                if (listed == 0) return;
                std::fwrite(held.constData(), 1, static_cast<std::size_t>(held.size()), stdout);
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
    std::fwrite(held.constData(), 1, static_cast<std::size_t>(held.size()), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintError(QString::fromUtf8("一覧を出力できませんでした。"));
        return 1;
    }
    PrintBadLines(dataFile, bad);
    return 0;
}
