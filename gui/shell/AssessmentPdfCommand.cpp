#include "gui/shell/AssessmentPdfCommand.h"

#include "core/records/Assessment.h"
#include "gui/reports/AssessmentReport.h"
#include "gui/shell/PdfCommand.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"

using namespace homeplan;
using namespace homeplan::pdfcmd;

int RunAssessmentPdfCommand(const char* file, const char* client, const char* date,
                            const char* outPdf, bool force) {
    if (!CheckFieldValue("DATE", FieldKind::Date, date).empty()) {
        Fail(U("日付は YYYY/MM/DD で指定してください: ") + QString::fromUtf8(date));
        return 2;
    }
    if (const QString why = RefuseOutput(file, outPdf, force, U("アセスメント")); !why.isEmpty()) {
        Fail(why);
        return 1;
    }
    try {
        const std::string name = ToSjis(QString::fromUtf8(client));
        const ClientAssessments read = ReadClientAssessments(file, name);
        if (read.unfinishedLine)
            Fail(U("注意: %1 行目は保存が途中で切れた記録のため、入れていません。")
                     .arg(read.unfinishedLine));
        const AssessmentRecord* chosen = nullptr;
        for (std::size_t i : read.latest)
            if (read.versions[i].date == date) chosen = &read.versions[i];
        if (!chosen) {
            Fail(U("「%1」の %2 のアセスメントはありません。")
                     .arg(QString::fromUtf8(client), QString::fromUtf8(date)));
            return 1;
        }
        report::WritePdf(report::PagePointers(report::MakeAssessmentReport(*chosen)),
                         PathFromBytes(outPdf));
        PassOnMessages();
        return 0;
    } catch (const std::exception& e) {
        PassOnMessages();
        Fail(msg::ErrorText(e));
        return 1;
    }
}
