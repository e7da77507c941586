/*
 * Turns a script's words into a PDF of one meeting record or of one client's entries over a
 * period. Both commands refuse bad words or a bad output before they read any record, then read,
 * print notes on standard error and hand the pages to Write. The notes do not change the exit
 * code; an exception while reading or writing gives 1.
 */
#include "gui/shell/RecordPdfCommand.h"

#include "core/records/MonthRecords.h"
#include "core/text/EraDate.h"
#include "core/text/TextHelpers.h"
#include "gui/reports/MonthReports.h"
#include "gui/shell/PdfCommand.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"

#include <QDate>

using namespace homeplan;
using namespace homeplan::pdfcmd;

namespace {

bool IsShortDate(const char* text) {
    try {
        const std::string s(text);
        // The round trip admits only the exact padded form: 2024/4/1 has 8 characters and fails on
        // size alone. The period check and the filter get dates of one fixed width.
        return s.size() == 10 && FormatShortDate(ParseShortDate(s)) == s;
    } catch (const std::exception&) {
        return false;
    }
}

// Writes the pages; the exit code.
int Write(const report::Pages& pages, const char* outPdf) {
    report::WritePdf(report::PagePointers(pages), PathFromBytes(outPdf));
    // Not reached when WritePdf throws, so the callers' catch blocks pass the messages on
    // themselves.
    PassOnMessages();
    return 0;
}

} // namespace

int RunMeetingPdfCommand(const char* kaigiFile, const char* line, const char* outPdf, bool force) {
    long lineNumber = 0;
    if (const int code =
            CheckLineAndOutput(kaigiFile, line, outPdf, force, U("会議の記録"), lineNumber))
        return code;
    try {
        const MeetingRecord m = ReadVersionAtLine<MeetingRecord>(kaigiFile, lineNumber);
        // An older version prints as it was; the user is told.
        const RecordFileRead<MeetingRecord> all =
            ReadRecordFile<MeetingRecord>(kaigiFile, m.version.client);
        // A version is outdated when another of the same client names its id in replaces; the note
        // gives that later line.
        for (const MeetingRecord& later : all.versions)
            if (later.version.replaces == m.version.id)
                Fail(U("注意: %1 行目の記録は %2 行目で%3されています。")
                         .arg(lineNumber)
                         .arg(later.version.line)
                         .arg(later.version.deleted ? U("削除") : U("変更")));
        if (m.version.deleted) Fail(U("注意: %1 行目は記録を削除した版です。").arg(lineNumber));
        return Write(report::MakeMeetingReport(m), outPdf);
    } catch (const std::exception& e) {
        PassOnMessages();
        Fail(msg::ErrorText(e));
        return 1;
    }
}

int RunRecordPdfCommand(const char* keikaFile, const char* client, const char* from, const char* to,
                        const char* outPdf, bool force) {
    for (const char* date : {from, to})
        if (!IsShortDate(date)) {
            Fail(U("日付は YYYY/MM/DD で指定してください: ") + QString::fromUtf8(date));
            return 2;
        }
    // Comparing as text works because both dates passed IsShortDate: 2024/09/30 sorts before
    // 2024/10/01 at the first digit of the month.
    if (std::string(from) > std::string(to)) {
        Fail(U("期間の始まり %1 が終わり %2 より後です。")
                 .arg(QString::fromUtf8(from), QString::fromUtf8(to)));
        return 2;
    }
    if (const QString why = RefuseOutput(keikaFile, outPdf, force, U("支援経過")); !why.isEmpty()) {
        Fail(why);
        return 1;
    }
    try {
        const std::string name = ToSjis(QString::fromUtf8(client));
        const ClientEntries read = ReadClientEntries(keikaFile, name);
        const EntryFilter filter{from, to, {}, {}};
        // Points into read.versions, which must not change from here on. The pointer's distance
        // from the start of that vector is later the index into notes.
        std::vector<const SupportEntry*> chosen;
        for (std::size_t i : read.latest)
            if (filter.Keeps(read.versions[i])) chosen.push_back(&read.versions[i]);
        if (read.unfinishedLine)
            Fail(U("注意: %1 行目は保存が途中で切れた記録のため、入れていません。")
                     .arg(read.unfinishedLine));
        // Every line that could not be read is named: no entry vanishes
        // without a word.
        for (long bad : read.badLines)
            Fail(U("注意: %1 %2 行目は支援経過の記録として読めないため、入れていません。")
                     .arg(PathFromBytes(keikaFile))
                     .arg(bad));
        const std::vector<std::string> notes = VersionNotes(read.versions);
        for (const SupportEntry* e : chosen)
            if (const std::string& note = notes[static_cast<std::size_t>(e - read.versions.data())];
                !note.empty())
                Fail(U("注意: %1 %2 行目: ").arg(PathFromBytes(keikaFile)).arg(e->version.line) +
                     QString::fromUtf8(note.c_str()));
        // Checked after the notes, so that a user with no entries still learns of lines left out.
        // The report below needs at least one entry, since it takes the author from the last one
        // chosen.
        if (chosen.empty()) {
            Fail(U("「%1」の %2～%3 の記録はありません。")
                     .arg(QString::fromUtf8(client), QString::fromUtf8(from),
                          QString::fromUtf8(to)));
            return 1;
        }
        const QDate today = QDate::currentDate();
        const std::string madeOn = FormatShortDate({today.year(), today.month(), today.day()});
        return Write(report::MakeSupportRecordReport(name, chosen.back()->author, madeOn, chosen),
                     outPdf);
    } catch (const std::exception& e) {
        PassOnMessages();
        Fail(msg::ErrorText(e));
        return 1;
    }
}
