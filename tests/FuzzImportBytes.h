#pragma once
// The import of exchange files on fuzz bytes: a whole file of a set, or bytes
// put into a good set exported from generated plans. It never crashes, and a
// plan it takes is a whole plan record that exports again without a problem
// (else it aborts). The fuzz target runs it; the tests run the inputs that
// once failed.
#include "core/exchange/CareplanCsv.h"
#include "core/exchange/CareplanImport.h"
#include "core/platform/CoreError.h"
#include "tests/ExchangePlans.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace homeplan::test {

inline int ImportFuzzBytes(const std::uint8_t* data, std::size_t size) {
    using namespace homeplan::exchange;
    if (size < 3) return 0;
    static const std::array<std::string, 4> good = [] {
        std::array<std::string, 4> files;
        std::mt19937 rng(11);
        for (int n = 0; n < 3; ++n) {
            const Built b = BuildTables(test::GeneratedExchangeSource(rng, n));
            files[0] += FormatLines({b.tables.supplement});
            files[1] += FormatLines({b.tables.sheet1});
            files[2] += FormatLines(b.tables.sheet2);
            files[3] += FormatLines(b.tables.weekly);
        }
        return files;
    }();
    std::array<std::string, 4> files = good;
    const std::size_t which = data[0] % 4;
    const std::string fuzz(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::string& f = files[which];
    if (data[0] & 0x80) { // the whole file
        f = fuzz;
    } else { // put into the file at a place, replacing as many bytes
        const std::size_t at = f.empty() ? 0 : (data[1] * 997u) % f.size();
        f.replace(at, std::min(fuzz.size(), f.size() - at), fuzz);
    }
    exchange::SetBytes set;
    for (std::size_t k = 0; k < 4; ++k) {
        set.bytes[k] = files[k];
        set.names[k] = "F" + std::to_string(k);
        set.present[k] = !((data[0] & 0x40) && k == which);
    }
    exchange::ImportSet out;
    ConvertSet(out, set);
    for (const exchange::ImportedPlan& p : out.plans) {
        if (!p.importable()) continue;
        Source src;
        src.plan = p.record(); // throws (and so fails) on a record that is not whole
        if (!p.client) std::abort();
        src.client = *p.client;
        AuthorRecord a;
        a.authorName = src.plan.f[PlanField::AuthorName];
        a.officeNo = "1300000043";
        src.author = a;
        const Built again = BuildTables(src);
        if (!again.problems.empty()) {
            std::fprintf(stderr, "%s %s %s\n", again.problems[0].sheet.c_str(),
                         again.problems[0].field.c_str(), again.problems[0].message.c_str());
            std::abort();
        }
    }
    return 0;
}

} // namespace homeplan::test
