#include "gui/reports/PdfCommand.h"

#include "core/ConfFile.h"
#include "core/CoreError.h"
#include "core/Globals.h"
#include "core/PlanRecord.h"
#include "core/Platform.h"
#include "gui/reports/Sheet1Report.h"
#include "gui/reports/Sheet2Report.h"
#include "gui/reports/WeeklyReport.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace homeplan;

namespace {

void Fail(const QString& text) {
    PrintText(stderr, QStringLiteral("homeplan: ") + text + QLatin1Char('\n'));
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

QString Describe(const std::exception& e) {
    QString text = QString::fromUtf8(e.what());
    if (auto* ce = dynamic_cast<const CoreError*>(&e); ce && !ce->value.empty())
        text += U("「") + FromSjis(ce->value) + U("」");
    return text;
}

// What the windows recorded instead of showing (no box may appear here).
void PassOnMessages() {
    for (const msg::Shown& s : msg::History())
        Fail(U("注意: ") + s.text);
    msg::History().clear();
}

// The print colours of "Conf.txt" in the current folder. A settings file
// that cannot be read is noted and the first-run colours are used.
AppSettingsData PrintSettings() {
    AppSettingsData s = FirstRunSettings();
    try {
        ReadConfFile(kConfFileName, s);
    } catch (const std::exception& e) {
        Fail(U("注意: ") + Describe(e));
    }
    return s;
}

// Why the PDF may not go to `out`, or an empty text when it may: never onto
// the data file itself, and never over a file that is not a PDF unless
// forced.
QString RefuseOutput(const char* dataFile, const char* out, bool force) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path in = homeplan::platform::NativePath(dataFile),
                   target = homeplan::platform::NativePath(out);
    if (!fs::exists(target, ec)) return {};
    if (fs::equivalent(in, target, ec) ||
        (fs::weakly_canonical(in, ec) == fs::weakly_canonical(target, ec) && !ec))
        return U("出力ファイル「%"
                 "1」は計画データのファイルと同じファイルです。別の名前を指定してください。")
            .arg(QString::fromUtf8(out));
    if (force) return {};
    char head[4] = {};
    std::FILE* f = homeplan::platform::OpenRegularForRead(out);
    const bool pdf = f && std::fread(head, 1, 4, f) == 4 && std::memcmp(head, "%PDF", 4) == 0;
    if (f) std::fclose(f);
    if (pdf) return {};
    return U("出力ファイル「%1」はすでにあり、PDF ではありません。置き換えるときは --force "
             "を付けてください。")
        .arg(QString::fromUtf8(out));
}

} // namespace

int RunPdfCommand(const char* dataFile, const char* line, const char* outPdf, bool force) {
    long lineNumber = 0;
    if (!ParseLineNumber(line, lineNumber)) {
        Fail(U("行番号は 1 以上の整数で指定してください: ") + QString::fromUtf8(line));
        return 2;
    }
    if (const QString why = RefuseOutput(dataFile, outPdf, force); !why.isEmpty()) {
        Fail(why);
        return 1;
    }
    // No window may show itself: messages are recorded and passed on here.
    msg::SetTestMode(true);
    try {
        // The plan goes straight from the file to the three print forms: no
        // editor window is created.
        const AppSettingsData settings = PrintSettings();
        const PlanRecord record = ReadRecordAtLine(dataFile, lineNumber);
        Sheet1Report sheet1;
        Sheet2Report sheet2;
        WeeklyReport weekly;
        FillPlan1Items(sheet1, record);
        FillPlan2Items(sheet2, record);
        FillWeeklyItems(weekly, record, settings);
        report::WritePdf({&sheet1.QuickRep1, &sheet2.QuickRep1, &weekly.QuickRep1},
                         QString::fromUtf8(outPdf));
        PassOnMessages();
    } catch (const std::exception& e) {
        PassOnMessages();
        Fail(Describe(e));
        return 1;
    }
    return 0;
}
