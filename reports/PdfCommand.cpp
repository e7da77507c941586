/*
 * Turns one record of a plan data file into a PDF with the three sheets: it checks the line
 * number, creates the windows, loads the record into the editors, runs the fill procedures and
 * writes the print forms. Errors and recorded messages go to stderr. The result is 2 for a bad
 * line number, 1 when a step throws and 0 otherwise.
 */
#include "reports/PdfCommand.h"

#include "app/Codec.h"
#include "app/CoreError.h"
#include "app/MsgBox.h"
#include "app/U_Gloval.h"
#include "app/U_Main.h"
#include "reports/QR_Keikaku1.h"
#include "reports/QR_Keikaku2.h"
#include "reports/QR_Keikaku3.h"
#include "sheets/U_Keikaku3.h"

#include "plandata/PlanLoad.h"
#include "plandata/PlanRecord.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <string>

using namespace homeplan;

namespace {

void Fail(const QString& text) {
    std::fprintf(stderr, "homeplan: %s\n", text.toLocal8Bit().constData());
}

// A line number: decimal digits only, from 1.
bool ParseLineNumber(const char* text, long& out) {
    // At most nine digits: 999999999 still fits a 32-bit long, so the sum below cannot overflow.
    if (!text || !*text || std::strlen(text) > 9) return false;
    out = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        out = out * 10 + (*p - '0');
    }
    // Turns down "0" and "000", which pass the digit check.
    return out >= 1;
}

QString Describe(const std::exception& e) {
    QString text = QString::fromUtf8(e.what());
    // Only a CoreError carries a value. It is converted from Shift-JIS, while what() is read as
    // UTF-8.
    if (auto* ce = dynamic_cast<const CoreError*>(&e); ce && !ce->value.empty())
        text += U("「") + FromSjis(ce->value) + U("」");
    return text;
}

// What the windows recorded instead of showing (no box may appear here).
void PassOnMessages() {
    for (const msg::Shown& s : msg::History()) Fail(U("注意: ") + s.text);
    // Emptied so that the next call passes on only newer messages.
    msg::History().clear();
}

// Ties the windows to a scope, so they are destroyed on an exception too.
struct Forms {
    Forms() { CreateForms(); }
    ~Forms() { DestroyForms(); }
};

} // namespace

int RunPdfCommand(const char* dataFile, const char* line, const char* outPdf) {
    long lineNumber = 0;
    if (!ParseLineNumber(line, lineNumber)) {
        Fail(U("行番号は 1 以上の整数で指定してください: ") + QString::fromLocal8Bit(line));
        return 2;
    }
    // No window may show itself: messages are recorded and passed on here.
    msg::SetTestMode(true);
    try {
        Forms forms; // reads "Conf.txt" of the current folder
        PassOnMessages();
        const PlanRecord record = ReadRecordAtLine(dataFile, lineNumber);
        LoadRecordIntoEditors(record);
        F_Keikaku3->FillSnapshot();
        FillPlan1Items();
        FillPlan2Items();
        FillWeeklyItems();
        report::WritePdf({&QR_Keikaku1->QuickRep1, &QR_Keikaku2->QuickRep1, &QR_Keikaku3->QuickRep1},
                         QString::fromLocal8Bit(outPdf));
        PassOnMessages();
    } catch (const std::exception& e) {
        // The windows are already destroyed here. Messages recorded before the exception come out
        // ahead of the error itself.
        PassOnMessages();
        Fail(Describe(e));
        return 1;
    }
    return 0;
}
