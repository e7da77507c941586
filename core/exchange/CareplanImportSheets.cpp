// The sheets 1 and 2 and the supplementary data of one plan into its plan
// record.
#include "core/exchange/CareplanImportParts.h"

#include "core/plan/Sheet2Structure.h"
#include "core/plan/WeekCellRules.h"
#include "core/platform/SafeFile.h"

namespace homeplan::exchange::parts {

// Why a date of the files is not taken: the same days as the export writes.
std::string DateProblem() {
    return "日付（YYYYMMDD）として読めないか、1868年9月8日から2099年12月31日までの日付では"
           "ありません。";
}

// The era text of a YYYYMMDD date, or nothing.
std::optional<std::string> EraOf(std::string_view compact) {
    // Two things can fail: the text may be no date, or ToEraDate may throw for a day it has no era
    // for. Callers see nullopt for both.
    const auto shortDate = CompactToShortDate(compact);
    if (!shortDate) return std::nullopt;
    try {
        return ToEraDate(*shortDate);
    } catch (const CoreError&) {
        return std::nullopt; // before the first era
    }
}

// Columns count from 0. Sheet1 has to run before Supplement, which copies the use reason and the
// support reason from the record filled here.
void PlanBuilder::Sheet1(const CsvRow& row) {
    const FileKind k = FileKind::Sheet1;
    for (std::size_t c : {7, 8, 14}) // author, office, first plan date
        Required(k, row, c);
    r_.setText(PlanDate, *EraOf(plan_.key.planDate)); // the key was checked
    // The export writes the plan date into this column too, so a note appears just for files where
    // the two dates differ.
    const std::string made = Value(k, row, 3);
    if (!made.empty() && made != plan_.key.planDate)
        Note(k, row, "作成年月日は計画に記録する欄がありません（計画の作成（変更）日を使います）。",
             made);
    // The address comes in two columns and is joined without anything between them; the same goes
    // for the office's address below.
    Put(k, row, "利用者住所", Address, Value(k, row, 5) + Value(k, row, 6));
    Put(k, row, "居宅サービス計画作成者氏名", AuthorName, Value(k, row, 7));
    Put(k, row, "介護支援事業者名", OfficeName, Value(k, row, 8));
    Put(k, row, "介護支援事業者住所", OfficeAddress, Value(k, row, 10) + Value(k, row, 11));
    const std::string first = Value(k, row, 14);
    if (!first.empty()) {
        if (auto era = EraOf(first))
            r_.setText(FirstPlanDate, *era);
        else
            Error(k, row, 14, DateProblem(), first);
    }
    const std::string kind = Value(k, row, 15);
    if (!kind.empty()) {
        // One code can stand for several words, but the record has room for one. The first is
        // kept, and the note gives the code that a later export would send for it.
        if (auto words = PlanKindWords(kind)) {
            r_.setText(UseReason, words->front());
            if (words->size() > 1)
                Note(k, row,
                     "計画書区分 " + kind +
                         " は組み合わせです。計画には最初の区分だけが入ります（再び送るときは " +
                         *PlanKindCode(words->front()) + " になります）。",
                     kind);
        } else {
            Note(k, row, "計画書区分: 知らないコードのため空にします。", kind);
        }
    }
    PutWord(k, row, 16, CertState, CertStateWord);
    PutDate(k, row, 17, CertDate);
    PutDate(k, row, 18, CertFrom);
    PutDate(k, row, 19, CertUntil);
    PutWord(k, row, 20, CareLevel, CareLevelWord);
    Put(k, row, "課題分析の結果", Intentions, Value(k, row, 21));
    Put(k, row, "介護認定審査会の意見及びサービスの種類の指定", BoardOpinion, Value(k, row, 22));
    Put(k, row, "総合的な援助の方針", AssistPolicy, Value(k, row, 23));
    const std::string reason = Value(k, row, 24), other = Value(k, row, 25);
    // Column 25 is the free text that belongs to code 3. With code 1 and a text there, the word
    // for 1 is stored and the text is listed in a note.
    if (auto w = SupportReasonWord(reason, other)) {
        Put(k, row, "生活援助中心型の算定理由", SupportReason, *w);
        if (reason != "3" && !other.empty())
            Note(k, row, "その他理由: 算定理由が「その他」でないため取り込みません。", other);
    } else {
        Note(k, row, "生活援助中心型の算定理由: 知らないコードのため空にします。", reason);
    }
}

// Fills the client's fields in the plan record and builds the ClientRecord for the master from the
// same row. It relies on Sheet1 having run.
void PlanBuilder::Supplement(const CsvRow& row) {
    const FileKind k = FileKind::Supplement;
    const std::string name = Value(k, row, 5);
    if (TrimBlanks(name).empty()) Error(k, row, 5, "利用者氏名がありません。");
    Put(k, row, "利用者氏名", ClientName, name);
    PutDate(k, row, 7, BirthDate);

    // The client as the master holds it.
    ClientRecord c;
    c.insuredNo = plan_.key.insured;
    c.insurerNo = plan_.key.insurer;
    c.name = r_.f[ClientName];
    // An empty column gives an empty date without an error. A filled one that cannot be read gives
    // an error and an empty date.
    auto date = [&](std::size_t column) {
        const std::string v = Value(k, row, column);
        const auto d = CompactToShortDate(v);
        if (!d && !v.empty()) Error(k, row, column, DateProblem(), v);
        return d ? *d : std::string();
    };
    c.birthDate = date(7);
    c.address = Value(k, row, 9) + Value(k, row, 10);
    // A client is one comma-separated line in the master, so a comma or line break inside a value
    // would shift or split its fields. Going byte by byte is sound in code page 932, where no
    // second byte of a character is below 0x40.
    for (char& ch : c.address)
        if (ch == '\r' || ch == '\n' || ch == ',') ch = ' ';
    c.useReason = r_.f[UseReason];
    c.certState = CertStateWord(Value(k, row, 15)).value_or("");
    c.certDate = date(12);
    c.certFrom = date(13);
    c.certUntil = date(14);
    c.careLevel = CareLevelWord(Value(k, row, 17)).value_or("");
    c.supportReason = r_.f[SupportReason];
    for (char& ch : c.supportReason)
        if (ch == ',') ch = ' ';
    // A malformed value among these four gives a note and leaves its field empty, where a bad date
    // gives an error. An empty value passes without a note.
    const std::string postal = Value(k, row, 8), phone = Value(k, row, 11);
    const std::string sex = Value(k, row, 6), kana = Value(k, row, 4);
    if (!postal.empty() && !IsPostalCode(postal))
        Note(k, row, "利用者郵便番号: 形が違うため利用者マスターに入れません。", postal);
    else
        c.postalCode = postal;
    if (!phone.empty() && !IsPhoneNumber(phone))
        Note(k, row, "利用者電話番号: 形が違うため利用者マスターに入れません。", phone);
    else
        c.phone = phone;
    if (!sex.empty() && !SexWord(sex))
        Note(k, row, "利用者性別: 知らないコードのため空にします。", sex);
    c.sex = SexWord(sex).value_or("");
    if (!kana.empty() && !IsKatakana(kana))
        Note(k, row, "利用者氏名フリガナ: 全角カタカナでないため利用者マスターに入れません。",
             kana);
    else
        c.kana = kana;
    for (std::string* v : {&c.name, &c.kana})
        for (char& ch : *v)
            if (ch == ',' || ch == '\r' || ch == '\n') ch = ' ';
    plan_.client = std::move(c);
}

namespace {

// Why the layout of sheet (2) differs from the numbers of a row.
const char* LayoutMessage(Sheet2Layout what) {
    switch (what) {
    case Sheet2Layout::Reordered:
        return "行の順が課題ＮＯ・援助目標ＮＯ・援助内容ＮＯの順ではないため、番号の順に並べます。";
    case Sheet2Layout::SameNumbers:
        return "課題・援助目標・援助内容の番号が前の行と同じです（同じ目標の次の援助内容として"
               "取り込みます）。";
    case Sheet2Layout::NumberGap:
        return "番号が 1 から続いていません（番号を詰めて取り込みます。送り直すと番号が変わり"
               "ます）。";
    case Sheet2Layout::NoNeedText:
        return "新しい課題ＮＯの行に課題がないため、上の課題の続きとして取り込みます。";
    case Sheet2Layout::NoGoalText:
        return "新しい援助目標ＮＯの行に上と違う目標がないため、上の目標の援助内容として取り込み"
               "ます。";
    case Sheet2Layout::OtherNeed:
        return "課題ＮＯが上の行と同じですが課題が違うため、別の課題として取り込みます。";
    case Sheet2Layout::OtherGoal:
        return "援助目標ＮＯが上の行と同じですが目標が違うため、別の目標として取り込みます。";
    }
    return "";
}

} // namespace

// Every row of the file, placed by its numbers (LaySheet2Rows): a value
// written on a group's first row only, or again on each of its rows, is the
// cell that continues the row above. A row without its three numbers
// cannot be placed and keeps the plan out.
void PlanBuilder::Sheet2(const std::vector<const CsvRow*>& rows) {
    const FileKind k = FileKind::Sheet2;
    std::vector<NumberedSheet2Row> numbered;
    // Turned false by any bad number, but the loop goes on, so that the errors of all rows are
    // listed at once.
    bool placed = true;
    for (const CsvRow* rp : rows) {
        const CsvRow& l = *rp;
        NumberedSheet2Row n;
        int* const numbers[3] = {&n.need, &n.goal, &n.service};
        const std::size_t columns[3] = {5, 7, 12};
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string v(TrimBlanks(l.at(columns[i])));
            // The length is tested before stoi, so a long run of digits cannot overflow. "07"
            // gives 7, while "0" and "100" both end as 0 and are refused.
            const int number = AllDigits(v) && v.size() <= 2 ? std::stoi(v) : 0;
            if (number < 1) {
                Error(k, l, columns[i],
                      v.empty() ? "番号がないため、計画書（２）のどの課題・目標の行かわかりません。"
                                : "1〜99 の番号ではないため、計画書（２）のどの課題・目標の行か"
                                  "わかりません。",
                      v);
                placed = false;
            }
            *numbers[i] = number;
        }
        Sheet2Row& v = n.row;
        v.needs = Value(k, l, 6);
        v.longGoal = Value(k, l, 8);
        v.shortGoal = Value(k, l, 9);
        v.longPeriod = Value(k, l, 10);
        v.shortPeriod = Value(k, l, 11);
        v.services = Value(k, l, 13);
        const std::string covered = Value(k, l, 14);
        if (covered == "Y")
            v.covered = "\x81\x9B"; // ○
        else if (!covered.empty() && covered != "N")
            Note(k, l, "保険対象区分: Y でも N でもないため空にします。", covered);
        // Column 16, where the export puts the office number, is passed over; the provider's text
        // comes from column 17.
        v.kind = Value(k, l, 15);
        v.provider = Value(k, l, 17);
        v.frequency = Value(k, l, 18);
        v.servicePeriod = Value(k, l, 19);
        // Goes through the fields by their member pointers and fits each to its box, so it has to
        // come after the assignments above. Label columns are left as read.
        for (const Sheet2Column& c : kSheet2Columns)
            if (c.box != Sheet2Box::Label)
                v.*c.value = Fit(k, l, c.meaning, c.box == Sheet2Box::Memo, v.*c.value);
        numbered.push_back(std::move(n));
    }
    if (!placed || numbered.empty()) return;

    const Sheet2Laid laid = LaySheet2Rows(numbered);
    // `n.input` can index `rows` because the loop above adds exactly one numbered row for each row
    // of the file.
    for (const Sheet2LayoutNote& n : laid.notes)
        Note(k, *rows[n.input], LayoutMessage(n.what));
    r_.setSheet2Rows(laid.rows);
    // What a box shows otherwise (a lone line feed, say) is listed.
    for (std::size_t i = 0; i < laid.rows.size() && static_cast<int>(i) < r_.sheet2RowCount();
         ++i) {
        // sheet2Row counts from 1, the laid rows from 0. `laid.from` leads back to the file's row,
        // which may stand elsewhere after reordering.
        const Sheet2Row shown = r_.sheet2Row(static_cast<int>(i) + 1);
        for (const Sheet2Column& c : kSheet2Columns)
            if (shown.*c.value != laid.rows[i].*c.value)
                Note(k, *rows[laid.from[i]],
                     std::string(c.meaning) + ": 計画の欄に入れると表示が変わります。",
                     laid.rows[i].*c.value);
    }
}

// Sheet1 comes first because Supplement reads what it stored. The parts all run even after an
// error, so the user gets the whole list; the record line is built just when there is none.
void PlanBuilder::Build(const PlanRows& rows) {
    Sheet1(*rows.sheet1);
    if (rows.supplement)
        Supplement(*rows.supplement);
    else
        plan_.errors.push_back({files_.names[Index(FileKind::Sheet1)],
                                rows.sheet1->line,
                                {},
                                "利用者補足情報（UPHOSOKU）にこの計画の行がないため、利用者氏名が"
                                "わかりません。",
                                {}});
    Sheet2(rows.sheet2);
    Weekly(rows.weekly);
    plan_.clientName = r_.f[ClientName];
    plan_.planDate = r_.f[PlanDate];
    if (!plan_.errors.empty()) return;
    plan_.recordLine = BuildRecordLine(r_);
    // A line the readers of plan files would refuse is never written.
    if (plan_.recordLine.size() >= kMaxTextLine) {
        // The shift turns bytes into megabytes: 1048576 >> 20 is 1. A line of exactly kMaxTextLine
        // bytes is already too long.
        plan_.errors.push_back({files_.names[Index(FileKind::Sheet1)],
                                rows.sheet1->line,
                                {},
                                "計画の行が長すぎます（" + std::to_string(kMaxTextLine >> 20) +
                                    " MB まで）。読み込めない行になるため取り込みません。",
                                {}});
        // Keeps the rule that a plan with errors carries no record line.
        plan_.recordLine.clear();
    }
}

} // namespace homeplan::exchange::parts
