#include "gui/shell/ImportCommand.h"

#include "core/exchange/CareplanImport.h"
#include "core/exchange/CareplanImportClients.h"
#include "core/masters/MasterRecords.h"
#include "core/masters/WorkFolder.h"
#include "core/plan/PlanFile.h"
#include "core/platform/CoreError.h"
#include "gui/shell/CommandOutput.h"
#include "gui/shell/ImportChecks.h"
#include "gui/shell/ImportTexts.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <optional>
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
    bool accept = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--accept-changes") == 0)
            accept = true;
        else
            inputs.emplace_back(argv[i]);
    }
    if (argc < 1 || inputs.empty()) return 2;
    const std::string dataFile = argv[0];

    // Plan lines go only into a plan file (never a master, a record file or
    // a file of the sets themselves); a batch a kill cut off is taken back.
    std::optional<PlanBatch> batch;
    try {
        if (const std::string why = RefusePlanLines(dataFile); !why.empty()) {
            Report(QString::fromUtf8(why.c_str()) + U("何も書き込んでいません。"));
            return 1;
        }
        RecoverCutBatch(dataFile);
        batch.emplace(dataFile);
    } catch (const std::exception& e) {
        Report(msg::ErrorText(e));
        return 1;
    }

    bool refused = false;
    // What is said of each plan of the batch after its commit: its title and
    // how its client differs from the client master. The plans themselves
    // go with their set, their lines wait in the batch's staging file:
    // memory holds one set at a time.
    struct Taken {
        QString title;
        std::vector<QString> masterNotes;
    };
    std::vector<Taken> taken;
    // The client master, read once (only compared, never written here).
    std::optional<std::vector<ClientRecord>> master;
    std::vector<ImportSet> sets = FindSets(inputs);
    int files = 0, found = 0;
    for (ImportSet& set : sets) {
        for (const std::string& p : set.paths)
            files += !p.empty();
        // Every set of named files is read, so that one without its
        // sheet 1 says so.
        if (std::any_of(set.paths.begin(), set.paths.end(),
                        [](const std::string& f) { return !f.empty(); })) {
            ReadSet(set);
            FitToEditors(set);
        }
        found += static_cast<int>(set.plans.size());
        for (const Issue& i : set.issues) {
            Report(IssueText(i));
            refused = true;
        }
        for (const Deletion& d : set.deletions) {
            Report(PathFromBytes(d.file) + QString::fromUtf8(" %1 行目: ").arg(d.line) +
                   U("計画の削除の指示です（") + KeyText(d.key) +
                   U("）。削除は行いません。必要なら計画データを確かめてください。"));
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
                continue;
            }
            // A plan with changes not agreed to is only looked up.
            try {
                batch->Add(
                    {p.recordLine, p.clientName, p.planDate, accept, accept || p.changes.empty()});
            } catch (const std::exception& e) {
                Report(msg::ErrorText(e));
                return 1;
            }
            Taken t{title, {}};
            try {
                if (p.client && !master) master = ReadClientFile(kClientFileName);
            } catch (const std::exception& e) {
                Report(msg::ErrorText(e));
                return 1;
            }
            if (!p.client) {
            } else if (const auto at = FindMasterClient(*master, *p.client); !at) {
                t.masterNotes.push_back(title + U(": 利用者マスター（Riyou.txt）にない利用者です"
                                                  "（画面の「連携CSV取込」で追加できます）。"));
            } else {
                for (const ClientDifference& d : CompareClient((*master)[*at], *p.client))
                    t.masterNotes.push_back(title + U(": 利用者マスターと違う項目 ") +
                                            QString::fromUtf8(d.caption) + U(": 「") +
                                            FromSjis(d.current) + U("」→ 取込「") +
                                            FromSjis(d.incoming) + U("」（変更していません）"));
            }
            taken.push_back(std::move(t));
        }
        set.plans.clear();
        set.plans.shrink_to_fit();
    }
    std::size_t written = 0, there = 0;
    std::vector<const Taken*> in; // the plans written
    try {
        if (!taken.empty()) {
            // One batch under the file's lock: what the file holds is looked
            // at in the same lock as the write.
            const BatchOutcome done = batch->Commit();
            // A notice of several lines goes out as several lines.
            for (const QString& l : QString::fromUtf8(done.notice.c_str()).split(QLatin1Char('\n')))
                if (!l.isEmpty()) Report(l);
            for (std::size_t i = 0; i < taken.size(); ++i) {
                const QString& title = taken[i].title;
                if (done.written[i]) {
                    ++written;
                    in.push_back(&taken[i]);
                    PrintColumns(stdout, {QString::number(done.written[i]), title});
                } else if (done.identical[i]) {
                    ++there;
                    Report(title + U(": 計画データの %1 行目に同じ計画があるため、取り込みません。")
                                       .arg(done.heldAt[i]));
                } else {
                    if (done.heldAt[i])
                        Report(title + U(": 要確認 [計画データ] %1 行目に同じ利用者・作成日の計画"
                                         "があります（取り込むと同じ利用者・作成日の計画が二つ"
                                         "並びます）。")
                                           .arg(done.heldAt[i]));
                    Report(title + U(": 要確認の項目があるため取り込みません"
                                     "（--accept-changes で変更を受け入れて取り込みます）。"));
                    refused = true;
                }
            }
        }
        for (const Taken* t : in)
            for (const QString& note : t->masterNotes)
                Report(note);
    } catch (const std::exception& e) {
        Report(msg::ErrorText(e));
        return 1;
    }
    if (std::fflush(stdout) != 0) return 1;
    if (written == 0) {
        // Say what was there, so that an empty run never looks like success.
        QString what = U("取り込んだ計画はありません（連携CSVのファイル %1 個、計画 %2 件")
                           .arg(files)
                           .arg(found);
        if (there) what += U("、そのうち %1 件はすでに計画データにあります").arg(there);
        Report(what + U("）。"));
        return 1;
    }
    return refused ? 1 : 0;
}
