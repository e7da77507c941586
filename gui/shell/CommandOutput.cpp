#include "gui/shell/CommandOutput.h"

#include "gui/widgets/Codec.h"

#include <QByteArray>
#include <QStringList>

namespace homeplan {

void PrintLine(std::FILE* stream, const QString& text) {
    PrintText(stream, text + QLatin1Char('\n'));
}

void PrintError(const QString& text) {
    PrintLine(stderr, QStringLiteral("homeplan: ") + text);
}

void PrintBadLines(const char* dataFile, const std::vector<long>& lines) {
    if (lines.empty()) return;
    QStringList numbers;
    for (long l : lines)
        numbers << QString::number(l);
    PrintError(QString::fromUtf8(dataFile) +
               QString::fromUtf8(": 次の行は計画データとして読めないため、一覧に入れていません: ") +
               numbers.join(QStringLiteral(", ")));
}

} // namespace homeplan
