#pragma once
// Seeded plans for the exchange files, in the form the import gives back:
// every field that the files carry filled (line breaks, quotes and commas in
// the memos, half cells, runs over midnight), the other fields as a plan
// read from the files has them. For the round trip tests, the fuzz target
// and the benchmark; no test framework.
#include "core/exchange/CareplanCsv.h"
#include "core/masters/MasterRecords.h"
#include "core/plan/PlanRecord.h"
#include "core/plan/WeekCellRules.h"
#include "core/text/EraDate.h"
#include "core/text/TextHelpers.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <random>
#include <string>
#include <string_view>

namespace homeplan::test {

// Code page 932 of a UTF-8 text (glibc's CP932, Windows' code page 932).
inline std::string SjisOf(std::string_view utf8) {
#ifdef _WIN32
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    const int m = WideCharToMultiByte(932, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(m), '\0');
    WideCharToMultiByte(932, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
    return out;
#else
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string in(utf8), out(utf8.size() * 2 + 8, '\0');
    char* ip = in.data();
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    out.resize(out.size() - ol);
    return out;
#endif
}

// A source whose plan is number `n` of the seed: client, author and plan.
inline exchange::Source GeneratedExchangeSource(std::mt19937& rng, int n) {
    using namespace PlanField;
    auto pick = [&](std::initializer_list<const char*> words) {
        return SjisOf(*(words.begin() + rng() % words.size()));
    };
    auto word = [&](const char* tag) {
        std::string s = SjisOf(tag) + std::to_string(rng() % 1000);
        switch (rng() % 4) {
        case 0:
            s += ",\"" + SjisOf("表ソ") + "\"";
            break;
        case 1:
            s += SjisOf("、申請");
            break;
        default:
            break;
        }
        return s;
    };
    auto memo = [&](const char* tag) {
        std::string s = word(tag);
        for (int lines = static_cast<int>(rng() % 3); lines > 0; --lines)
            s += "\r\n" + word(tag);
        return s;
    };
    auto date = [&](int fromYear) {
        CalDate d{fromYear + static_cast<int>(rng() % 8), 1 + static_cast<int>(rng() % 12), 0};
        d.day = 1 + static_cast<int>(rng() % static_cast<unsigned>(DaysInMonth(d.year, d.month)));
        return ToEraDate(FormatShortDate(d));
    };

    PlanRecord p = PlanRecord::Blank();
    Sheet1Values s1;
    s1.clientName = SjisOf("利用者") + std::to_string(n);
    s1.birthDate = date(1930);
    s1.address = word("架空市");
    s1.authorName = SjisOf("作成者") + std::to_string(n % 7);
    s1.officeName = word("支援センター");
    s1.officeAddress = word("架空町");
    s1.planDate = date(2020);
    s1.firstPlanDate = date(2019);
    s1.certDate = date(2019);
    s1.certFrom = date(2019);
    s1.certUntil = date(2021);
    s1.careLevel = pick({"要介護１", "要介護２", "要介護３", "要介護４", "要介護５", "要支援１",
                         "要支援２", "事業対象者", ""});
    s1.intentions = memo("意向");
    s1.boardOpinion = memo("意見");
    s1.assistPolicy = memo("方針");
    s1.supportReason =
        rng() % 5 == 0 ? word("理由") : pick({"一人暮らし", "家族等が障害、疾病等", "その他", ""});
    s1.useReason = pick({"初回", "紹介", "継続", ""});
    s1.certState = pick({"認定済", "申請中", ""});
    p.setSheet1(s1);

    const int rows = static_cast<int>(rng() % 5);
    for (int row = 1; row <= rows; ++row) {
        Sheet2Row r;
        r.needs = memo("課題");
        r.longGoal = memo("長期");
        r.longPeriod = word("期間");
        r.shortGoal = memo("短期");
        r.shortPeriod = word("期間");
        r.services = memo("内容");
        r.covered = rng() % 3 ? SjisOf("○") : "";
        r.kind = memo("種別");
        r.provider = memo("事業所");
        r.frequency = memo("頻度");
        r.servicePeriod = word("期間");
        p.setSheet2Row(row, r);
    }

    // Weekly: runs of half hours in each column, one text each, never two
    // runs in one cell. The column runs from 4:00 to 4:00 (rows 1..24).
    WeeklyValues w = p.weekly();
    for (int day = 0; day < 7; ++day) {
        int half = static_cast<int>(rng() % 6); // half hours after 4:00
        int serial = 0;
        while (half < 48) {
            const int length = 1 + static_cast<int>(rng() % 7);
            const int end = std::min(48, half + length);
            std::string text = SjisOf("サ") + std::to_string(day) + "-" + std::to_string(serial++);
            if (rng() % 5 == 0) text = "\"" + text.substr(0, 6) + ",";
            for (int h = half; h < end; ++h) {
                const int row = h / 2 + 1;
                WeekCellState& c = w.cells[static_cast<std::size_t>(day * 24 + row - 1)];
                const bool upper = h % 2 == 0;
                if (c.Color == kColorWhite) { // the first half hour in this cell
                    c.Color = kColorYellow;
                    c.FontColor = 0;
                    c.Height = kHalfCellHeight;
                    c.Top = CellRestTop(row) + (upper ? 0 : kLowerHalfOffset);
                    c.Text = h == half ? text : "";
                } else { // the second: the cell is whole
                    c.Height = kFullCellHeight;
                    c.Top = CellRestTop(row);
                }
            }
            // The next run starts in a later cell.
            half = (end + 1) / 2 * 2 + static_cast<int>(rng() % 5);
        }
    }
    for (std::size_t n2 = 0; n2 < 24; ++n2)
        if (rng() % 3 == 0) w.daily[n2] = word("活動");
    if (rng() % 2) w.otherServices = memo("福祉用具");
    p.setWeekly(w);

    exchange::Source src;
    src.plan = p;
    ClientRecord c;
    c.name = s1.clientName;
    c.insurerNo = "13" + std::to_string(1000 + n % 9000);
    char insured[16];
    std::snprintf(insured, sizeof insured, "%010d", 100000 + n);
    c.insuredNo = insured;
    src.client = c;
    AuthorRecord a;
    a.authorName = s1.authorName;
    a.officeName = s1.officeName;
    a.officeNo = "1300000043";
    src.author = a;
    return src;
}

} // namespace homeplan::test
