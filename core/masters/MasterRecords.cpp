/*
 * Turns lines of the client, author and office masters into records and back, checks what a user
 * entered, and carries a client's values over to a plan sheet. One table for each record type ties
 * members to captions in line order, and the shared template code parses, writes and looks up
 * fields through it. The client master is also held in memory under a mutex and read again when
 * its stamp cannot prove it unchanged. For the plan, the client's dates are first converted to era
 * dates, then compared field by field, and the resulting list is what gets written into the plan.
 */
#include "core/masters/MasterRecords.h"

#include "core/tickets/BenefitMonth.h"
#include "core/tickets/ServiceCodes.h"

#include "core/masters/MasterLine.h"
#include "core/platform/CoreError.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFile.h"
#include "core/text/EraDate.h"
#include "core/text/TextHelpers.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace homeplan {

// The codes are text because not all of them are numbers ("2A"). The entries are not sorted by
// code, so a lookup has to go through the list.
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

// Takes the part before the first blank: "11 訪問介護" gives "11". A field that is empty, starts with
// a blank or has a code not in the list gives an empty string, which OfficeRecord::Check takes as
// a refusal.
std::string ServiceKindCode(std::string_view kindField) {
    std::string_view code = kindField;
    if (std::size_t blank = code.find(' '); blank != std::string_view::npos)
        code = code.substr(0, blank);
    for (const ServiceKind& k : kServiceKinds)
        if (code == k.code) return k.code;
    return {};
}

// Only the ASCII digits count; a full-width digit is two bytes outside that range and is refused.
bool IsDigits(std::string_view s, std::size_t count) {
    if (s.size() != count) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsPostalCode(std::string_view s) {
    // The length is tested first, so that s[3] and both substr calls stay inside the string.
    return s.size() == 8 && s[3] == '-' && IsDigits(s.substr(0, 3), 3) && IsDigits(s.substr(4), 4);
}

// Walks code page 932 bytes: an ASCII blank is one byte, everything else must be a double-byte
// character. Half-width katakana are single bytes from 0xA1 up and fail as a lead byte, as does a
// lone byte at the end. The empty string passes.
bool IsKatakana(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        if (i + 1 >= s.size()) return false;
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
    // Hyphens alone are no number: "---" is refused.
    return digit;
}

// The fields in line order.
const std::array<MasterField<ClientRecord>, 17>& ClientRecord::Fields() {
    // The position in this table is the position in the file's line. Moving or inserting an entry
    // would shift the values of every line already stored; a new field can go only at the end,
    // where older lines simply lack it.
    static const std::array<MasterField<ClientRecord>, 17> fields = {{
        {&ClientRecord::insuredNo, "被保険者番号"},
        {&ClientRecord::name, "被保険者名"},
        {&ClientRecord::birthDate, "生年月日"},
        {&ClientRecord::address, "住所"},
        {&ClientRecord::useReason, "利用理由"},
        {&ClientRecord::certState, "認定状況"},
        {&ClientRecord::certDate, "認定日"},
        {&ClientRecord::certFrom, "認定の有効期間（開始）"},
        {&ClientRecord::certUntil, "認定の有効期間（終了）"},
        {&ClientRecord::careLevel, "介護区分"},
        {&ClientRecord::supportReason, "算定理由"},
        {&ClientRecord::insurerNo, "保険者番号"},
        {&ClientRecord::postalCode, "郵便番号"},
        {&ClientRecord::kana, "フリガナ"},
        {&ClientRecord::sex, "性別"},
        {&ClientRecord::phone, "電話番号"},
        {&ClientRecord::benefitRate, "給付率"},
    }};
    return fields;
}

const std::array<MasterField<AuthorRecord>, 5>& AuthorRecord::Fields() {
    static const std::array<MasterField<AuthorRecord>, 5> fields = {{
        {&AuthorRecord::officeName, "事業所名"},
        {&AuthorRecord::officeAddress, "事業所住所"},
        {&AuthorRecord::authorName, "作成者名"},
        {&AuthorRecord::officeNo, "事業所番号"},
        {&AuthorRecord::postalCode, "郵便番号"},
    }};
    return fields;
}

const std::array<MasterField<OfficeRecord>, 8>& OfficeRecord::Fields() {
    static const std::array<MasterField<OfficeRecord>, 8> fields = {{
        {&OfficeRecord::name, "事業所名"},
        {&OfficeRecord::officeNo, "事業所番号"},
        {&OfficeRecord::kind, "サービス種類コード"},
        {&OfficeRecord::postalCode, "郵便番号"},
        {&OfficeRecord::address, "住所"},
        {&OfficeRecord::area, "地域区分"},
        {&OfficeRecord::ownPrice, "単位数単価（個別）"},
        {&OfficeRecord::priceReason, "単位数単価の理由"},
    }};
    return fields;
}

// A short line leaves the remaining members as they were constructed. `fieldsInLine` keeps the
// real count of the line, which Holds needs later; values beyond the table are counted but not
// stored.
template <class Record> Record MasterRecordBase<Record>::Parse(std::string_view line) {
    Record r;
    const std::vector<std::string> values = SplitMasterLine(line);
    const auto& fields = Record::Fields();
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i)
        r.*fields[i].member = values[i];
    r.fieldsInLine = values.size();
    return r;
}

template <class Record> std::string MasterRecordBase<Record>::Line() const {
    const auto& self = static_cast<const Record&>(*this);
    std::vector<std::string> values;
    for (const MasterField<Record>& f : Record::Fields()) {
        const std::string& v = self.*f.member;
        // The line format has no quoting, so a value with a comma or a line break would come back
        // as other fields or another record. Such a value stops the writing instead, with the
        // caption in the message.
        if (v.find(',') != std::string::npos) throw CoreError(CommaInValueMessage(f.caption), v);
        if (v.find_first_of("\r\n") != std::string::npos)
            throw CoreError(BreakInValueMessage(f.caption), v);
        values.push_back(v);
    }
    // Empty fields are dropped only from the end and never below kAlwaysWritten; an empty one in
    // the middle stays, since the later fields are found by their position.
    while (values.size() > Record::kAlwaysWritten && values.back().empty())
        values.pop_back();
    return JoinMasterLine(values);
}

// Tells a field the line left empty from one it was too short to have. For a client line of 11
// fields, supportReason at index 10 is held and insurerNo at index 11 is not.
template <class Record> bool MasterRecordBase<Record>::Holds(std::string Record::*member) const {
    const auto& fields = Record::Fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].member == member) return i < fieldsInLine;
    return false;
}

template <class Record> const char* MasterRecordBase<Record>::Caption(std::string Record::*member) {
    for (const MasterField<Record>& f : Record::Fields())
        if (f.member == member) return f.caption;
    return "";
}

// The template bodies stand in this source file, so each record type used elsewhere needs its
// instantiation here; without it the program does not link.
template struct MasterRecordBase<ClientRecord>;
template struct MasterRecordBase<AuthorRecord>;
template struct MasterRecordBase<OfficeRecord>;
template struct MasterRecordBase<ServiceCodeRecord>;

int ClientRecord::BenefitRatePercent() const {
    if (benefitRate == "80") return 80;
    if (benefitRate == "70") return 70;
    // An empty rate, or one that is not exactly "80" or "70", counts as 90.
    return 90;
}

// Gives the message for the first field that fails, or an empty string when all pass. Empty fields
// pass, so a client can be stored half filled.
std::string ClientRecord::Check() const {
    if (!insuredNo.empty() && !IsDigits(insuredNo, 10))
        return "「被保険者番号」は半角数字10桁で入力してください。";
    if (!insurerNo.empty() && !IsDigits(insurerNo, 6))
        return "「保険者番号」は半角数字6桁で入力してください。";
    if (!postalCode.empty() && !IsPostalCode(postalCode))
        return "「郵便番号」は半角で 123-4567 の形に入力してください。";
    if (!kana.empty() && !IsKatakana(kana)) return "「フリガナ」は全角カタカナで入力してください。";
    // Compared as bytes because the fields are code page 932, while the literals of this source
    // are not.
    if (!sex.empty() && sex != "\x92\x6A" && sex != "\x8F\x97") // 男, 女
        return "「性別」は「男」か「女」を選ぶか、空にしてください。";
    if (!phone.empty() && !IsPhoneNumber(phone))
        return "「電話番号」は半角数字と「-」で15文字までにしてください。";
    if (!benefitRate.empty() && benefitRate != "90" && benefitRate != "80" && benefitRate != "70")
        return "「給付率」は 90、80、70 のどれかを選ぶか、空にしてください。";
    return {};
}

std::string AuthorRecord::Check() const {
    // A name alone is no author line: sheet (1) would fill no office.
    if (!authorName.empty() && officeName.empty() && officeAddress.empty())
        return "「作成者名」だけでは登録できません。「事業所名」と「事業所住所」を入力してください"
               "。";
    // From here on the optional fields are checked only when filled in; a record with every field
    // empty passes.
    if (!officeNo.empty() && !IsDigits(officeNo, 10))
        return "「事業所番号」は半角数字10桁で入力してください。";
    if (!postalCode.empty() && !IsPostalCode(postalCode))
        return "「郵便番号」は半角で 123-4567 の形に入力してください。";
    return {};
}

std::string OfficeRecord::Check() const {
    if (name.empty()) return "「事業所名」を入力してください。";
    // Unlike the author's number, this one is required: IsDigits refuses an empty string because
    // its length is not 10.
    if (!IsDigits(officeNo, 10)) return "「事業所番号」は半角数字10桁で入力してください。";
    if (ServiceKindCode(kind).empty()) return "「サービス種類コード」は一覧から選んでください。";
    if (!postalCode.empty() && !IsPostalCode(postalCode))
        return "「郵便番号」は半角で 123-4567 の形に入力してください。";
    if (!area.empty() && !UnitPriceOf(area, 0))
        return "「地域区分」は一覧から選ぶか、空にしてください。";
    // A price of the office's own has to be readable and, by the next test, to come with a reason;
    // a reason without a price is accepted.
    if (!ownPrice.empty() && !ParseUnitPrice(ownPrice))
        return "「単位数単価（個別）」は 10.84 のように入力するか、空にしてください。";
    if (!ownPrice.empty() && priceReason.empty())
        return "単位数単価を個別に入れるときは「単位数単価の理由」を入力してください。";
    return {};
}

namespace {

template <class Record> std::vector<Record> ReadRecords(const std::string& path) {
    std::vector<Record> records;
    // An empty line becomes a record too, so the index of a record is the index of its line in the
    // file.
    for (const std::string& line : ReadMasterFile(path))
        records.push_back(Record::Parse(line));
    return records;
}

template <class Record>
std::optional<Record> LastNamed(const std::vector<Record>& records, std::string Record::*member,
                                std::string_view name) {
    // Searched from the end: when several records carry the same name, the last one in the file
    // counts. The comparison is byte for byte.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if ((*it).*member == name) return *it;
    return std::nullopt;
}

} // namespace

std::vector<ClientRecord> ReadClientFile(const std::string& path) {
    return ReadRecords<ClientRecord>(path);
}
std::vector<AuthorRecord> ReadAuthorFile(const std::string& path) {
    return ReadRecords<AuthorRecord>(path);
}

namespace {
// What is remembered of one client file. `text` allows a comparison of the contents when the stamp
// is not enough, and `records` is shared and const, so callers can go on using a list after its
// entry was replaced.
struct HeldClientMaster {
    platform::FileStamp stamp;
    bool settled = false; // the stamp alone tells a later write
    std::string text;
    std::shared_ptr<const std::vector<ClientRecord>> records;
};
std::mutex g_clientMasterMutex;
// Keyed by the path as the caller spelled it, and touched only with g_clientMasterMutex held.
std::map<std::string, HeldClientMaster> g_clientMasters;
} // namespace

std::shared_ptr<const std::vector<ClientRecord>> ClientMaster(const std::string& path) {
    // Taken before the stamp and the read, so that the age of the last write is never
    // overestimated.
    const std::int64_t readAt = platform::StampClockNow();
    platform::FileStamp stamp;
    if (!platform::StampOf(path, stamp)) {
        {
            // Without a stamp nothing can be held: the old entry goes, and the plain read decides
            // what a missing or unreadable file means.
            std::lock_guard lock(g_clientMasterMutex);
            g_clientMasters.erase(path);
        }
        return std::make_shared<const std::vector<ClientRecord>>(ReadClientFile(path));
    }
    HeldClientMaster was;
    {
        std::lock_guard lock(g_clientMasterMutex);
        if (auto it = g_clientMasters.find(path); it != g_clientMasters.end()) {
            // The file is left unread only if the entry is settled as well; an equal stamp alone
            // does not do. Otherwise the entry is copied, so that the file can be read without
            // holding the mutex.
            if (it->second.settled && it->second.stamp == stamp) return it->second.records;
            was = it->second;
        }
    }
    const std::string text = ReadTextFile(path);
    std::shared_ptr<const std::vector<ClientRecord>> records;
    // With the same bytes the old list is handed out again, which saves the parsing and gives
    // callers the same object as before.
    if (was.records && was.text == text) {
        records = was.records;
    } else {
        std::vector<ClientRecord> parsed;
        ForEachLine(text,
                    [&](std::string_view line) { parsed.push_back(ClientRecord::Parse(line)); });
        records = std::make_shared<const std::vector<ClientRecord>>(std::move(parsed));
    }
    // Kept only as the file was before and after the reading; a write within
    // the clock's coarse steps of the last one could keep every time.
    platform::FileStamp after;
    std::lock_guard lock(g_clientMasterMutex);
    if (platform::StampOf(path, after) && after == stamp) {
        const std::int64_t last = std::max(stamp.modified, stamp.changed);
        // Settled means that the last write lies more than two seconds before the read began. A
        // file written one second earlier is held unsettled: the next call reads it again,
        // compares the text and may settle it then. A 0 in `changed` or `file` keeps an entry
        // unsettled.
        const bool settled = stamp.changed != 0 && stamp.file != 0 &&
                             last < readAt - 2 * platform::StampTicksPerSecond();
        g_clientMasters[path] = {stamp, settled, text, records};
    } else {
        g_clientMasters.erase(path);
    }
    return records;
}
std::vector<OfficeRecord> ReadOfficeFile(const std::string& path) {
    return ReadRecords<OfficeRecord>(path);
}

std::optional<ClientRecord> FindClient(const std::vector<ClientRecord>& clients,
                                       std::string_view name) {
    return LastNamed(clients, &ClientRecord::name, name);
}
std::optional<AuthorRecord> FindAuthor(const std::vector<AuthorRecord>& authors,
                                       std::string_view name) {
    return LastNamed(authors, &AuthorRecord::authorName, name);
}

// Throws for a line that is too short or a date that cannot be converted, naming the field in the
// message and passing the value along.
ClientEraDates EraDatesOf(const ClientRecord& c) {
    const std::string where = std::string("利用者マスター（") + kClientFileName + "）の";
    if (!c.HoldsFirstFields())
        throw CoreError(where + "この利用者の行は項目が11より少なく、読めません。", c.name);
    auto era = [&](std::string ClientRecord::*member) {
        // A date nobody entered stays empty on the sheet.
        if (c.*member == "") return std::string();
        try {
            return ToEraDate(c.*member);
        } catch (const CoreError& e) {
            throw CoreError(where + "「" + ClientRecord::Caption(member) + "」: " + e.what(),
                            c.*member);
        }
    };
    // The values are given by position, so their order must follow the members of ClientEraDates.
    // They are converted from left to right, and the first bad date is the one reported.
    return {era(&ClientRecord::birthDate), era(&ClientRecord::certDate),
            era(&ClientRecord::certFrom), era(&ClientRecord::certUntil)};
}

std::vector<ClientFieldOnPlan> ClientFieldsOnPlan(const Sheet1Values& plan, const ClientRecord& c) {
    // Kept in a local because the table below refers to these strings while the loop runs.
    const ClientEraDates dates = EraDatesOf(c);
    const struct {
        const char* caption;
        std::string Sheet1Values::*member;
        const std::string& master;
        bool date;
    } fields[] = {
        {"住所", &Sheet1Values::address, c.address, false},
        {"生年月日", &Sheet1Values::birthDate, dates.birth, true},
        {"認定日", &Sheet1Values::certDate, dates.certified, true},
        {"認定の有効期間（開始）", &Sheet1Values::certFrom, dates.validFrom, true},
        {"認定の有効期間（終了）", &Sheet1Values::certUntil, dates.validUntil, true},
        {"要介護状態区分", &Sheet1Values::careLevel, c.careLevel, false},
        {"認定済・申請中", &Sheet1Values::certState, c.certState, false},
    };
    std::vector<ClientFieldOnPlan> out;
    for (const auto& f : fields) {
        // What the master does not know is left out of the list, so an empty master field never
        // blanks a value on the plan.
        if (f.master.empty()) continue;
        const std::string& onPlan = plan.*f.member;
        bool differs = TrimBlanks(onPlan) != TrimBlanks(f.master);
        if (f.date) {
            const std::optional<CalDate> a = ParseEraDate(onPlan), b = ParseEraDate(f.master);
            // Two spellings of the same day do not count as a difference. If either side cannot be
            // read as a date, the comparison of the texts above stands.
            if (a && b) differs = *a != *b;
        }
        // Fields that agree are listed too, with `differs` false.
        out.push_back({f.caption, f.member, onPlan, f.master, differs});
    }
    return out;
}

// Works on its own copy of the plan. Every field passed in is written, whatever its `differs`
// says, so a caller who wants only some of them passes only those.
Sheet1Values WithClientMaster(Sheet1Values plan, const std::vector<ClientFieldOnPlan>& fields) {
    for (const ClientFieldOnPlan& f : fields)
        plan.*f.member = f.master;
    return plan;
}

} // namespace homeplan
