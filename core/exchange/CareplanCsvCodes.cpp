// The plan's values as the exchange's codes: era dates, the words of sheet
// (1) and the characters code page 932 holds.
#include "core/exchange/CareplanCsv.h"

#include "core/plan/PlanWords.h"
#include "core/text/EraDate.h"
#include "core/text/Sjis.h"
#include "core/text/TextHelpers.h"

#include <cstdio>

namespace homeplan::exchange {

namespace {

// The words of the plan (core/plan/PlanWords.h).
const std::string& kFirst = words::First();
const std::string& kIntroduced = words::Introduced();
const std::string& kContinued = words::Continued();
// The position in CertStates() decides the code: entry 0 is exchanged as "2" and entry 1 as "1".
// Reordering that list would swap the codes without any error.
const std::string& kCertified = words::CertStates()[0];
const std::string& kApplying = words::CertStates()[1];
const std::string& kCareLevel = words::CareLevelWord();
const std::string& kSupportLevel = words::SupportLevelWord();
const std::string& kProgramTarget = words::ProgramTarget();
// Entries 0, 1 and 2 of SupportReasons() stand for the codes 1, 2 and 3, so their order matters
// here too.
const std::string& kLivingAlone = words::SupportReasons()[0];
const std::string& kFamilyOld = words::FamilyReasonOld();
const std::string& kFamilyNew = words::SupportReasons()[1];
const std::string& kOther = words::SupportReasons()[2];

} // namespace

std::optional<std::string> EraToCompact(std::string_view eraDate) {
    const std::optional<CalDate> d = ParseEraDate(eraDate);
    // A text that does not parse and a date that IsWritableDate refuses give the same empty
    // result; the caller cannot tell them apart.
    if (!d || !IsWritableDate(*d)) return std::nullopt;
    char buf[16];
    // Zero padding keeps the fixed eight digits: 2026/12/1 becomes "20261201".
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", d->year, d->month, d->day);
    return std::string(buf);
}

std::optional<std::string> PlanKindCode(std::string_view useReason) {
    const std::string_view w = TrimBlanks(useReason);
    if (w == kFirst) return "11";
    if (w == kIntroduced) return "12";
    if (w == kContinued) return "21";
    return std::nullopt;
}

std::optional<std::string> CertStateCode(std::string_view certState) {
    const std::string_view w = TrimBlanks(certState);
    if (w == kCertified) return "2";
    if (w == kApplying) return "1";
    return std::nullopt;
}

std::optional<std::string> CareLevelCode(std::string_view careLevel) {
    // Digits are made half-width first, so the level is one byte at the end whichever width was
    // typed. The size checks below, word length plus one, rely on that.
    const std::string w = HalfWidthDigits(TrimBlanks(careLevel));
    if (w == kProgramTarget) return "06";
    const std::string care = kCareLevel, support = kSupportLevel;
    if (w.size() == care.size() + 1 && w.compare(0, care.size(), care) == 0) {
        const char n = w.back();
        // The level becomes the second digit of the code, so level 3 gives "23". Level 0 or 6
        // falls through to no code.
        if (n >= '1' && n <= '5') return std::string("2") + n;
    }
    if (w.size() == support.size() + 1 && w.compare(0, support.size(), support) == 0) {
        const char n = w.back();
        if (n == '1') return "12";
        if (n == '2') return "13";
    }
    return std::nullopt;
}

std::pair<std::string, std::string> SupportReasonCode(std::string_view reason) {
    const std::string_view w = TrimBlanks(reason);
    // No reason gives two empty strings, which is different from code "3" with an empty text.
    if (w.empty()) return {};
    if (w == kLivingAlone) return {"1", ""};
    // Both wordings of the family reason share one code, so plans holding the older one still
    // convert.
    if (w == kFamilyOld || w == kFamilyNew) return {"2", ""};
    if (w == kOther) return {"3", ""};
    // An unknown wording is not an error: it travels as code "3" with the trimmed text beside it.
    return {"3", std::string(w)};
}

std::optional<std::vector<std::string>> PlanKindWords(std::string_view code) {
    const std::string_view c = TrimBlanks(code);
    if (c == "11") return std::vector<std::string>{kFirst};
    if (c == "12") return std::vector<std::string>{kIntroduced};
    if (c == "21") return std::vector<std::string>{kContinued};
    if (c == "51") return std::vector<std::string>{kFirst, kIntroduced};
    if (c == "52") return std::vector<std::string>{kFirst, kContinued};
    if (c == "53") return std::vector<std::string>{kIntroduced, kContinued};
    if (c == "54") return std::vector<std::string>{kFirst, kIntroduced, kContinued};
    return std::nullopt;
}

std::optional<std::string> CertStateWord(std::string_view code) {
    const std::string_view c = TrimBlanks(code);
    if (c == "2") return std::string(kCertified);
    if (c == "1") return std::string(kApplying);
    return std::nullopt;
}

// Reverses CareLevelCode through the word lists: the second digit less '1' is the index, so "23"
// takes entry 2 of CareLevels(). The lists must therefore stay in ascending order of level.
std::optional<std::string> CareLevelWord(std::string_view code) {
    const std::string_view c = TrimBlanks(code);
    if (c == "06") return std::string(kProgramTarget);
    // Full-width digits, as the editors offer the levels.
    if (c.size() == 2 && c[0] == '2' && c[1] >= '1' && c[1] <= '5')
        return words::CareLevels()[static_cast<std::size_t>(c[1] - '1')];
    if (c == "12" || c == "13") return words::SupportLevels()[c == "12" ? 0 : 1];
    return std::nullopt;
}

std::optional<std::string> SupportReasonWord(std::string_view code, std::string_view other) {
    const std::string_view c = TrimBlanks(code);
    // Nothing in both columns is a valid "no reason" and gives an empty word, not nullopt. A text
    // without a code matches no case and gives nullopt.
    if (c.empty() && TrimBlanks(other).empty()) return std::string();
    if (c == "1") return std::string(kLivingAlone);
    // Code "2" gives the newer wording, so a plan with the older one does not get its own words
    // back.
    if (c == "2") return std::string(kFamilyNew);
    // Blanks count only for deciding whether a reason is there; the reason itself is returned
    // untrimmed.
    if (c == "3") return TrimBlanks(other).empty() ? std::string(kOther) : std::string(other);
    return std::nullopt;
}

std::string FirstForeignCharacter(std::string_view text) {
    auto hex = [](std::string_view bytes) {
        std::string s;
        char buf[4];
        for (char b : bytes) {
            // The cast keeps a byte such as 0xF0 from being widened as a negative number, so two
            // digits and the terminator fit buf.
            std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(b));
            if (!s.empty()) s += ' ';
            s += buf;
        }
        return s;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto a = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(a)) {
            // A lead byte at the very end has no partner, so it is reported alone.
            if (i + 1 >= text.size()) return hex(text.substr(i, 1));
            const auto b = static_cast<unsigned char>(text[i + 1]);
            const bool trailOk = (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
            // Rows 85, 86, EB, EC, EF are unassigned; F0..F9 are user-defined.
            const bool rowOk = a != 0x85 && a != 0x86 && a != 0xEB && a != 0xEC && a != 0xEF &&
                               !(a >= 0xF0 && a <= 0xF9);
            // Both bytes are reported even if only one is at fault, so 0xF0 0x40 gives "F0 40".
            if (!trailOk || !rowOk) return hex(text.substr(i, 2));
            i += 2;
        } else {
            // These values are neither a lead byte nor a single-byte character of the code page;
            // other single bytes pass, control characters included.
            if (a == 0x80 || a == 0xA0 || a >= 0xFD) return hex(text.substr(i, 1));
            ++i;
        }
    }
    return {};
}

} // namespace homeplan::exchange
