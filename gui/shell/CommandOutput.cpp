#include "gui/shell/CommandOutput.h"

#include <QByteArray>
#include <QStringList>

namespace homeplan {

void PrintLine(std::FILE* stream, const QString& text) {
    QByteArray out = text.toLocal8Bit();
    out += '\n';
    std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stream);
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
