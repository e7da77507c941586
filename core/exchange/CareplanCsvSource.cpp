// What the export reads besides the plan: the masters, and the offices the
// plan names.
#include "core/exchange/CareplanCsv.h"

#include "core/platform/Platform.h"
#include "core/text/TextHelpers.h"

#include <filesystem>

namespace homeplan::exchange {

// Client and author are looked up by the names the plan holds. With an empty folder the bare file
// names are used, so the masters are sought in the current directory.
Source LoadSource(const PlanRecord& plan, const std::string& folder) {
    auto path = [&](const char* name) {
        return folder.empty() ? std::string(name)
                              : platform::PathString(platform::NativePath(folder) /
                                                     platform::NativePath(name));
    };
    Source src;
    src.plan = plan;
    src.client = FindClient(ReadClientFile(path(kClientFileName)), plan.clientName());
    src.author = FindAuthor(ReadAuthorFile(path(kAuthorFileName)), plan.sheet1().authorName);
    // An empty line is no office.
    long line = 0;
    for (OfficeRecord& o : ReadOfficeFile(path(kOfficeFileName))) {
        ++line;
        if (o.fieldsInLine > 1 || !o.name.empty()) {
            src.offices.push_back(std::move(o));
            src.officeLines.push_back(line);
        }
    }
    return src;
}

std::vector<std::size_t> OfficesNamedIn(std::string_view text,
                                        const std::vector<OfficeRecord>& offices) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < offices.size(); ++i) {
        const std::string_view name = TrimBlanks(offices[i].name);
        // Two master lines with the same name are both returned; Sheet2Line fills in an office
        // code only when exactly one index comes back.
        if (!name.empty() && FindWhole(text, name) != std::string_view::npos) found.push_back(i);
    }
    return found;
}

std::vector<bool> OfficesOfPlan(const PlanRecord& plan, const std::vector<OfficeRecord>& offices) {
    std::vector<bool> named(offices.size(), false);
    for (const Sheet2Row& row : plan.sheet2Rows())
        for (std::size_t i : OfficesNamedIn(row.provider, offices))
            named[i] = true;
    return named;
}

} // namespace homeplan::exchange
