#include "gui/shell/CommandOutput.h"

#include "gui/shell/ConsoleLines.h"

#include <QByteArray>
#include <QStringList>

namespace homeplan {

namespace {
std::string Utf8(const QString& text) {
    const QByteArray b = text.toUtf8();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}
} // namespace

void PrintLine(std::FILE* stream, const QString& text) {
    PrintUtf8Line(stream, Utf8(text));
}

void PrintColumns(std::FILE* stream, const QStringList& columns) {
    std::vector<std::string> utf8;
    utf8.reserve(static_cast<std::size_t>(columns.size()));
    for (const QString& c : columns)
        utf8.push_back(Utf8(c));
    PrintUtf8Columns(stream, utf8);
}

void PrintError(const QString& text) {
    PrintUtf8Error(Utf8(text));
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
