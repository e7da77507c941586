#pragma once
// The records of the master files as named fields, and the checks of the
// fields added for sending plans to service offices. No Qt; texts are code
// page 932 bytes as stored, messages are UTF-8.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

// "Riyou.txt": the first eleven fields as ever, then the additions. A line
// written before the additions simply lacks them (they read as empty).
namespace ClientField {
constexpr int InsuredNo = 0; // 被保険者番号
constexpr int Name = 1;
constexpr int BirthDate = 2; // yyyy/mm/dd
constexpr int Address = 3;
constexpr int UseReason = 4;
constexpr int CertState = 5;
constexpr int CertDate = 6;
constexpr int CertFrom = 7;
constexpr int CertUntil = 8;
constexpr int CareLevel = 9;
constexpr int SupportReason = 10;
constexpr int InsurerNo = 11;  // 保険者番号, 6 digits
constexpr int PostalCode = 12; // XXX-XXXX
constexpr int Kana = 13;       // full-width katakana
constexpr int Sex = 14;        // 男 / 女 / empty
constexpr int Phone = 15;
constexpr int Count = 16;
} // namespace ClientField

// "Jisya.txt": office name, office address, author name, then the office's
// number and postal code.
namespace AuthorField {
constexpr int OfficeName = 0;
constexpr int OfficeAddress = 1;
constexpr int AuthorName = 2;
constexpr int OfficeNo = 3; // 10 digits
constexpr int PostalCode = 4;
constexpr int Count = 5;
} // namespace AuthorField

// "Jigyosyo.txt": the service offices a plan is sent to.
namespace OfficeField {
constexpr int Name = 0;
constexpr int OfficeNo = 1; // 10 digits
constexpr int Kind = 2;     // "11" or "11 訪問介護" as the drop-down shows it
constexpr int PostalCode = 3;
constexpr int Address = 4;
constexpr int Count = 5;
} // namespace OfficeField

inline constexpr const char* kClientFileName = "Riyou.txt";
inline constexpr const char* kAuthorFileName = "Jisya.txt";
inline constexpr const char* kOfficeFileName = "Jigyosyo.txt";

// A master line split into at least `count` fields (missing ones empty).
struct MasterRecord {
    std::vector<std::string> f;
    const std::string& operator[](int i) const { return f[static_cast<std::size_t>(i)]; }
};
MasterRecord ParseMasterRecord(std::string_view line, int count);

// Kinds of service (サービス種類コード) a home-care plan is sent to.
struct ServiceKind {
    const char* code;     // two characters
    const char* nameUtf8; // for the drop-down
};
extern const std::array<ServiceKind, 28> kServiceKinds;
// The two-character code of an office's kind field ("11" or "11 訪問介護"),
// or the empty text when it names no kind of the table.
std::string ServiceKindCode(std::string_view kindField);

// Checks of single values (code page 932 bytes).
bool IsDigits(std::string_view s, std::size_t count);
bool IsPostalCode(std::string_view s);  // XXX-XXXX, half-width
bool IsKatakana(std::string_view s);    // full-width katakana, ー, ・ and blanks
bool IsPhoneNumber(std::string_view s); // half-width digits and "-", at most 15

// The checks of a whole line as the master windows build it. The UTF-8
// message names the field of the first value that does not fit, or is empty
// when the line is fine. Only the added fields are checked; the older fields
// keep accepting what they always did.
std::string CheckClientLine(const std::vector<std::string>& fields);
std::string CheckAuthorLine(const std::vector<std::string>& fields);
std::string CheckOfficeLine(const std::vector<std::string>& fields);

} // namespace homeplan
