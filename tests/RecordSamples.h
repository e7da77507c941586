#pragma once
// Plan records for the tests, built as the core stores them (code page 932).
#include "core/plan/PlanRecord.h"

#include <string>

namespace homeplan::test {

// Code page 932 bytes of a few characters the tests need.
inline const std::string kHyo = "\x95\x5C";            // 表 (second byte 0x5C)
inline const std::string kSo = "\x83\x5C";             // ソ (second byte 0x5C)
inline const std::string kShin = "\x90\x5C";           // 申 (second byte 0x5C)
inline const std::string kYamada = "\x8E\x52\x93\x63"; // 山田
// "（保存が途中で切れた記録）", the listing's mark of a cut-off save.
inline const std::string kUnfinishedMark = "\x81\x69\x95\xDB\x91\xB6\x82\xAA\x93\x72\x92\x86\x82"
                                           "\xC5\x90\xD8\x82\xEA\x82\xBD\x8B\x4C\x98\x5E\x81\x6A";

// A record with every kind of field filled: texts with blanks, quotes,
// commas and 0x5C second bytes, folded line breaks, coloured and halved
// cells.
inline PlanRecord SampleRecord(const std::string& name, const std::string& date,
                               const std::string& level = "\x97\x76\x89\xEE\x8C\xEC\x82\x52",
                               int seed = 0) {
    using namespace PlanField;
    PlanRecord r = PlanRecord::Blank();
    r.f[ClientName] = name;
    r.f[PlanDate] = date;
    r.f[CareLevel] = level;
    r.f[Address] = kHyo + " 1-2, \"" + kSo + "\"";
    r.f[Intentions] = "line one\\" + kShin + "\\" + kHyo + kSo;
    r.f[OtherServices] = "a,b \"c\"\\d";
    for (int n = 1; n <= 28; ++n)
        r.f[Sheet2Memo(n)] = "memo " + std::to_string(n + seed) + "\\" + kHyo;
    for (int n = 1; n <= 12; ++n)
        r.f[Sheet2Edit(n)] = std::to_string(n) + "\x83\x96\x8C\x8E";
    r.f[Sheet2Mark(20)] = "";
    for (int k = 0; k < 168; k += 7) {
        WeekCellState s;
        s.Text = kSo + std::to_string(k + seed);
        s.Color = 65535;
        s.FontColor = 0;
        int row = k % 24 + 1;
        s.Top = CellRestTop(row) + (k % 3 == 2 ? 9 : 0);
        s.Height = k % 3 == 0 ? 17 : 8;
        r.setCell(k, s);
    }
    for (int n = 1; n <= 24; ++n)
        r.f[Daily(n)] = "daily " + std::to_string(n);
    return r;
}

} // namespace homeplan::test
