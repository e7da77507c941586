// The record parser on lines that are plan records except for one field
// (or several, from a field onwards, the rows of sheet (2) after the fourth
// among them when the last field is replaced) replaced by fuzz bytes: it
// accepts a line or throws CoreError, and what it accepts is written back
// unchanged.
#include "core/plan/PlanRecord.h"
#include "core/platform/CoreError.h"
#include "core/text/CommaText.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace homeplan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The line of an untouched plan and where each of its fields starts
    // (none of its values is quoted, so every comma separates).
    static const std::string blank = BuildRecordLine(PlanRecord::Blank());
    static const std::vector<std::size_t> starts = [] {
        std::vector<std::size_t> s{0};
        for (std::size_t i = 0; i < blank.size(); ++i)
            if (blank[i] == ',') s.push_back(i + 1);
        s.push_back(blank.size() + 1);
        return s;
    }();
    const int index = (data[0] | (data[1] << 8)) % kPlanFieldCount;
    std::string line = blank.substr(0, starts[index]);
    line.append(reinterpret_cast<const char*>(data) + 2, size - 2);
    if (index + 1 < kPlanFieldCount) line.append(blank, starts[index + 1] - 1, std::string::npos);

    PlanRecord r;
    try {
        r = ParseRecordLine(line);
    } catch (const CoreError&) {
        return 0;
    }
    CheckPlanRecord(r); // accepted records hold integers where they must
    for (int k = 0; k < 168; ++k)
        (void)CellSizeOf(r.cell(k).Top, r.cell(k).Height);
    std::string again;
    try {
        again = BuildRecordLine(r);
    } catch (const CoreError&) {
        // a field with a line break: refused, as it must be
        bool hasBreak = false;
        for (const std::string& f : r.f)
            hasBreak |= f.find_first_of("\r\n") != std::string::npos;
        for (std::size_t row = 0; row < r.laterRows.size(); ++row)
            for (std::size_t i = 0; i < kSheet2ColumnCount; ++i)
                hasBreak |=
                    r.laterRows.value(row, i).find_first_of("\r\n") != std::string_view::npos;
        for (const std::string* f : {&r.madeFrom.date, &r.madeFrom.id})
            hasBreak |= f->find_first_of("\r\n") != std::string::npos;
        if (!hasBreak) std::abort();
        return 0;
    }
    if (!(ParseRecordLine(again) == r)) std::abort();
    return 0;
}
