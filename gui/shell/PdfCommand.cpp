#include "gui/shell/PdfCommand.h"

#include "core/masters/ConfFile.h"
#include "core/masters/WorkFolder.h"
#include "core/plan/PlanRecord.h"
#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "gui/shell/PlanPrinting.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/Console.h"
#include "gui/widgets/MsgBox.h"

#include <QDate>

#include <QString>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace homeplan;
using namespace homeplan::pdfcmd;

namespace homeplan::pdfcmd {

void Fail(const QString& text) {
    PrintText(stderr, QStringLiteral("homeplan: ") + console::Visible(text) + QLatin1Char('\n'));
}

// A line number: decimal digits only, from 1.
bool ParseLineNumber(const char* text, long& out) {
    if (!text || !*text || std::strlen(text) > 9) return false;
    out = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        out = out * 10 + (*p - '0');
    }
    return out >= 1;
}

// What the windows recorded instead of showing (no box may appear here).
void PassOnMessages() {
    for (const msg::Shown& s : msg::History())
        Fail(U("注意: ") + s.text);
    msg::History().clear();
}

} // namespace homeplan::pdfcmd

namespace {

// The print colours of "Conf.txt" in the current folder. A settings file
// that cannot be read is noted and the first-run colours are used.
AppSettingsData ConfColours() {
    AppSettingsData s = FirstRunSettings();
    try {
        ReadConfFile(kConfFileName, s);
    } catch (const std::exception& e) {
        Fail(U("注意: ") + msg::ErrorText(e));
    }
    return s;
}

} // namespace

namespace homeplan::pdfcmd {

QString RefuseOutput(const char* dataFile, const char* out, bool force, const QString& dataKind) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path in = homeplan::platform::NativePath(dataFile),
                   target = homeplan::platform::NativePath(out);
    if (!fs::exists(target, ec)) return {};
    if (fs::equivalent(in, target, ec) ||
        (fs::weakly_canonical(in, ec) == fs::weakly_canonical(target, ec) && !ec))
        return U("出力ファイル「%1」は%2のファイルと同じファイルです。別の名前を指定してください。")
            .arg(PathFromBytes(out), dataKind);
    // Not even --force replaces a file the program keeps (by file, whatever
    // the path or link that names it): the one rule of the working folder.
    if (const std::string kind = OwnFileKind(out); !kind.empty())
        return U("出力ファイル「%1」は%2で、このプログラムが使うファイルです。--force "
                 "でも置き換えません。別の名前を指定してください。")
            .arg(PathFromBytes(out), QString::fromUtf8(kind.c_str()));
    if (force) return {};
    char head[4] = {};
    std::FILE* f = homeplan::platform::OpenRegularForRead(out);
    const bool pdf = f && std::fread(head, 1, 4, f) == 4 && std::memcmp(head, "%PDF", 4) == 0;
    if (f) std::fclose(f);
    if (pdf) return {};
    return U("出力ファイル「%1」はすでにあり、PDF "
             "ではありません。置き換えるときは --force "
             "を付けてください。")
        .arg(QString::fromUtf8(out));
}

int CheckLineAndOutput(const char* dataFile, const char* line, const char* out, bool force,
                       const QString& dataKind, long& lineNumber) {
    if (!ParseLineNumber(line, lineNumber)) {
        Fail(U("行番号は 1 以上の整数で指定してください: ") + QString::fromUtf8(line));
        return 2;
    }
    if (const QString why = RefuseOutput(dataFile, out, force, dataKind); !why.isEmpty()) {
        Fail(why);
        return 1;
    }
    return 0;
}

} // namespace homeplan::pdfcmd

int RunPdfCommand(const char* dataFile, const char* line, const char* outPdf, bool force) {
    long lineNumber = 0;
    if (const int code =
            CheckLineAndOutput(dataFile, line, outPdf, force, U("計画データ"), lineNumber))
        return code;
    try {
        // The plan goes from the file to the three print forms by the print
        // menu's path: no window is created and none can show a message.
        const PrintSettings settings = PrintSettings::From(ConfColours(), QDate::currentDate());
        const PlanRecord record = ReadRecordAtLine(dataFile, lineNumber);
        const std::vector<report::Report> pages =
            PrintForms(record, {Sheet::One, Sheet::Two, Sheet::Three}, settings);
        std::vector<const report::Report*> all;
        for (const report::Report& page : pages)
            all.push_back(&page);
        report::WritePdf(all, PathFromBytes(outPdf));
    } catch (const std::exception& e) {
        Fail(msg::ErrorText(e));
        return 1;
    }
    return 0;
}
