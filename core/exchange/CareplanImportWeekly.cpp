// The weekly schedule of one plan (第3表) into the cells of its plan record:
// the services on the half-hour grid, the main daily activities and the
// services not on a weekly basis.
#include "core/exchange/CareplanImportParts.h"

#include "core/plan/WeekCellRules.h"

namespace homeplan::exchange::parts {

namespace {
// Whether any of the columns a..b of a row holds a value.
bool Any(const CsvRow& l, std::size_t a, std::size_t b) {
    for (std::size_t c = a; c <= b; ++c)
        if (!l.at(c).empty()) return true;
    return false;
}
} // namespace

void PlanBuilder::Weekly(const std::vector<const CsvRow*>& rows) {
    WeekRead week;
    for (const CsvRow* row : rows) {
        if (Any(*row, 5, 8)) WeeklyService(*row, week);
        if (Any(*row, 9, 11)) WeeklyActivity(*row, week);
        if (Any(*row, 12, 12)) week.others.push_back(Value(FileKind::Weekly, *row, 12));
    }
    const Slots slot = WeeklySlots(week.services);
    WeeklyCells(week.services, slot);
    WeeklyTexts(week);
}

// A service of a row (its day, times and text), out to the half-hour grid;
// one over midnight becomes two runs.
void PlanBuilder::WeeklyService(const CsvRow& l, WeekRead& week) {
    const FileKind k = FileKind::Weekly;
    std::vector<Service>& services = week.services;
    const std::string text = Value(k, l, 5), day = Value(k, l, 6);
    const auto from = ParseTime(Value(k, l, 7)), to = ParseTime(Value(k, l, 8));
    if (day.size() != 1 || day[0] < '1' || day[0] > '7' || !from || !to || *from == 24 * 60 ||
        *from == *to) {
        Note(k, l,
             "曜日か時刻が読めないため、このサービスは取り込みません（値は曜日・開始・"
             "終了・サービス）。",
             day + "," + Value(k, l, 7) + "," + Value(k, l, 8) + "," + text);
        return;
    }
    const int d = day[0] - '1';
    const int e = *to == 0 ? 24 * 60 : *to;
    // Out to the half-hour grid.
    const int s2 = *from / 30 * 30, e2 = (e + 29) / 30 * 30;
    if (s2 != *from || e2 != e)
        Note(k, l,
             "時刻が30分の区切りにないため、" + Time(*from) + "〜" + Time(e) + " は " + Time(s2) +
                 "〜" + Time(e2) + " のマスになります。",
             text);
    const int owner = static_cast<int>(services.size());
    if (e2 > s2) {
        services.push_back({d, s2, e2, text, owner, &l});
    } else { // over midnight: on to the column's night rows
        services.push_back({d, s2, 24 * 60, text, owner, &l});
        if (e2 > 0) services.push_back({d, 0, e2, text, owner, &l});
    }
    if (text.empty()) Note(k, l, "介護サービス内容がないため、マスに文字が入りません。");
}

// A main daily activity of a row, into the row of its hour.
void PlanBuilder::WeeklyActivity(const CsvRow& l, WeekRead& week) {
    const FileKind k = FileKind::Weekly;
    const std::string text = Value(k, l, 9), at = Value(k, l, 10), end = Value(k, l, 11);
    const auto t = ParseTime(at);
    if (!t) {
        Note(k, l, "主な日常生活上の活動: 開始時間が読めないため取り込みません。", text);
        return;
    }
    const int hour = *t / 60 % 24;
    if (*t % 60 != 0)
        Note(k, l,
             "主な日常生活上の活動: " + Time(*t) + " は " + std::to_string(hour) +
                 " 時の行に入ります。",
             text);
    if (!end.empty())
        Note(k, l, "主な日常生活上の活動: 終了時間は計画に入る欄がないため取り込みません。", end);
    week.daily[static_cast<std::size_t>((hour + 20) % 24)].push_back(text);
}

// The half hours of each day and the service that has each; a run that ends
// at 2400 and goes on from 0000 in the same column is one service, and a
// service that runs into an earlier one's half hours is noted.
PlanBuilder::Slots PlanBuilder::WeeklySlots(std::vector<Service>& services) {
    for (Service& a : services)
        if (a.to == 24 * 60)
            for (Service& b : services)
                if (b.from == 0 && b.day == a.day && b.text == a.text && &b != &a &&
                    b.owner == static_cast<int>(&b - services.data())) // not joined yet
                    b.owner = a.owner;
    Slots slot;
    for (auto& d : slot)
        d.fill(-1);
    std::vector<bool> warned(services.size(), false);
    for (std::size_t i = 0; i < services.size(); ++i) {
        const Service& s = services[i];
        for (int m = s.from; m < s.to; m += 30) {
            int& o = slot[static_cast<std::size_t>(s.day)][static_cast<std::size_t>(m / 30)];
            if (o == -1 || o == s.owner) {
                o = s.owner;
            } else if (!warned[i]) {
                warned[i] = true;
                Note(FileKind::Weekly, *s.row,
                     "サービスが重なるため、" + Time(m) +
                         " からは先の行のサービスのマスのままです（値はこの行のサービス）。",
                     s.text);
            }
        }
    }
    return slot;
}

// The 168 cells from the half hours: full, upper or lower half, the name in
// the first cell of a run.
void PlanBuilder::WeeklyCells(const std::vector<Service>& services, const Slots& slot) {
    const FileKind k = FileKind::Weekly;
    std::vector<bool> cutNoted(services.size(), false);
    auto ownerText = [&](int owner) { return services[static_cast<std::size_t>(owner)].text; };
    for (int d = 0; d < 7; ++d) {
        int prev = -1;
        for (int row = 1; row <= 24; ++row) {
            const int hour = (row + 3) % 24;
            const int a = slot[static_cast<std::size_t>(d)][static_cast<std::size_t>(2 * hour)];
            const int b = slot[static_cast<std::size_t>(d)][static_cast<std::size_t>(2 * hour + 1)];
            WeekCellState c;
            c.Top = CellRestTop(row);
            const int owner = a != -1 ? a : b;
            if (owner == -1) {
                r_.setCell(d * 24 + row - 1, c);
                prev = -1;
                continue;
            }
            c.Color = look_.fillColor == kColorWhite ? kColorYellow : look_.fillColor;
            c.FontColor = look_.textColor;
            if (a != -1 && b == -1) {
                c.Height = kHalfCellHeight;
            } else if (a == -1) {
                c.Top += kLowerHalfOffset;
                c.Height = kHalfCellHeight;
            } else if (a != b) {
                Note(k, *services[static_cast<std::size_t>(b)].row,
                     "1時間のマスに2つのサービスが入るため、" + Time(hour * 60 + 30) +
                         " からはその前のサービスのマスになります（値はこの行のサービス）。",
                     ownerText(b));
            }
            if (owner != prev) {
                std::string text = ownerText(owner);
                for (char& ch : text)
                    if (ch == '\r' || ch == '\n') ch = ' ';
                const std::string_view cut = CutBytes(text, kCellNameBytes);
                if (cut.size() < text.size() && !cutNoted[static_cast<std::size_t>(owner)]) {
                    cutNoted[static_cast<std::size_t>(owner)] = true;
                    Note(k, *services[static_cast<std::size_t>(owner)].row,
                         "介護サービス内容: マスに入るのは12バイト（全角6文字）までのため、後ろを"
                         "切ります（値は切った後）。",
                         std::string(cut));
                }
                c.Text = std::string(cut);
            }
            prev = owner;
            r_.setCell(d * 24 + row - 1, c);
        }
    }
}

// The main daily activities (several in one hour joined) and the services
// not on a weekly basis.
void PlanBuilder::WeeklyTexts(const WeekRead& week) {
    const FileKind k = FileKind::Weekly;
    for (int n = 1; n <= 24; ++n) {
        const auto& texts = week.daily[static_cast<std::size_t>(n - 1)];
        std::string joined;
        for (const std::string& t : texts)
            joined += (joined.empty() ? "" : "\x81\x41") + t; // 、
        if (texts.size() > 1)
            plan_.changes.push_back({kSheetNames[Index(k)], 0,
                                     "主な日常生活上の活動: " + std::to_string((n + 3) % 24) +
                                         " 時の行に " + std::to_string(texts.size()) +
                                         " つの活動があるため「、」でつなぎます。",
                                     joined});
        if (joined.empty()) continue;
        r_.setText(Daily(n), joined);
        if (joined.find_first_of("\r\n") != std::string::npos) {
            for (char& ch : joined)
                if (ch == '\r' || ch == '\n') ch = ' ';
            plan_.changes.push_back({kSheetNames[Index(k)], 0,
                                     "主な日常生活上の活動: 1行の欄のため、改行を空白にします。",
                                     joined});
            r_.setText(Daily(n), joined);
        }
    }
    std::string other;
    for (const std::string& t : week.others)
        other += (other.empty() ? "" : "\r\n") + t;
    if (!week.others.empty()) {
        std::string kept = FoldTypedBackslashes(other);
        if (kept != other)
            plan_.changes.push_back({kSheetNames[Index(k)], 0,
                                     "週単位以外のサービス: 計画の欄では「\\」が改行になるため、"
                                     "「￥」にします。",
                                     other});
        r_.setText(OtherServices, kept);
    }
}

} // namespace homeplan::exchange::parts
