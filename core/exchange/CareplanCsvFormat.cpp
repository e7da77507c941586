// The lines of a table as the bytes of its file.
#include "core/exchange/CareplanCsv.h"

namespace homeplan::exchange {

std::string FormatLines(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& line : lines) {
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (c > 0) out += ',';
            const Cell& cell = line[c];
            if (!cell.text) {
                out += cell.value;
                continue;
            }
            out += '"';
            for (char ch : cell.value) {
                // A quote byte is never the second byte of a double-byte
                // character, so doubling runs on bytes.
                if (ch == '"') out += '"';
                out += ch;
            }
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

} // namespace homeplan::exchange
