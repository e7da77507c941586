/*
 * Turns the command line into one command or the main window, and the result into the exit code.
 * HomeplanMain compares the first word with one option after another and checks the number of
 * words. Commands then run under a QCoreApplication, or through WithFontsNoScreen where texts are
 * drawn or measured; a line that fits no branch ends in the usage and code 2. Without arguments it
 * needs a display, and sets up texts, fonts and the working folder before the windows are made.
 */
#include "gui/shell/Start.h"

#include "core/plan/HistoryCache.h"
#include "core/platform/Platform.h"
#include "gui/shell/AppWindows.h"
#include "gui/shell/AssessmentPdfCommand.h"
#include "gui/shell/DueCommand.h"
#include "gui/shell/ExportCommand.h"
#include "gui/shell/ExportWindow.h"
#include "gui/shell/ImportCommand.h"
#include "gui/shell/ListCommand.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/PdfCommand.h"
#include "gui/shell/RecordPdfCommand.h"
#include "gui/shell/TicketCheckCommand.h"
#include "gui/shell/TicketCommands.h"
#include "gui/shell/WindowOwner.h"
#include "gui/shell/WorkingFolder.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

// Lets HomeplanMain refuse a start without a screen in its own words. On Windows and macOS no
// variable is asked.
bool HasDisplay() {
#if defined(_WIN32) || defined(__APPLE__)
    return true;
#else
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    // A platform named outright is enough: QT_QPA_PLATFORM=offscreen starts the windows with no
    // DISPLAY set. An empty value counts as unset.
    if (qpa && *qpa) return true;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
#endif
}

// The usage, on standard error after a wrong command line, on standard
// output when asked for with --help.
void Usage(std::FILE* to = stderr) {
    homeplan::PrintText(
        to,
        homeplan::U(
            "使い方: homeplan                      画面を開きます\n"
            "        homeplan --list DATAFILE      保存された計画の一覧を表示します\n"
            "        homeplan --pdf [--force] DATAFILE LINE OUT.pdf\n"
            "                                      LINE 行目の計画を PDF にします\n"
            "                                      （PDF でない既存のファイルは --force の\n"
            "                                      ときだけ置き換えます）\n"
            "        homeplan --pdf-meeting [--force] KAIGIFILE LINE OUT.pdf\n"
            "                                      LINE 行目のサービス担当者会議の要点を PDF "
            "にします\n"
            "        homeplan --pdf-record [--force] KEIKAFILE CLIENT FROM TO OUT.pdf\n"
            "                                      利用者の FROM～TO（YYYY/MM/DD）の支援経過を\n"
            "                                      PDF にします\n"
            "        homeplan --pdf-assessment [--force] FILE CLIENT DATE OUT.pdf\n"
            "                                      利用者の DATE（YYYY/MM/DD）のアセスメントを\n"
            "                                      PDF にします\n"
            "        homeplan --due DATAFILE|FOLDER... [--within DAYS] [--today YYYY/MM/DD]\n"
            "                                      認定と目標・サービスの期限を一覧にします\n"
            "                                      （フォルダはその中の計画データすべて）\n"
            "        homeplan --export-careplan DATAFILE LINE OUTDIR OFFICE_NUMBER...\n"
            "                                      LINE 行目の計画を連携CSVにして、\n"
            "                                      事業所番号の事業所ごとに OUTDIR へ書き出します\n"
            "        homeplan --import-careplan DATAFILE CSVFILE... [--accept-changes]\n"
            "                                      連携CSV（ファイルかフォルダ）の計画を DATAFILE\n"
            "                                      に追加します（要確認の変更がある計画は\n"
            "                                      --accept-changes のときだけ取り込みます）\n"
            "        homeplan --import-codes CSV...\n"
            "                                      保険者のサービスコード表（CSV）を\n"
            "                                      ServiceCode.txt に取り込みます\n"
            "        homeplan --tickets-for-month YYYYMM\n"
            "                                      その月の利用票を、計画のある利用者全員分\n"
            "                                      作成します（作成済みの利用者は飛ばします）\n"
            "        homeplan --ticket-check FILE YYYYMM\n"
            "                                      その月の利用票の単位数・限度額超過・費用と\n"
            "                                      問題を利用者ごとに表示します（問題があれば 1）\n"
            "        homeplan --pdf-ticket [--force] FILE CLIENT YYYYMM OUT.pdf [--office NO]\n"
            "                                      利用者のその月の利用票と別表（--office では\n"
            "                                      その事業所の提供票と別表）を PDF にします\n"
            "        homeplan --help               この説明を表示します\n"));
}

#ifdef _WIN32
// The arguments as UTF-8, taken from Windows' wide command line (the narrow
// argv of Windows is in the ANSI code page and loses what that cannot hold).
struct Utf8Arguments {
    // Owns the bytes argv points into after Take, so the object must live as long as argv is used.
    std::vector<std::string> texts;
    std::vector<char*> pointers;
    void Take(int& argc, char**& argv) {
        int n = 0;
        LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
        // On failure argc and argv stay as they came in.
        if (!wide) return;
        for (int i = 0; i < n; ++i)
            texts.push_back(homeplan::PathBytes(QString::fromWCharArray(wide[i])));
        LocalFree(wide);
        // A second loop, because push_back may move the strings while texts grows, and a pointer
        // taken in the first loop could then dangle.
        for (std::string& t : texts)
            pointers.push_back(t.data());
        pointers.push_back(nullptr);
        argc = n;
        argv = pointers.data();
    }
};
#endif

} // namespace

// Needs the application object, which becomes the translator's parent. False means that Qt's own
// Japanese texts were not found; HomeplanMain starts all the same.
bool SetUpApplication() {
    // No display name: the window system would append it to every caption.
    QApplication::setApplicationName(QString::fromUtf8("居宅介護サービス計画書"));
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    static QTranslator* qtTexts = nullptr;
    if (qtTexts) return true;
    auto* t = new QTranslator(qApp);
    if (!t->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // qtTexts stays null, so a later call tries again; once it is set, no second translator is
        // installed.
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    qtTexts = t;
    return true;
}

// Called before RunDueCommand and before the windows are made. When no writable location is known,
// the summary folder is left as it was.
void UseHistorySummaries() {
    // The user's own local application data, never the shared folder: each
    // PC keeps its own summary of what it read there.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!base.isEmpty())
        homeplan::history::SetSummaryFolder(
            homeplan::PathBytes(base + QStringLiteral("/homeplan/history")));
}

namespace {
// Runs a command line that draws or measures texts: that needs fonts but no
// screen (Windows draws without showing anything on its own platform). No
// window is made, but the editors' line rule measures texts in memo widgets,
// and widgets need a QApplication.
template <class Run> int WithFontsNoScreen(int& argc, char** argv, Run run) {
#ifndef _WIN32
    // Has to come before QApplication, which picks its platform when constructed. A platform the
    // caller has set is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // QApplication removes the options it handles itself and lowers argc, which is a reference; a
    // run that captured argc by reference sees the new count. The object lives until run has
    // returned.
    QApplication app(argc, argv);
    homeplan::InstallFontSubstitutions();
    return run();
}
} // namespace

int HomeplanMain(int argc, char** argv) {
#ifdef _WIN32
    // Lives to the end of HomeplanMain, because argv points into it from here on.
    Utf8Arguments utf8;
    utf8.Take(argc, argv);
#endif
    if (argc >= 2) homeplan::UseParentConsole();
    // A file-size limit then makes a save fail and roll back instead of
    // ending the program in the middle of a record.
    homeplan::platform::IgnoreFileSizeSignal();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        Usage(stdout);
        return 0;
    }
    if (IsListCommandLine(argc, argv)) return RunListCommandLine(argc, argv);
    // A --list line that the test above did not accept is refused. The comma prints the usage
    // first, then 2 is returned.
    if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) return Usage(), 2;
    if (argc >= 2 && std::strcmp(argv[1], "--due") == 0) {
        if (argc < 3) return Usage(), 2;
        QCoreApplication app(argc, argv);
        UseHistorySummaries();
        return RunDueCommand(argc - 2, argv + 2);
    }
    const bool meetingPdf = argc >= 2 && std::strcmp(argv[1], "--pdf-meeting") == 0;
    const bool recordPdf = argc >= 2 && std::strcmp(argv[1], "--pdf-record") == 0;
    const bool assessmentPdf = argc >= 2 && std::strcmp(argv[1], "--pdf-assessment") == 0;
    if (argc >= 2 &&
        (std::strcmp(argv[1], "--pdf") == 0 || meetingPdf || recordPdf || assessmentPdf)) {
        // The operands without --force, which may stand anywhere after the option: a.txt 3 --force
        // b.pdf leaves a.txt, 3 and b.pdf. These are copies of the pointers, so QApplication's
        // changes to argv do not disturb them.
        std::vector<char*> rest;
        bool force = false;
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--force") == 0)
                force = true;
            else
                rest.push_back(argv[i]);
        }
        // The lambda below indexes rest without checking, so these counts must match its calls:
        // five for a client and two dates, four for a client and one date, three for a line of a
        // file.
        if (rest.size() != (recordPdf ? 5u : assessmentPdf ? 4u : 3u)) return Usage(), 2;
        return WithFontsNoScreen(argc, argv, [&] {
            if (meetingPdf) return RunMeetingPdfCommand(rest[0], rest[1], rest[2], force);
            if (assessmentPdf)
                return RunAssessmentPdfCommand(rest[0], rest[1], rest[2], rest[3], force);
            if (recordPdf)
                return RunRecordPdfCommand(rest[0], rest[1], rest[2], rest[3], rest[4], force);
            return RunPdfCommand(rest[0], rest[1], rest[2], force);
        });
    }
    if (argc >= 2 && std::strcmp(argv[1], "--export-careplan") == 0) {
        // Program, option, data file, line, folder and at least one office number make six. With
        // two offices argc is 7, and the command gets 2 numbers from argv[5] on.
        if (argc < 6) return Usage(), 2;
        QCoreApplication app(argc, argv);
        return RunExportCommand(argv[2], argv[3], argv[4], argc - 5, argv + 5);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--import-careplan") == 0) {
        if (argc < 4) return Usage(), 2;
        const int rc =
            WithFontsNoScreen(argc, argv, [&] { return RunImportCommand(argc - 2, argv + 2); });
        // A 2 from the command itself is also answered with the usage, as in the ticket branches
        // below.
        if (rc == 2) Usage();
        return rc;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--pdf-ticket") == 0) {
        std::vector<char*> rest;
        bool force = false;
        const char* office = nullptr;
        // --office takes the next word with it. As the last word it has no value and stays an
        // operand, so four operands and a bare --office make five and are refused.
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--force") == 0)
                force = true;
            else if (std::strcmp(argv[i], "--office") == 0 && i + 1 < argc)
                office = argv[++i];
            else
                rest.push_back(argv[i]);
        }
        if (rest.size() != 4) return Usage(), 2;
        const int rc = WithFontsNoScreen(argc, argv, [&] {
            return RunTicketPdfCommand(rest[0], rest[1], rest[2], rest[3], office, force);
        });
        if (rc == 2) Usage();
        return rc;
    }
    // The count is part of the condition, so a bare --import-codes matches nothing and ends at the
    // general refusal below; the next two branches work alike.
    if (argc >= 3 && std::strcmp(argv[1], "--import-codes") == 0) {
        QCoreApplication app(argc, argv);
        return RunImportCodesCommand(argc - 2, argv + 2);
    }
    if (argc == 3 && std::strcmp(argv[1], "--tickets-for-month") == 0) {
        QCoreApplication app(argc, argv);
        const int rc = RunTicketsForMonthCommand(argv[2]);
        if (rc == 2) Usage();
        return rc;
    }
    if (argc == 4 && std::strcmp(argv[1], "--ticket-check") == 0) {
        QCoreApplication app(argc, argv);
        const int rc = RunTicketCheckCommand(argv[2], argv[3]);
        if (rc == 2) Usage();
        return rc;
    }
    // Past this line there are no arguments: an unknown option, or one with the wrong count, never
    // opens the window.
    if (argc >= 2) return Usage(), 2;

    // Asked before QApplication, which ends the process itself when it finds no usable platform.
    if (!HasDisplay()) {
        std::fputs("homeplan: 画面（ディスプレイ）が見つかりません。DISPLAY "
                   "を設定してから起動してください。\n"
                   "homeplan: no display found; set DISPLAY (or run under Xvfb) and start again.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // Comes before the first message box or window, so that their standard texts can be Japanese.
    SetUpApplication();
    homeplan::InstallFontSubstitutions();
    // Before any window reads Conf.txt or a master.
    const QString folderProblem = homeplan::EnterWorkingFolder();
    // The problem is shown, but the start goes on.
    if (!folderProblem.isEmpty()) homeplan::msg::Error(nullptr, folderProblem);
    UseHistorySummaries();
    // Declared after app and so destroyed before it: widgets must not outlive the QApplication.
    WindowOwner windows;
    Windows().main->show();
    // An export that was killed is finished or undone in its folder.
    RecoverExportFolder(Windows().main);
    return app.exec();
}
