// The settings file and master-line parsers on any bytes: no crash, a bad
// value quoted short, and what was read writes back to the same values.
#include "core/masters/ConfFile.h"
#include "core/masters/MasterLine.h"
#include "core/masters/MasterRecords.h"
#include "core/platform/CoreError.h"
#include "core/platform/SafeFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace homeplan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    AppSettingsData s;
    try {
        ParseConf(text, s);
        // Written out and read again, the values stay (the four colours
        // written as their defaults when 0).
        AppSettingsData back;
        ParseConf(FormatConf(s), back);
        for (int i = 4; i < 10; ++i)
            if (back.at(i) != s.at(i)) std::abort();
    } catch (const CoreError& e) {
        if (e.value.size() > 40 * 2 + 2) std::abort(); // at most 40 characters and "…"
        if (std::string(e.what()).find(" 行目") == std::string::npos) std::abort();
    }

    // Master lines: split and joined again give the line back.
    std::size_t count = 0;
    ForEachLine(
        text,
        [&](std::string_view line) {
            ++count;
            if (line.find_first_of("\r\n") != std::string_view::npos &&
                line.find('\n') != std::string_view::npos)
                std::abort();
            if (JoinMasterLine(SplitMasterLine(line)) != line) std::abort();
            // A client read from the line writes a line that reads back the
            // same client, unless a value holds a break it cannot write.
            const ClientRecord c = ClientRecord::Parse(line);
            try {
                const ClientRecord back = ClientRecord::Parse(c.Line());
                for (const MasterField<ClientRecord>& f : ClientRecord::Fields())
                    if (back.*f.member != c.*f.member) std::abort();
            } catch (const CoreError&) {
                if (line.find_first_of("\r\n") == std::string_view::npos) std::abort();
            }
        },
        /*loneCr=*/(size % 2) == 1);
    if (size > 0 && count == 0) std::abort();
    return 0;
}
