#include "gui/shell/ExportCommand.h"

#include "core/CareplanCsv.h"
#include "core/CoreError.h"
#include "gui/widgets/Codec.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <charconv>
#include <cstdio>
#include <cstring>

using namespace homeplan;
using namespace homeplan::exchange;

namespace {
void Print(std::FILE* to, const QString& text) {
    QByteArray out = text.toLocal8Bit();
    out += '\n';
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), to);
}
void PrintError(const QString& text) {
    Print(stderr, QStringLiteral("homeplan: ") + text);
}
} // namespace

int RunExportCommand(const char* dataFile, const char* line, const char* outDir, int officeCount,
                     char** officeNumbers) {
    long lineNumber = 0;
    const char* end = line + std::strlen(line);
    if (std::from_chars(line, end, lineNumber).ptr != end || lineNumber < 1) {
        PrintError(QString::fromUtf8("行番号は1以上の数で指定してください: ") +
                   QString::fromUtf8(line));
        return 2;
    }
    try {
        const PlanRecord plan = ReadRecordAtLine(dataFile, lineNumber);
        const Source src = LoadSource(plan);
        std::vector<std::size_t> receivers;
        bool unknown = false;
        for (int i = 0; i < officeCount; ++i) {
            const std::string number = officeNumbers[i];
            std::size_t found = src.offices.size();
            for (std::size_t k = 0; k < src.offices.size() && found == src.offices.size(); ++k)
                if (src.offices[k].officeNo == number) found = k;
            if (found == src.offices.size()) {
                PrintError(QString::fromUtf8("事業所マスター（Jigyosyo.txt）に事業所番号 ") +
                           QString::fromUtf8(number.c_str()) +
                           QString::fromUtf8(" がありません。"));
                unknown = true;
            } else {
                receivers.push_back(found);
            }
        }
        if (unknown) return 1;
        const std::string stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
        const Outcome out = ExportPlan(src, receivers, outDir, stamp);
        for (const Finding& f : out.problems) {
            QString text = QStringLiteral("[%1] %2: %3")
                               .arg(QString::fromUtf8(f.sheet), QString::fromUtf8(f.field),
                                    QString::fromUtf8(f.message));
            if (!f.value.empty())
                text += QString::fromUtf8("「") + FromSjis(f.value) + QString::fromUtf8("」");
            PrintError(text);
        }
        if (!out.problems.empty()) {
            PrintError(
                QString::fromUtf8("直す必要のある項目があるため、ファイルは出力していません。"));
            return 1;
        }
        for (const std::string& n : out.written)
            Print(stdout, QString::fromStdString(n));
    } catch (const std::exception& e) {
        QString text = QString::fromUtf8(e.what());
        if (auto* ce = dynamic_cast<const CoreError*>(&e); ce && !ce->value.empty())
            text += QString::fromUtf8("「") + FromSjis(ce->value) + QString::fromUtf8("」");
        PrintError(text);
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
