#include "gui/widgets/PlanFileDialog.h"

#include "core/masters/Prefs.h"
#include "core/masters/WorkFolder.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace homeplan {

namespace {

constexpr const char* kFolderKey = "plan.folder";
constexpr const char* kFilterKey = "plan.filter";

Prefs ReadQuietly() {
    try {
        return ReadPrefsFile();
    } catch (const std::exception&) {
        return {}; // the dialog then opens in the working folder
    }
}

msg::FileDialogState LastState() {
    const Prefs p = ReadQuietly();
    msg::FileDialogState s;
    const QString folder = PathFromBytes(p.Get(kFolderKey));
    // A remembered folder that has since gone is dropped, and the dialog falls back to the working
    // folder.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) s.folder = folder;
    s.selectedFilter = FromSjis(p.Get(kFilterKey));
    return s;
}

// Remembers the folder of the file picked and the filter; quiet, as the
// dialog works without them.
void Remember(const QString& path, const msg::FileDialogState& s) {
    try {
        // Read again after the dialog, so the write starts from the current file, not from the
        // copy loaded before it opened.
        Prefs p = ReadPrefsFile();
        const std::string folder = PathBytes(QFileInfo(path).absoluteDir().path());
        const std::string filter = ToSjis(s.selectedFilter);
        // Picking from the same folder with the same filter writes nothing.
        if (p.Get(kFolderKey) == folder && p.Get(kFilterKey) == filter) return;
        p.Set(kFolderKey, folder);
        p.Set(kFilterKey, filter);
        WritePrefsFile(p);
    } catch (const std::exception&) {
    }
}

// The plan file last saved to or loaded, when plan lines may still go there.
QString LastPlanFileForSaving() {
    const std::string last = LastPlanFile(ReadQuietly());
    if (last.empty()) return {};
    try {
        if (!RefusePlanLines(last).empty()) return {};
    } catch (const std::exception&) {
        return {};
    }
    return PathFromBytes(last);
}

QString Ask(QWidget* parent, bool save) {
    msg::FileDialogState s = LastState();
    if (save) {
        // Saving proposes the file the plans went to last.
        const QString last = LastPlanFileForSaving();
        if (!last.isEmpty()) {
            const QFileInfo info(last);
            if (info.absoluteDir().exists()) s.folder = info.absolutePath();
            s.suggestedName = info.fileName();
        }
    }
    const QString path = save
                             ? msg::AskSaveFile(parent, PlanFileFilter(), QStringLiteral("csv"), &s)
                             : msg::AskOpenFile(parent, PlanFileFilter(), &s);
    if (!path.isEmpty()) Remember(path, s);
    return path;
}

} // namespace

QString PlanFileFilter() {
    return U("計画データ (*.csv *.txt);;CSVファイル (*.csv);;TXTファイル (*.txt);;"
             "すべてのファイル (*)");
}

QString AskPlanFileToOpen(QWidget* parent) {
    return Ask(parent, false);
}

QString AskPlanFileToSave(QWidget* parent) {
    return Ask(parent, true);
}

} // namespace homeplan
