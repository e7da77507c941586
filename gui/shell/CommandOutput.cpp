#include "gui/shell/CommandOutput.h"

#include "gui/widgets/Codec.h"
#include "gui/widgets/Console.h"

#include <QByteArray>
#include <QStringList>

namespace homeplan {

namespace {
void Write(std::FILE* stream, const QString& text) {
    PrintText(stream, text + QLatin1Char('\n'));
}
} // namespace

void PrintLine(std::FILE* stream, const QString& text) {
    Write(stream, console::Visible(text));
}

void PrintColumns(std::FILE* stream, const QStringList& columns) {
    QString line;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0) line += QLatin1Char('\t');
        console::AppendVisible(line, columns[i]);
    }
    Write(stream, line);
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
