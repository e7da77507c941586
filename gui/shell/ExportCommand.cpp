/*
 * Exports one saved plan from the command line. The arguments are checked first, then the record
 * is read, the masters are loaded around it, and the office numbers are turned into indexes into
 * the loaded office list. ExportPlan does the writing and hands back an Outcome, which the rest of
 * the function only reports. Every step that throws a std::exception after the line number check
 * ends in the one catch block with exit code 1.
 */
#include "gui/shell/ExportCommand.h"

#include "core/exchange/CareplanCsv.h"
#include "core/platform/CoreError.h"
#include "gui/shell/CommandOutput.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <charconv>
#include <cstdio>
#include <cstring>

using namespace homeplan;
using namespace homeplan::exchange;

namespace {
void Print(std::FILE* to, const QString& text) {
    PrintLine(to, text);
}
} // namespace

int RunExportCommand(const char* dataFile, const char* line, const char* outDir, int officeCount,
                     char** officeNumbers) {
    long lineNumber = 0;
    const char* end = line + std::strlen(line);
    // The whole text must be a number. "12a" stops from_chars at the "a", so ptr is not end. An
    // empty text or a number too large for long leaves lineNumber at its initial 0, which the
    // second test refuses.
    if (std::from_chars(line, end, lineNumber).ptr != end || lineNumber < 1) {
        PrintError(QString::fromUtf8("行番号は1以上の数で指定してください: ") +
                   QString::fromUtf8(line));
        return 2;
    }
    try {
        // Decided before anything is written: an office named twice.
        for (int i = 0; i < officeCount; ++i)
            for (int k = 0; k < i; ++k)
                if (std::strcmp(officeNumbers[i], officeNumbers[k]) == 0) {
                    PrintError(QString::fromUtf8("事業所番号 ") +
                               QString::fromUtf8(officeNumbers[i]) +
                               QString::fromUtf8(" が2回指定されています。何も出力していません。"));
                    return 2;
                }
        const PlanRecord plan = ReadRecordAtLine(dataFile, lineNumber);
        const Source src = LoadSource(plan);
        std::vector<std::size_t> receivers;
        // A missing number does not end the loop: each one is reported first, so a single run
        // names all of them, and only then does the function return.
        bool unknown = false;
        for (int i = 0; i < officeCount; ++i) {
            const std::string number = officeNumbers[i];
            // The size of the list stands for "not found". With 3 offices and a match at index 1,
            // found goes from 3 to 1 and the inner loop stops, so the first office with that
            // number wins.
            std::size_t found = src.offices.size();
            for (std::size_t k = 0; k < src.offices.size() && found == src.offices.size(); ++k)
                if (src.offices[k].officeNo == number) found = k;
            if (found == src.offices.size()) {
                PrintError(QString::fromUtf8("事業所マスター（Jigyosyo.txt）に事業所番号 ") +
                           QString::fromUtf8(number.c_str()) +
                           QString::fromUtf8(" がありません。"));
                unknown = true;
            } else {
                // An index, not a number: it is valid only for this src, which is why the same
                // object goes to ExportPlan.
                receivers.push_back(found);
            }
        }
        if (unknown) return 1;
        // Taken once, so all offices of one run share the same stamp: fourteen digits of local
        // time.
        const std::string stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
        const Outcome out = ExportPlan(src, receivers, outDir, stamp);
        // Sheet, field and message are UTF-8, while the value is still in the masters' Shift_JIS
        // and needs FromSjis. The three-argument arg() fills all places in one pass, so a "%1"
        // inside a message stays as it is.
        auto describe = [](const Finding& f) {
            QString text = QStringLiteral("[%1] %2: %3")
                               .arg(QString::fromUtf8(f.sheet), QString::fromUtf8(f.field),
                                    QString::fromUtf8(f.message));
            if (!f.value.empty())
                text += QString::fromUtf8("「") + FromSjis(f.value) + QString::fromUtf8("」");
            return text;
        };
        for (const Finding& f : out.problems)
            PrintError(describe(f));
        // Checks are printed but do not stop the export; only problems do.
        for (const Finding& f : out.checks)
            PrintError(QString::fromUtf8("要確認 ") + describe(f));
        if (!out.problems.empty()) {
            PrintError(
                QString::fromUtf8("直す必要のある項目があるため、ファイルは出力していません。"));
            return 1;
        }
        // These sets belong to an earlier run, so they go to stderr and stdout keeps only the
        // names written for this request.
        for (const std::vector<std::string>& set : out.recovered) {
            QStringList names;
            for (const std::string& n : set)
                names << QString::fromStdString(n);
            PrintError(QString::fromUtf8("注意: 前回途中で止まった出力の組を完成させました: ") +
                       names.join(QStringLiteral(", ")));
        }
        // Per office: the sets written on stdout (their four names), the
        // others on stderr with the reason.
        int failed = 0;
        // Only the Failed state raises the count. An office whose set is already there is reported
        // but leaves the exit code at 0.
        for (const OfficeResult& r : out.offices) {
            const OfficeRecord& o = src.offices[r.office];
            const QString office = QString::fromUtf8("事業所番号 ") + FromSjis(o.officeNo) +
                                   QString::fromUtf8("（") + FromSjis(o.name) +
                                   QString::fromUtf8("）");
            QStringList names;
            for (const std::string& n : r.names)
                names << QString::fromStdString(n);
            switch (r.state) {
            case OfficeResult::State::Written:
                for (const QString& n : names)
                    Print(stdout, n);
                break;
            case OfficeResult::State::AlreadyThere:
                PrintError(office +
                           QString::fromUtf8(": 同じ内容の組がすでに出力先にあるため、出力して"
                                             "いません（送信済みか確かめてください）: ") +
                           names.join(QStringLiteral(", ")));
                break;
            case OfficeResult::State::Failed:
                ++failed;
                PrintError(office + QString::fromUtf8(": 出力できませんでした: ") +
                           QString::fromUtf8(r.error));
                break;
            }
        }
        if (failed > 0) {
            // Flushed first so that, where both streams share a terminal, the written names come
            // before the summary.
            std::fflush(stdout);
            PrintError(QString::fromUtf8("%1 事業所のうち %2 事業所の出力に失敗しました。")
                           .arg(out.offices.size())
                           .arg(failed));
            return 1;
        }
    } catch (const std::exception& e) {
        PrintError(msg::ErrorText(e));
        return 1;
    }
    // Buffered output may fail only when it is flushed, on a full disk for example; a caller
    // reading the names must then not see 0.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
