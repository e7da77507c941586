// The record parser on lines that are plan records except for one field
// (or several, from a field onwards) replaced by fuzz bytes: it accepts a
// line or throws CoreError, and what it accepts is written back unchanged.
#include "app/CommaText.h"
#include "app/CoreError.h"
#include "plandata/PlanRecord.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace homeplan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const PlanRecord blank = PlanRecord::Blank();
    const int index = (data[0] | (data[1] << 8)) % kPlanFieldCount;
    const std::string piece(reinterpret_cast<const char*>(data) + 2, size - 2);

    // Raw text of the line before the field, the fuzz bytes, the rest.
    std::vector<std::string> before(blank.f.begin(), blank.f.begin() + index);
    std::vector<std::string> after(blank.f.begin() + index + 1, blank.f.end());
    std::string line = JoinCommaText(before);
    if (index > 0) line += ',';
    line += piece;
    if (!after.empty()) line += "," + JoinCommaText(after);

    PlanRecord r;
    try {
        r = ParseRecordLine(line);
    } catch (const CoreError&) {
        return 0;
    }
    CheckPlanRecord(r); // accepted records hold integers where they must
    for (int k = 0; k < 168; ++k) (void)CellSizeOf(r.cell(k).Top, r.cell(k).Height);
    std::string again;
    try {
        again = BuildRecordLine(r);
    } catch (const CoreError&) {
        // a field with a line break: refused, as it must be
        bool hasBreak = false;
        for (const std::string& f : r.f) hasBreak |= f.find_first_of("\r\n") != std::string::npos;
        if (!hasBreak) std::abort();
        return 0;
    }
    if (!(ParseRecordLine(again) == r)) std::abort();
    return 0;
}
