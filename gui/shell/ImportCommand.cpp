/*
 * Runs the import without a window: it finds the sets, checks them, and sorts their plans into
 * refused and taken. Everything found is printed to stderr along the way. Nothing is written until
 * the loop over all sets has ended, so the duplicate check of each set sees the data file as it
 * was before the import. The taken plans then go out in one append, and their clients are compared
 * with the client master.
 */
#include "gui/shell/ImportCommand.h"

#include "core/CareplanImport.h"
#include "core/CareplanImportClients.h"
#include "core/CoreError.h"
#include "core/MasterRecords.h"
#include "core/PlanFile.h"
#include "gui/shell/CommandOutput.h"
#include "gui/shell/ImportChecks.h"
#include "gui/shell/ImportTexts.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace homeplan;
using namespace homeplan::exchange;

namespace {
// A message on stderr.
void Report(const QString& text) {
    PrintError(text); // escaped there
}
} // namespace

int RunImportCommand(int argc, char** argv) {
    // argv[0] is the data file, the rest CSV files, folders and the option.
    std::vector<std::string> inputs;
    // The option is recognised at any position after the data file; whatever else stands there is
    // an input path.
    bool accept = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--accept-changes") == 0)
            accept = true;
        else
            inputs.emplace_back(argv[i]);
    }
    if (argc < 1 || inputs.empty()) return 2;
    const std::string dataFile = argv[0];

    bool refused = false;
    std::vector<ImportedPlan> taken;
    std::vector<ImportSet> sets = FindSets(inputs);
    for (ImportSet& set : sets) {
        // A set with neither a first sheet nor a deletion file is not read, but issues it already
        // carries are still reported below.
        if (!set.paths[static_cast<std::size_t>(FileKind::Sheet1)].empty() ||
            !set.paths[static_cast<std::size_t>(FileKind::Deletion)].empty()) {
            ReadSet(set);
            FitToEditors(set);
            try {
                // Must come before the plans are sorted below, since a plan found in the data file
                // gets a change here and then needs --accept-changes too.
                NoteAlreadyIn(set, dataFile);
            } catch (const std::exception& e) {
                Report(msg::ErrorText(e));
                return 1;
            }
        }
        for (const Issue& i : set.issues) {
            Report(IssueText(i));
            refused = true;
        }
        for (const Deletion& d : set.deletions) {
            Report(PathFromBytes(d.file) + QString::fromUtf8(" %1 行目: ").arg(d.line) +
                   U("計画の削除の指示です（") + KeyText(d.key) +
                   U("）。削除は行いません。必要なら計画データを確かめてください。"));
            // An instruction to delete is not carried out, so it counts as refused and the exit
            // code becomes 1 even if all plans are appended.
            refused = true;
        }
        for (ImportedPlan& p : set.plans) {
            const QString title = PlanTitle(p);
            for (const Issue& i : p.errors)
                Report(title + U(": ") + IssueText(i));
            for (const Change& c : p.changes)
                Report(title + U(": 要確認 ") + ChangeText(c));
            if (!p.importable()) {
                Report(title + U(": 取り込めません。"));
                refused = true;
            } else if (!p.changes.empty() && !accept) {
                Report(title + U(": 要確認の項目があるため取り込みません"
                                 "（--accept-changes で変更を受け入れて取り込みます）。"));
                refused = true;
            } else {
                // Moves the plan out of its set; from here on only the copy in taken may be used.
                taken.push_back(std::move(p));
            }
        }
    }
    try {
        if (!taken.empty()) {
            std::vector<std::string_view> lines;
            // The views point into the record lines held by taken, which must not grow or change
            // until the append is done.
            for (const ImportedPlan& p : taken)
                lines.push_back(p.recordLine);
            long first = 0;
            const std::string notice = AppendRecordLines(dataFile, lines, &first);
            if (!notice.empty()) Report(QString::fromUtf8(notice.c_str()));
            // The records lie on consecutive lines in the order of taken: with first 12 and three
            // plans, 12, 13 and 14 are printed.
            for (std::size_t i = 0; i < taken.size(); ++i)
                PrintColumns(stdout,
                             {QString::number(first + static_cast<long>(i)), PlanTitle(taken[i])});
        }
        // The client master is only compared here.
        const std::vector<ClientRecord> master = ReadClientFile(kClientFileName);
        for (const ImportedPlan& p : taken) {
            // A plan that came without client data has nothing to compare.
            if (!p.client) continue;
            const auto at = FindMasterClient(master, *p.client);
            if (!at) {
                Report(PlanTitle(p) + U(": 利用者マスター（Riyou.txt）にない利用者です"
                                        "（画面の「連携CSV取込」で追加できます）。"));
                continue;
            }
            for (const ClientDifference& d : CompareClient(master[*at], *p.client))
                Report(PlanTitle(p) + U(": 利用者マスターと違う項目 ") +
                       QString::fromUtf8(d.caption) + U(": 「") + FromSjis(d.current) +
                       U("」→ 取込「") + FromSjis(d.incoming) + U("」（変更していません）"));
        }
    } catch (const std::exception& e) {
        Report(msg::ErrorText(e));
        return 1;
    }
    // Line numbers that could not be written out count as a failure, even when the plans were
    // appended.
    if (std::fflush(stdout) != 0) return 1;
    return refused ? 1 : 0;
}
