/*
 * Runs the deadline list as a command: it reads the options, gathers the plans, and prints
 * tab-separated lines on stdout and notes on stderr. ReadOptions fills a DueOptions or ends the
 * run with the usage. RunDueCommand then reads everything before it prints, so a failed reading
 * leaves stdout empty. Files or lines that could not be read are named but do not change the exit
 * code; a failed reading as a whole or failed output gives 1.
 */
#include "gui/shell/DueCommand.h"

#include "core/masters/Prefs.h"
#include "core/plan/Deadlines.h"
#include "core/plan/DueReminder.h"
#include "core/plan/HistoryCache.h"
#include "core/platform/CoreError.h"
#include "core/records/Monitoring.h"
#include "core/records/MonthRecords.h"
#include "gui/shell/CommandOutput.h"
#include "gui/widgets/Codec.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace homeplan;

namespace {

// Returns the exit code so that ReadOptions can pass it on in one statement; an empty optional
// there means the options were understood.
int Usage(const QString& why) {
    PrintError(why);
    std::fputs("使い方: homeplan --due DATAFILE|FOLDER... [--within DAYS] [--today YYYY/MM/DD]\n",
               stderr);
    return 2;
}

struct DueOptions {
    const char* dataFile = nullptr;
    // Several files, or a folder of them: each client's latest plan across
    // all, each line also naming the file of its plan.
    bool several = false;
    std::vector<std::string> files;
    std::optional<int> within;
    CalDate today;
};

// Reads the command line (the data files or folders first, the options
// follow); on a word it does not understand, the usage's exit code.
std::optional<int> ReadOptions(int argc, char** argv, DueOptions& o) {
    // For "a.txt b.txt --within 30" this stops at 2: two data files, and the options start at
    // argv[2].
    int first = 0;
    while (first < argc && std::strncmp(argv[first], "--", 2) != 0)
        ++first;
    if (first == 0) return Usage(QString::fromUtf8("計画データのファイルを指定してください。"));
    o.dataFile = argv[0];
    for (int i = 0; i < first; ++i) {
        // A folder stands for the plan files in it. A path that does not exist is no directory, so
        // it is kept as a file name and left to the reading.
        if (std::filesystem::is_directory(argv[i])) {
            for (std::string& f : history::PlanFilesIn(argv[i]))
                o.files.push_back(std::move(f));
        } else {
            o.files.emplace_back(argv[i]);
        }
    }
    // Looking at argv[0] is enough: with a second word before the options, first > 1 already
    // holds. A single folder counts as several even if it holds one file.
    o.several = first > 1 || std::filesystem::is_directory(argv[0]);
    const QDate now = QDate::currentDate();
    o.today = {now.year(), now.month(), now.day()};
    // Options come in pairs of name and value. A last option without its value gets a null value,
    // fails both tests and ends in the message for unknown words. If an option is repeated, the
    // later value wins.
    for (int i = first; i < argc; i += 2) {
        const char* opt = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(opt, "--within") == 0 && value) {
            int days = 0;
            const char* end = value + std::strlen(value);
            auto [p, ec] = std::from_chars(value, end, days);
            // from_chars must use up the whole word: "30x" stops before the end, an empty word or
            // one too large for an int sets ec, and "-1" parses but is refused as negative. 0 is
            // accepted and differs from giving no limit.
            if (ec != std::errc() || p != end || days < 0)
                return Usage(QString::fromUtf8("--within には 0 以上の日数を指定してください: ") +
                             QString::fromUtf8(value));
            o.within = days;
        } else if (std::strcmp(opt, "--today") == 0 && value) {
            try {
                o.today = ParseShortDate(value);
            } catch (const std::exception&) {
                return Usage(
                    QString::fromUtf8("--today には YYYY/MM/DD の日付を指定してください: ") +
                    QString::fromUtf8(value));
            }
        } else {
            return Usage(QString::fromUtf8("分からない指定です: ") + QString::fromUtf8(opt));
        }
    }
    return std::nullopt;
}

// What could not be read as a date is named, never guessed.
void PrintUnreadableDates(const DueOverview& overview) {
    for (const ClientDue& c : overview.clients) {
        auto unknown = [&](const DueItem& item) {
            // Items with a date, and those with nothing written, need no note.
            if (item.end || item.text.empty()) return;
            PrintError(QString::fromUtf8(
                           "%1 行目 %2 の%3「%4」は日付として読めないため、出力していません。")
                           .arg(c.line)
                           .arg(FromSjis(c.name), FromSjis(item.label()), FromSjis(item.text)));
        };
        unknown(c.certification);
        for (const DueItem& p : c.periods)
            unknown(p);
    }
}

} // namespace

int RunDueCommand(int argc, char** argv) {
    DueOptions o;
    if (const std::optional<int> code = ReadOptions(argc, argv, o)) return *code;
    DueOverview overview;
    std::vector<ClientMonitoring> monitoring;
    try {
        WorkOverview work =
            ReadWorkOverview(o.several ? o.files : std::vector<std::string>{o.dataFile}, o.several);
        // Thrown before any line is printed, so the list never comes out with the visits silently
        // left out.
        if (!work.visitsError.empty()) throw CoreError(work.visitsError);
        // Copied out because `work` ends with the try block. The monitoring entries are made from
        // this copy, since their client pointers are still followed when the lines are printed
        // below.
        overview = *work.due;
        // An office that keeps no support record in the working folder is
        // not told about the monthly visits.
        if (work.visits)
            monitoring = MonitoringOverview(
                overview, *work.visits, o.today,
                ReadPrefsFile().GetInt(kMonitoringDayKey, kDefaultMonitoringDay));
    } catch (const std::exception& e) {
        PrintError(QString::fromUtf8(e.what()));
        return 1;
    }
    for (const auto& [file, why] : overview.unreadable)
        PrintError(QString::fromUtf8(why.c_str()));
    for (const auto& [file, lines] : overview.badLinesOf)
        PrintBadLines(file.c_str(), lines);
    // Of several files, each line ends with the file of its plan.
    auto print = [&](const std::vector<std::string>& values, const ClientDue& client) {
        QStringList columns;
        for (const std::string& value : values)
            columns << FromSjis(value);
        // Added as the last column, so the columns before it keep the places they have for a
        // single file.
        if (o.several) columns << PathFromBytes(client.file);
        PrintColumns(stdout, columns);
    };
    for (const DueLine& l : DueLines(overview, o.today, o.within))
        print(DueColumns(l), *l.client);
    // --within limits the deadlines above, not these lines: it is not passed to the monitoring.
    for (const ClientMonitoring& m : monitoring)
        if (m.status.Wanted()) print(MonitoringColumns(m), *m.client);
    // Buffered output may fail only when it is flushed, for example on a full disk; ferror also
    // catches a write that failed earlier.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintError(QString::fromUtf8("一覧を出力できませんでした。"));
        return 1;
    }
    PrintUnreadableDates(overview);
    PrintBadLines(o.dataFile, overview.badLines);
    return 0;
}
