#pragma once
// The master of service codes ("ServiceCode.txt"): one line a code, kept as
// the other masters are (MasterRecords, MasterLineMerge), and the reading of
// the code lists insurers publish as CSV files. No Qt; texts are code page
// 932 bytes as stored, messages UTF-8.
#include "core/masters/MasterLineMerge.h"
#include "core/masters/MasterRecords.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

inline constexpr const char* kServiceCodeFileName = "ServiceCode.txt";

// A service code as the master keeps it. Months are "YYYYMM"; an open end is
// 999999.
struct ServiceCodeRecord : MasterRecordBase<ServiceCodeRecord> {
    std::string code;      // サービスコード: 種類 (2) + 項目 (4)
    std::string name;      // サービス内容略称
    std::string units;     // 単位数: "387", or a percentage "13.7%"
    std::string countUnit; // 算定単位: 01 per visit, 02 per day, 03 per month
    std::string limited;   // 限度額管理対象: "1" counted against the limit, "0" outside
    std::string from;      // 適用開始年月
    std::string until;     // 適用終了年月
    std::string maxCount;  // 制限日数回数 in a month, empty: none
    std::string unitPrice; // 単位数単価 the list gives ("10.00"), empty: the office's
    std::string note;      // 備考 (見本 for the sample codes)

    static const std::array<MasterField<ServiceCodeRecord>, 10>& Fields();
    static constexpr std::size_t kAlwaysWritten = 10;
    // The UTF-8 message naming the first field that does not fit, or empty.
    std::string Check() const;
    std::string kindCode() const { return code.substr(0, 2); }
    bool counted() const { return limited != "0"; }
    bool monthly() const { return countUnit == "03"; }
    // True when the code applies in the month "YYYYMM".
    bool AppliesIn(std::string_view yyyymm) const;
};

// The units of a code: a count of units, or a percentage in hundredths
// (1370 for 13.7 %) of the office's units of the same kind of service.
struct CodeUnits {
    int units = 0;
    int percentHundredths = -1; // >= 0: a percentage
    bool percent() const { return percentHundredths >= 0; }
};
std::optional<CodeUnits> ParseCodeUnits(std::string_view text);

// The codes of a master file in file order; a missing file gives none.
std::vector<ServiceCodeRecord> ReadServiceCodeFile(const std::string& path);

// The row of `code` that applies in the month "YYYYMM", or nullptr; with
// `any`, the last row of that code when none applies (to tell an unknown
// code from one out of its months).
const ServiceCodeRecord* FindCode(const std::vector<ServiceCodeRecord>& codes,
                                  std::string_view code, std::string_view yyyymm, bool any = false);

// Reads a code list in the insurers' CSV layout (19 columns, quoted values,
// code page 932; a header line or none; more columns after the 19 are
// ignored). Throws CoreError naming the file, the line and the column of
// the first value that does not fit: nothing is taken from a file of
// another layout.
std::vector<ServiceCodeRecord> ReadInsurerCodeCsv(std::string_view bytes,
                                                  const std::string& fileName);

// What taking `incoming` into the master lines `current` does. A code is
// one row per code and first month (適用開始年月); a row of the same key
// with other values is changed, one the master lacks is added, and the rest
// of the master stays.
struct CodeImportPlan {
    std::vector<ServiceCodeRecord> added;
    std::vector<std::pair<ServiceCodeRecord, ServiceCodeRecord>> changed; // before, after
    std::size_t unchanged = 0;
    std::vector<std::string> lines; // the master after the import
};
CodeImportPlan PlanCodeImport(const std::vector<std::string>& current,
                              const std::vector<ServiceCodeRecord>& incoming);

// Imports into the master file `path` under its lock, as the master windows
// write (WriteMasterIfUnchanged: a file another PC wrote since `read` — the
// master as it was when the plan was shown; read now when not given — is
// read again and the import planned on it). Returns what it did.
CodeImportPlan ImportCodes(const std::string& path, const std::vector<ServiceCodeRecord>& incoming,
                           const MasterSnapshot* read = nullptr);

} // namespace homeplan
