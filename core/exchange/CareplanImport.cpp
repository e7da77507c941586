// A set's rows grouped by plan and made into plan records (the builder in
// CareplanImportParts.h); a row that could not be read keeps the whole set
// out.
#include "core/exchange/CareplanImport.h"

#include "core/exchange/CareplanImportParts.h"

#include <algorithm>
#include <array>
#include <map>

namespace homeplan::exchange {

using namespace parts;

namespace {

// The key of a row, or an issue naming the bad column.
std::optional<PlanKey> KeyOf(const CsvRow& row, FileKind kind, const std::string& file,
                             std::vector<Issue>& issues) {
    const std::size_t dateColumn = kind == FileKind::Sheet1   ? 13
                                   : kind == FileKind::Sheet2 ? 4
                                   : kind == FileKind::Weekly ? 4
                                                              : 3;
    PlanKey key{std::string(row.at(1)), std::string(row.at(2)), std::string(row.at(dateColumn))};
    auto bad = [&](std::size_t column, const char* what, std::string_view value) {
        issues.push_back({file, row.line, ColumnOf(kind, column), what, std::string(value)});
        return std::nullopt;
    };
    if (!IsDigits(row.at(0), 6)) return bad(0, "6桁の数字ではありません。", row.at(0));
    if (!IsDigits(key.insurer, 6)) return bad(1, "6桁の数字ではありません。", key.insurer);
    if (!IsDigits(key.insured, 10)) return bad(2, "10桁の数字ではありません。", key.insured);
    if (!EraOf(key.planDate)) return bad(dateColumn, DateProblem().c_str(), key.planDate);
    return key;
}

} // namespace

namespace {

// The files of a set read; what a set lacks is an issue of the set.
std::array<CsvFile, 5> ReadFiles(ImportSet& set, const SetBytes& files) {
    std::array<CsvFile, 5> read;
    for (std::size_t k = 0; k < 5; ++k) {
        if (!files.present[k]) continue;
        read[k] = ReadCsv(files.bytes[k], files.names[k], kColumns[k]);
        for (Issue& i : read[k].issues)
            set.issues.push_back(std::move(i));
    }
    const auto present = [&](FileKind k) { return files.present[Index(k)]; };
    if (!present(FileKind::Sheet1) &&
        (!present(FileKind::Deletion) || present(FileKind::Sheet2) || present(FileKind::Weekly)))
        set.issues.push_back({files.names[Index(FileKind::Sheet1)],
                              0,
                              {},
                              "第1表のファイル（UP1KYO_…）がないため、計画は取り込めません。",
                              {}});
    for (FileKind k : {FileKind::Supplement, FileKind::Sheet2, FileKind::Weekly})
        if (present(FileKind::Sheet1) && !present(k))
            set.issues.push_back(
                {set.name.setKey(),
                 0,
                 {},
                 std::string(kSheetNames[Index(k)]) + "のファイル（" + kPrefixes[Index(k)] +
                     "…）がありません。標準の送付は4つのファイルがそろっています。",
                 {}});
    return read;
}

// One plan per row of sheet 1 (a second row of the same plan is an issue);
// `index` finds a plan's rows by its key.
std::vector<PlanRows> PlansOfSheet1(ImportSet& set, const CsvFile& sheet1, const std::string& file,
                                    std::map<PlanKey, std::size_t>& index) {
    std::vector<PlanRows> rows;
    for (const CsvRow& row : sheet1.rows) {
        auto key = KeyOf(row, FileKind::Sheet1, file, set.issues);
        if (!key) continue;
        if (index.count(*key)) {
            set.issues.push_back({file,
                                  row.line,
                                  {},
                                  "同じ計画（保険者番号・被保険者番号・作成（変更）日）の第1表が"
                                  "前の行にもあるため、この行は取り込みません。",
                                  {}});
            continue;
        }
        index.emplace(*key, rows.size());
        PlanRows pr;
        pr.sheet1 = &row;
        rows.push_back(pr);
        ImportedPlan p;
        p.key = *key;
        p.file = file;
        p.line = row.line;
        set.plans.push_back(std::move(p));
    }
    return rows;
}

// The rows of the other files given to their plans; a row of no plan of
// sheet 1, or one a plan has already, is an issue.
void GiveRowsToPlans(ImportSet& set, FileKind k, const CsvFile& read, const std::string& file,
                     const std::map<PlanKey, std::size_t>& index, std::vector<PlanRows>& rows) {
    for (const CsvRow& row : read.rows) {
        auto key = KeyOf(row, k, file, set.issues);
        if (!key) continue;
        auto it = index.find(*key);
        if (it == index.end()) {
            set.issues.push_back({file,
                                  row.line,
                                  {},
                                  "この行の計画（保険者番号・被保険者番号・作成（変更）日）が"
                                  "第1表にないため、取り込みません。",
                                  {}});
            continue;
        }
        PlanRows& pr = rows[it->second];
        if (k == FileKind::Sheet2) {
            pr.sheet2.push_back(&row);
        } else if (k == FileKind::Weekly) {
            pr.weekly.push_back(&row);
        } else if (pr.supplement) {
            set.issues.push_back({file,
                                  row.line,
                                  {},
                                  "同じ計画の利用者補足情報が前の行にもあるため、この行は"
                                  "取り込みません。",
                                  {}});
        } else if (row.at(62) != "000000") {
            set.issues.push_back({file, row.line, ColumnName(4, 62),
                                  "第1表・第2表とともに送る補足情報（000000）ではないため"
                                  "取り込みません。",
                                  std::string(row.at(62))});
        } else {
            pr.supplement = &row;
        }
    }
}

} // namespace

void ConvertSet(ImportSet& set, const SetBytes& files, const ImportLook& look) {
    const std::array<CsvFile, 5> read = ReadFiles(set, files);
    const auto name = [&](FileKind k) -> const std::string& { return files.names[Index(k)]; };

    // Deletions are shown, never applied.
    for (const CsvRow& row : read[Index(FileKind::Deletion)].rows)
        if (auto key = KeyOf(row, FileKind::Deletion, name(FileKind::Deletion), set.issues))
            set.deletions.push_back({*key, name(FileKind::Deletion), row.line});

    std::map<PlanKey, std::size_t> index;
    std::vector<PlanRows> rows =
        PlansOfSheet1(set, read[Index(FileKind::Sheet1)], name(FileKind::Sheet1), index);
    for (FileKind k : {FileKind::Supplement, FileKind::Sheet2, FileKind::Weekly})
        GiveRowsToPlans(set, k, read[Index(k)], name(k), index, rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        PlanBuilder b(set.plans[i], files, look);
        b.Build(rows[i]);
    }
    // A plan goes in whole or not at all: a row of the set that was left out
    // may be a part of any of its plans.
    const auto damaged = std::find_if(set.issues.begin(), set.issues.end(),
                                      [](const Issue& i) { return i.line > 0; });
    if (damaged != set.issues.end())
        for (ImportedPlan& p : set.plans)
            p.errors.push_back({damaged->file,
                                damaged->line,
                                damaged->column,
                                "この組のファイルに読めない行があるため、計画のどの部分も"
                                "取り込みません（" +
                                    damaged->message + "）。",
                                {}});
}

} // namespace homeplan::exchange
