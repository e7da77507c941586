#pragma once
// Plans with certification ends and period texts, for the deadline tests.
#include "core/plan/PlanRecord.h"
#include "tests/RecordSamples.h"
#include "tests/SjisText.h"

#include <initializer_list>
#include <utility>

namespace homeplan::test {

// A plan of `name` made on `date` (texts as the sheets store them), with
// the certification valid until `certUntil` and the period fields given as
// (field 1..12, text); the other period fields empty.
inline PlanRecord DuePlan(const char* name, const char* date, const char* level,
                          const char* certUntil,
                          std::initializer_list<std::pair<int, const char*>> periods = {}) {
    using namespace PlanField;
    PlanRecord r = SampleRecord(S(name), S(date), S(level));
    for (int n = 1; n <= 12; ++n)
        r.f[Sheet2Edit(n)].clear();
    r.f[CertUntil] = S(certUntil);
    for (auto [n, text] : periods)
        r.f[Sheet2Edit(n)] = S(text);
    return r;
}

// Four clients seen on 2026/02/01, one plan superseded, one bad line (3):
//   佐藤  certification 2026/01/10 (past), long-term goal 1 to 2026/12/31
//   山田  short-term goal 1 to 2026/02/14 (13 days), certification 2026/03/31 (58 days);
//         its older plan on line 4 had a short-term goal ending 2025/04/07
//   田中  certification 2026/05/31 (119 days), service 2 "随時" unknown
//   鈴木  nothing that is a date
inline std::string DueFixture() {
    const std::string lines[] = {
        BuildRecordLine(DuePlan("山田", "令和08年1月15日", "要介護２", "令和08年3月31日",
                                {{5, "1ヶ月"}, {9, "1年"}})),
        BuildRecordLine(
            DuePlan("佐藤", "令和08年1月1日", "要介護１", "令和08年1月10日", {{1, "1年"}})),
        "broken,line",
        BuildRecordLine(
            DuePlan("山田", "令和07年4月1日", "要介護１", "令和07年9月30日", {{5, "1週間"}})),
        BuildRecordLine(
            DuePlan("田中", "令和08年1月20日", "要介護４", "令和08年5月31日", {{10, "随時"}})),
        BuildRecordLine(DuePlan("鈴木", "令和08年1月20日", "要支援１", "未定")),
    };
    std::string bytes;
    for (const std::string& l : lines)
        bytes += l + "\r\n";
    return bytes;
}

} // namespace homeplan::test
