#include "gui/shell/ListCommand.h"

#include "core/plan/PlanFile.h"
#include "gui/shell/CommandOutput.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/Console.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace homeplan;

using console::AppendVisible;

int RunListCommand(const char* dataFile) {
    std::vector<long> bad;
    long listed = 0; // whole records
    // The lines not yet printed, which go out in pieces of about 64 K
    // characters. A record cut off by a save is printed only once a whole
    // record shows that the file is a plan file (a master file's last line
    // may look like one).
    QString out;
    constexpr qsizetype kPiece = 64 * 1024;
    try {
        ScanPlanFile(
            dataFile,
            [&](PlanListEntry&& e) {
                // The line number first: --pdf takes it.
                out += QString::number(e.line);
                out += QLatin1Char('\t');
                AppendVisible(out, FromSjis(e.text()));
                out += QLatin1Char('\n');
                if (!e.unfinished) ++listed;
                if (listed > 0 && out.size() >= kPiece) {
                    PrintText(stdout, out);
                    out.clear();
                }
            },
            [&](long line) { bad.push_back(line); });
    } catch (const std::exception& e) {
        if (listed > 0) PrintText(stdout, out);
        std::fflush(stdout);
        PrintError(QString::fromUtf8(e.what()));
        return 1;
    }
    if (listed == 0 && !bad.empty()) {
        std::fflush(stdout);
        PrintError(QString::fromUtf8(NotAPlanFileMessage(dataFile).c_str()));
        return 1;
    }
    PrintText(stdout, out);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintError(QString::fromUtf8("一覧を出力できませんでした。"));
        return 1;
    }
    PrintBadLines(dataFile, bad);
    // A listing only reads: a batch a kill cut off is left for the next
    // save, import or reading on the screen to take back, and not listed.
    if (const auto whole = CommittedLength(dataFile))
        PrintError(QString::fromUtf8("注意: 「%1」の %2 バイト目から後は、途中で止まった取込の"
                                     "書きかけのため一覧に入れていません（次の保存・取込か、"
                                     "画面の「ﾃﾞｰﾀ読込」で取り消されます）。")
                       .arg(PathFromBytes(dataFile))
                       .arg(*whole + 1));
    return 0;
}

int RunListCommandLine(int& argc, char** argv) {
    QCoreApplication app(argc, argv);
    return RunListCommand(argv[2]);
}
