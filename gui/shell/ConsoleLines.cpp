#include "gui/shell/ConsoleLines.h"

#include "core/text/ConsoleText.h"
#include "gui/widgets/Cp932.h"

namespace homeplan {

namespace {
void Write(std::FILE* stream, std::string line) {
    line += '\n';
    cp932::PrintUtf8(stream, line);
}
} // namespace

void PrintUtf8Line(std::FILE* stream, std::string_view utf8) {
    std::string line;
    console::AppendVisible(line, utf8);
    Write(stream, std::move(line));
}

void PrintUtf8Columns(std::FILE* stream, const std::vector<std::string>& columns) {
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) line += '\t';
        console::AppendVisible(line, columns[i]);
    }
    Write(stream, std::move(line));
}

void PrintUtf8Error(std::string_view utf8) {
    std::string text = "homeplan: ";
    text += utf8;
    PrintUtf8Line(stderr, text);
}

std::string Utf8OfSjis(std::string_view bytes) {
    std::string out;
    cp932::AppendUtf8(out, bytes);
    return out;
}

} // namespace homeplan
