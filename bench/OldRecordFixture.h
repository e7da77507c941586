#pragma once
// Old-layout (V.0.0) plan records for dataconv's benchmarks: Japanese texts
// in code page 932, memos with blanks and quotes, a quarter of the week in use.
#include "convert/CommaText.h"
#include "convert/Convert.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace dataconv::bench {

// Texts in code page 932 as a care manager writes them.
inline const std::vector<std::string> kNames = {
    "\x8d\xb2\x93\xa1\x81\x40\x89\xd4\x8e\x71", // 佐藤　花子
    "\x97\xe9\x96\xd8\x81\x40\x88\xea\x98\x59", // 鈴木　一郎
    "\x8d\x82\x8b\xb4 \x98\x61\x8e\x71"};       // 高橋 和子
inline const std::string kAddress =
    "\x93\x8c\x8b\x9e\x93\x73\x90\x56\x8f\x68\x8b\xe6\x90\xbc\x90\x56\x8f\x68"
    "\x82\x51\x92\x9a\x96\xda\x82\x57\x94\xd4\x82\x50\x8d\x86";
inline const std::string kDate =
    "\x97\xdf\x98\x61\x35\x94\x4e\x34\x8c\x8e\x31\x93\xfa"; // 令和5年4月1日
inline const std::string kBirth =
    "\x8f\xba\x98\x61\x31\x30\x94\x4e\x33\x8c\x8e\x35\x93\xfa";       // 昭和10年3月5日
inline const std::string kLevel = "\x97\x76\x89\xee\x8c\xec\x82\x52"; // 要介護３
inline const std::string kOffice =
    "\x83\x50\x83\x41\x83\x76\x83\x89\x83\x93\x83\x5a\x83\x93\x83\x5e\x81\x5b"
    "\x82\xd0\x82\xdc\x82\xed\x82\xe8";
inline const std::string kWish =
    "\x8f\x5a\x82\xdd\x8a\xb5\x82\xea\x82\xbd\x8e\xa9\x91\xee\x82\xc5\x81\x40\x82"
    "\xc5\x82\xab\x82\xe9\x8c\xc0\x82\xe8\x8e\xa9\x97\xa7\x82\xb5\x82\xbd\x90\xb6"
    "\x8a\x88\x82\xf0\x91\xb1\x82\xaf\x82\xbd\x82\xa2";
inline const std::string kGoal =
    "\x93\x5d\x93\x7c\x82\xb9\x82\xb8\x82\xc9\x89\xae\x93\xe0\x82\xf0\x95\xe0\x82"
    "\xaf\x82\xe9";
inline const std::vector<std::string> kServices = {
    "\x92\xca\x8f\x8a\x89\xee\x8c\xec",                     // 通所介護
    "\x96\x4b\x96\xe2\x8a\xc5\x8c\xec",                     // 訪問看護
    "\x96\x4b\x96\xe2\x89\xee\x8c\xec\x20\x90\x67\x91\xcc", // 訪問介護 身体 (quoted)
    "\x92\x5a\x8a\xfa\x93\xfc\x8f\x8a",                     // 短期入所
    "\x95\x9f\x8e\x83\x97\x70\x8b\xef\x91\xdd\x97\x5e\x81\x69\x8e\xd4\x82\xa2\x82\xb7\x81\x6a"};
inline const std::vector<std::string> kDaily = {
    "\x8b\x4e\x8f\xb0", "\x92\xa9\x90\x48", "\x95\x9e\x96\xf2", "\x92\x8b\x90\x48",
    "\x93\xfc\x97\x81", "\x97\x5b\x90\x48", "\x8f\x41\x90\x51"};

// One V.0.0 record: sheet (1), sheet (2) with its memos, a weekly grid with
// about a quarter of the cells in use, the daily activities and the memo.
inline std::string RealisticRecord(std::mt19937& rng) {
    auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    std::vector<std::string> f(dataconv::kOldFieldCount);
    f[0] = pick(kNames);
    f[1] = kBirth;
    f[2] = kAddress;
    f[3] = pick(kNames);
    f[4] = kOffice;
    f[5] = kAddress;
    f[6] = f[7] = f[8] = f[9] = f[10] = kDate;
    f[11] = kLevel;
    f[12] = kWish + "\\" + kWish + " (" + std::to_string(rng() % 100) + ")"; // blank: quoted
    f[13] = kGoal + "\\" + kGoal;
    f[14] = kWish + "\\" + kGoal + "\\\"" + kGoal + "\""; // quotes inside
    f[15] = kGoal;
    for (int i = 16; i < 44; ++i)
        f[i] = (i % 3 == 0) ? kGoal + "\\" + kWish : kGoal;
    for (int i = 44; i < 56; ++i)
        f[i] = "3\x83\x96\x8c\x8e"; // 3ヶ月
    for (int i = 56; i < 60; ++i)
        f[i] = (rng() % 2) ? "\x81\x9b" : "";
    for (int k = 0; k < 168; ++k) {
        const bool used = rng() % 4 == 0;
        f[60 + 2 * k] = used ? pick(kServices) : "";
        f[61 + 2 * k] = used ? "1" : "0";
    }
    for (int i = 396; i < 420; ++i)
        f[i] = (i % 3 == 0) ? pick(kDaily) : "";
    f[420] = kServices[4] + "\\" + kGoal;
    return dataconv::JoinCommaText(f);
}

// Writes `records` such records (CR LF after each) to `path`, the same
// records for the same count.
inline void WriteOldFile(const std::filesystem::path& path, int records) {
    std::mt19937 rng(20240401);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (int i = 0; i < records; ++i) {
        const std::string line = RealisticRecord(rng) + "\r\n";
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
}

} // namespace dataconv::bench
