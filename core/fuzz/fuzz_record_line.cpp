// The month's record lines (a meeting, whose attendees after the twelfth
// follow the stamp as a count and their pairs) with every field from one
// onwards replaced by fuzz bytes: the parser accepts a line or throws
// CoreError, and what it accepts is written as a line that reads back as
// the same meeting.
#include "core/platform/CoreError.h"
#include "core/records/MonthRecords.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace homeplan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // A meeting of thirteen whose line holds no quoted value, so every
    // comma separates, and where each of its fields starts.
    static const std::string base = [] {
        MeetingRecord m;
        m.version = {"c", "id", "", false, "20260402", 0};
        m.madeOn = m.heldOn = "2026/04/01";
        m.count = "1";
        for (int i = 1; i <= 13; ++i)
            m.attendees.push_back({"a" + std::to_string(i), "n" + std::to_string(i)});
        m.topics = "t1\r\nt2";
        return m.Line();
    }();
    static const std::vector<std::size_t> starts = [] {
        std::vector<std::size_t> s{0};
        for (std::size_t i = 0; i < base.size(); ++i)
            if (base[i] == ',') s.push_back(i + 1);
        return s;
    }();
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A record line never holds a line end: the file's reader splits there.
    if (bytes.find_first_of("\r\n") != std::string::npos) return 0;
    const std::string line = base.substr(0, starts[data[0] % starts.size()]) + bytes;

    MeetingRecord r;
    try {
        r = MeetingRecord::Parse(line);
    } catch (const CoreError&) {
        return 0;
    }
    std::string again;
    try {
        again = r.Line();
    } catch (const CoreError&) {
        return 0; // a value the line cannot hold (too long), refused as it must be
    }
    if (!(MeetingRecord::Parse(again) == r)) std::abort();
    return 0;
}
