/*
 * Splits master lines into fields and validates the values typed into them. The line checks reach
 * fields through At, so a short vector is accepted, and hand single values to the small
 * predicates. They stop at the first misfit and return its message. Field values are compared as
 * code page 932 bytes, while the messages and the names in the kind table are UTF-8, so the two
 * must not be compared with each other.
 */
#include "core/MasterRecords.h"

#include "core/MasterLine.h"

namespace homeplan {

MasterRecord ParseMasterRecord(std::string_view line, int count) {
    MasterRecord r{SplitMasterLine(line)};
    // Only ever grows: an 11-field client line parsed with count 16 gains five empty fields, and
    // surplus fields are kept. MasterRecord's operator[] has no bounds check and relies on this.
    if (r.f.size() < static_cast<std::size_t>(count)) r.f.resize(static_cast<std::size_t>(count));
    return r;
}

const std::array<ServiceKind, 28> kServiceKinds = {{
    {"11", "訪問介護"},
    {"12", "訪問入浴介護"},
    {"13", "訪問看護"},
    {"14", "訪問リハビリテーション"},
    {"15", "通所介護"},
    {"16", "通所リハビリテーション"},
    {"17", "福祉用具貸与"},
    {"21", "短期入所生活介護"},
    {"22", "短期入所療養介護（介護老人保健施設）"},
    {"23", "短期入所療養介護（介護療養型医療施設等）"},
    {"2A", "短期入所療養介護（介護医療院）"},
    {"31", "居宅療養管理指導"},
    {"71", "夜間対応型訪問介護"},
    {"76", "定期巡回・随時対応型訪問介護看護"},
    {"72", "認知症対応型通所介護"},
    {"78", "地域密着型通所介護"},
    {"73", "小規模多機能型居宅介護"},
    {"68", "小規模多機能型居宅介護（短期利用）"},
    {"77", "看護小規模多機能型居宅介護"},
    {"79", "看護小規模多機能型居宅介護（短期利用）"},
    {"33", "特定施設入居者生活介護"},
    {"27", "特定施設入居者生活介護（短期利用）"},
    {"36", "地域密着型特定施設入居者生活介護"},
    {"28", "地域密着型特定施設入居者生活介護（短期利用）"},
    {"32", "認知症対応型共同生活介護（短期利用以外）"},
    {"38", "認知症対応型共同生活介護（短期利用）"},
    {"41", "特定福祉用具販売"},
    {"42", "住宅改修"},
}};

std::string ServiceKindCode(std::string_view kindField) {
    std::string_view code = kindField;
    // "11 訪問介護" is cut to "11"; a field without a blank is compared whole, so "111" matches
    // nothing.
    if (std::size_t blank = code.find(' '); blank != std::string_view::npos)
        code = code.substr(0, blank);
    for (const ServiceKind& k : kServiceKinds)
        if (code == k.code) return k.code;
    return {};
}

bool IsDigits(std::string_view s, std::size_t count) {
    if (s.size() != count) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsPostalCode(std::string_view s) {
    // The length test must come first, since it keeps s[3] and substr(4) within the text.
    return s.size() == 8 && s[3] == '-' && IsDigits(s.substr(0, 3), 3) && IsDigits(s.substr(4), 4);
}

bool IsKatakana(std::string_view s) {
    // Steps one byte for a half-width blank and two for a double-byte character; empty text
    // passes.
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        if (i + 1 >= s.size()) return false;
        // Plain char may be signed, and then bytes from 0x80 up would never equal 0x83 or 0x81.
        const auto a = static_cast<unsigned char>(s[i]);
        const auto b = static_cast<unsigned char>(s[i + 1]);
        const bool katakana = a == 0x83 && b >= 0x40 && b <= 0x96;            // ァ..ヶ
        const bool mark = a == 0x81 && (b == 0x5B || b == 0x45 || b == 0x40); // ー ・ blank
        if (!katakana && !mark) return false;
        i += 2;
    }
    return true;
}

bool IsPhoneNumber(std::string_view s) {
    if (s.empty() || s.size() > 15) return false;
    bool digit = false;
    for (char c : s) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '-')
            return false;
    }
    // At least one digit is required, so "---" is refused.
    return digit;
}

namespace {
// The shared static empty string keeps the returned reference valid after the call, as callers
// hold on to it.
const std::string& At(const std::vector<std::string>& fields, int i) {
    static const std::string empty;
    return static_cast<std::size_t>(i) < fields.size() ? fields[static_cast<std::size_t>(i)]
                                                       : empty;
}
} // namespace

std::string CheckClientLine(const std::vector<std::string>& f) {
    using namespace ClientField;
    if (!At(f, InsurerNo).empty() && !IsDigits(At(f, InsurerNo), 6))
        return "「保険者番号」は半角数字6桁で入力してください。";
    if (!At(f, PostalCode).empty() && !IsPostalCode(At(f, PostalCode)))
        return "「郵便番号」は半角で 123-4567 の形に入力してください。";
    if (!At(f, Kana).empty() && !IsKatakana(At(f, Kana)))
        return "「フリガナ」は全角カタカナで入力してください。";
    const std::string& sex = At(f, Sex);
    if (!sex.empty() && sex != "\x92\x6A" && sex != "\x8F\x97")
        return "「性別」は「男」か「女」を選ぶか、空にしてください。";
    if (!At(f, Phone).empty() && !IsPhoneNumber(At(f, Phone)))
        return "「電話番号」は半角数字と「-」で15文字までにしてください。";
    return {};
}

std::string CheckAuthorLine(const std::vector<std::string>& f) {
    using namespace AuthorField;
    if (!At(f, OfficeNo).empty() && !IsDigits(At(f, OfficeNo), 10))
        return "「事業所番号」は半角数字10桁で入力してください。";
    if (!At(f, PostalCode).empty() && !IsPostalCode(At(f, PostalCode)))
        return "「郵便番号」は半角で 123-4567 の形に入力してください。";
    return {};
}

// Name, number and kind are mandatory here: an empty number fails the 10-digit test and an empty
// kind yields no code. Only the postal code may be left blank.
std::string CheckOfficeLine(const std::vector<std::string>& f) {
    using namespace OfficeField;
    if (At(f, Name).empty()) return "「事業所名」を入力してください。";
    if (!IsDigits(At(f, OfficeNo), 10)) return "「事業所番号」は半角数字10桁で入力してください。";
    if (ServiceKindCode(At(f, Kind)).empty())
        return "「サービス種類コード」は一覧から選んでください。";
    if (!At(f, PostalCode).empty() && !IsPostalCode(At(f, PostalCode)))
        return "「郵便番号」は半角で 123-4567 の形に入力してください。";
    return {};
}

} // namespace homeplan
