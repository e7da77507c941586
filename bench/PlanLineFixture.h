/*
 * Fills the values strictly by position and returns them unjoined and unquoted; the result is
 * fixed for a given variant, and only the first value differs between variants.
 */
#pragma once
// A realistic plan record line for benchmarks: 927 fields, Japanese texts in
// code page 932, memos with blanks (quoted), a coloured week.
#include "core/text/CommaText.h"

#include <string>
#include <vector>

namespace homeplan::bench {

inline std::vector<std::string> RealisticPlanFields(int variant = 0) {
    // 山田 太郎 / 平成19年12月17日 / 要介護２ / 訪問介護 / 表申能ソ
    const std::string name = "\x8E\x52\x93\x63\x81\x40\x91\xBE\x98\x59";
    const std::string date = "\x95\xBD\x90\xAC\x31\x39\x94\x4E\x31\x32\x8C\x8E\x31\x37\x93\xFA";
    const std::string level = "\x97\x76\x89\xEE\x8C\xEC\x82\x51";
    const std::string service = "\x96\x4B\x96\xE2\x89\xEE\x8C\xEC";
    // Each of these four characters has 0x5C as its second byte, the same byte as the backslash
    // that the memo puts between texts.
    const std::string tricky = "\x95\x5C\x90\x5C\x94\x5C\x83\x5C";
    std::string memo;
    for (int i = 0; i < 6; ++i)
        memo += service + " " + tricky + "\\" + level + ", \"" + name + "\" ";
    std::vector<std::string> f;
    f.reserve(927);
    f.push_back(name + std::to_string(variant));
    for (int i = 1; i < 18; ++i)
        f.push_back(i % 3 == 0 ? memo : date);
    // Cuts of 40 to 160 bytes, within the memo's 246 (six runs of 41).
    for (int i = 18; i < 46; ++i)
        f.push_back(memo.substr(0, 40 + (i % 5) * 30));
    for (int i = 46; i < 58; ++i)
        f.push_back("\x82\x52\x83\x96\x8C\x8E");
    for (int i = 58; i < 62; ++i)
        f.push_back("\x81\x9B");
    // Five values a cell make 840 fields, 62 to 901; 24 of the 168 cells are filled.
    for (int k = 0; k < 168; ++k) {
        bool filled = (k % 7) == 2;
        f.push_back(filled ? service : "");
        f.push_back(filled ? "65535" : "16777215");
        f.push_back(filled ? "0" : "-2147483640");
        // Repeats every 24 cells, from 36 to 588; k = 25 gives 60.
        f.push_back(std::to_string(24 * (k % 24 + 1) + 12));
        f.push_back("17");
    }
    for (int d = 0; d < 24; ++d)
        f.push_back(d % 4 == 0 ? level : "");
    f.push_back(memo);
    return f;
}

} // namespace homeplan::bench
