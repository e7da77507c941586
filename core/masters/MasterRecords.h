#pragma once
// The records of the master files as named fields, their lines, and the
// checks of the fields added for sending plans to service offices. No Qt;
// texts are code page 932 bytes as stored, messages are UTF-8.
#include "core/plan/PlanRecord.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

inline constexpr const char* kClientFileName = "Riyou.txt";
inline constexpr const char* kAuthorFileName = "Jisya.txt";
inline constexpr const char* kOfficeFileName = "Jigyosyo.txt";

// One field of a master line: the member of the record that holds it and the
// caption (UTF-8) that names it in messages, as the master windows label it.
template <class Record> struct MasterField {
    std::string Record::*member;
    const char* caption;
};

// What the three records below share. `Parse` splits a line at its commas
// (SplitMasterLine): fields the line lacks stay empty, fields after the last
// known one are dropped. `Line` joins the fields in line order and refuses a
// value holding a comma or a line break with a CoreError naming the field;
// the fields after the record's first kAlwaysWritten are written only up to
// the last one that holds a value (fields added for the month's tickets), so
// a line that never had them is written as before.
template <class Record> struct MasterRecordBase {
    static Record Parse(std::string_view line);
    std::string Line() const;
    // True when the parsed line reached this field (a record built in memory
    // holds none).
    bool Holds(std::string Record::*member) const;
    // The caption of a field.
    static const char* Caption(std::string Record::*member);

    std::size_t fieldsInLine = 0; // how many fields the parsed line had
};

// A client of "Riyou.txt": the first eleven fields as ever, then the fields
// added for sending plans to service offices. A line written before the
// additions simply lacks them (they read as empty). Texts are code page 932.
struct ClientRecord : MasterRecordBase<ClientRecord> {
    std::string insuredNo;     // 被保険者番号
    std::string name;          // 被保険者名
    std::string birthDate;     // yyyy/mm/dd
    std::string address;       // 住所
    std::string useReason;     // 利用理由: 初回, 紹介, 継続
    std::string certState;     // 認定状況: 認定済, 申請中
    std::string certDate;      // 認定日, yyyy/mm/dd
    std::string certFrom;      // 認定の有効期間, yyyy/mm/dd
    std::string certUntil;     // ～ yyyy/mm/dd
    std::string careLevel;     // 介護区分
    std::string supportReason; // 算定理由 (生活援助中心型)
    std::string insurerNo;     // 保険者番号, 6 digits
    std::string postalCode;    // 郵便番号, XXX-XXXX
    std::string kana;          // フリガナ, full-width katakana
    std::string sex;           // 男 / 女 / empty
    std::string phone;         // 電話番号
    std::string benefitRate;   // 給付率: 90, 80, 70 (empty: 90)

    static const std::array<MasterField<ClientRecord>, 17>& Fields();
    static constexpr std::size_t kAlwaysWritten = 16;
    // 給付率 in percent (90 when the master leaves it empty).
    int BenefitRatePercent() const;
    // True when the line holds the eleven fields every client line has had.
    bool HoldsFirstFields() const { return Holds(&ClientRecord::supportReason); }
    // The UTF-8 message naming the first field whose value does not fit, or
    // empty: the numbers (被保険者番号 10 digits, 保険者番号 6) and the added
    // fields; the other older fields keep accepting what they always did.
    std::string Check() const;
};

// An author of "Jisya.txt": the care-support office and the plan author, then
// the office's number and postal code.
struct AuthorRecord : MasterRecordBase<AuthorRecord> {
    std::string officeName;    // 事業所名
    std::string officeAddress; // 事業所住所
    std::string authorName;    // 作成者名
    std::string officeNo;      // 事業所番号, 10 digits
    std::string postalCode;    // 郵便番号

    static const std::array<MasterField<AuthorRecord>, 5>& Fields();
    static constexpr std::size_t kAlwaysWritten = 5;
    std::string Check() const;
};

// A service office of "Jigyosyo.txt", to which a plan is sent.
struct OfficeRecord : MasterRecordBase<OfficeRecord> {
    std::string name;       // 事業所名
    std::string officeNo;   // 事業所番号, 10 digits
    std::string kind;       // "11" or "11 訪問介護" as the drop-down shows it
    std::string postalCode; // 郵便番号
    std::string address;    // 住所
    // The yen a unit is worth here (core/tickets/BenefitMonth.h): 地域区分 of the
    // office's place ("3級地"), or a price of its own with the reason.
    std::string area;        // 地域区分: 1級地 .. 7級地, その他 (empty: その他)
    std::string ownPrice;    // 単位数単価（個別）, "10.84", empty: from the class
    std::string priceReason; // 単位数単価の理由, required with ownPrice

    static const std::array<MasterField<OfficeRecord>, 8>& Fields();
    static constexpr std::size_t kAlwaysWritten = 5;
    std::string Check() const;
};

// The records of a master file, one per line in file order (an empty line
// gives an empty record). A missing file gives none; one that exists but
// cannot be read throws CoreError.
std::vector<ClientRecord> ReadClientFile(const std::string& path);
std::vector<AuthorRecord> ReadAuthorFile(const std::string& path);
// ReadClientFile, kept in memory while the file keeps its stamp (size, times,
// identity): an opening after the first parses the master again only when
// it changed. A stamp that cannot tell a later write apart (changed within
// the two seconds before it was read, or on a file system without change
// times or file ids) is checked against the bytes instead.
std::shared_ptr<const std::vector<ClientRecord>> ClientMaster(const std::string& path);
std::vector<OfficeRecord> ReadOfficeFile(const std::string& path);

// The client or author of that exact name (code page 932 bytes, letter case
// counts); the last line wins when several carry it.
std::optional<ClientRecord> FindClient(const std::vector<ClientRecord>& clients,
                                       std::string_view name);
std::optional<AuthorRecord> FindAuthor(const std::vector<AuthorRecord>& authors,
                                       std::string_view name);

// The dates of a client as sheet (1) shows them, in era form (ToEraDate); a
// date the master leaves empty (never entered) stays empty.
struct ClientEraDates {
    std::string birth, certified, validFrom, validUntil;
};
// Throws CoreError when the line lacks one of the eleven first fields or a
// date is not a date: a line that does not hold what a client line holds
// fills nothing.
ClientEraDates EraDatesOf(const ClientRecord& client);

// What the client master says of a plan's sheet (1) fields that follow the
// client (住所, 生年月日, 認定日, 有効期間, 要介護状態区分, 認定済・申請中): each
// field, its value on the plan and the master's now (era dates, code page
// 932). A field the master leaves empty says nothing. Throws CoreError as
// EraDatesOf does.
struct ClientFieldOnPlan {
    const char* caption; // UTF-8, as sheet (1) names it
    std::string Sheet1Values::*member;
    std::string plan, master;
    // Dates differ by the day they name ("令和08年4月1日" is "令和8年04月01日"),
    // other fields by their text without blanks at either end.
    bool differs = false;
};
std::vector<ClientFieldOnPlan> ClientFieldsOnPlan(const Sheet1Values& plan,
                                                  const ClientRecord& client);
// The plan's sheet (1) with those fields as the master has them now.
Sheet1Values WithClientMaster(Sheet1Values plan, const std::vector<ClientFieldOnPlan>& fields);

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

} // namespace homeplan
