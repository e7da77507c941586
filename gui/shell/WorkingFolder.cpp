/*
 * Chooses the folder the program works in, fills it with the sample files it lacks, and makes it
 * the current directory. EnterWorkingFolder runs these steps in that order and stops at the first
 * that fails. The choice itself is kept in the user's settings under a single key, used for
 * reading and writing alike.
 */
#include "gui/shell/WorkingFolder.h"

#include "gui/widgets/Codec.h"
#include "gui/widgets/UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace homeplan {

namespace {
const char* kKey = "workingFolder";
} // namespace

QString ChosenWorkingFolder() {
    return UserSettings().value(QLatin1String(kKey)).toString();
}

void RememberWorkingFolder(const QString& folder) {
    QSettings s = UserSettings();
    s.setValue(QLatin1String(kKey), folder);
    // Writes the choice out now instead of leaving it to Qt's next write.
    s.sync();
}

QString StartingWorkingFolder() {
    const QString chosen = ChosenWorkingFolder();
    if (!chosen.isEmpty()) return chosen;
#ifdef _WIN32
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty()) return QDir(docs).filePath(QStringLiteral("homeplan"));
#endif
    return QString();
}

QString PrepareWorkingFolder(const QString& folder, const QString& demoFolder) {
    QDir dir(folder);
    // mkpath also creates missing parent folders.
    if (!dir.exists() && !QDir().mkpath(folder))
        return U("作業フォルダ「%1」を作れません。").arg(QDir::toNativeSeparators(folder));
    if (demoFolder.isEmpty()) return QString();
    const QDir demo(demoFolder);
    // Only the files directly in the demo folder are copied, not its subfolders.
    for (const QFileInfo& f : demo.entryInfoList(QDir::Files, QDir::Name)) {
        const QString target = dir.filePath(f.fileName());
        if (QFileInfo::exists(target)) continue; // the user's own files stay
        // The first failure ends the copying. Files copied before it stay, and the next call skips
        // them and goes on with the rest.
        if (!QFile::copy(f.filePath(), target))
            return U("見本のファイル「%1」を作業フォルダへ写せません。")
                .arg(QDir::toNativeSeparators(target));
    }
    return QString();
}

QString InstalledDemoFolder() {
    const QString demo =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("demo"));
    return QFileInfo(demo).isDir() ? demo : QString();
}

QString EnterWorkingFolder() {
    const QString folder = StartingWorkingFolder();
    if (folder.isEmpty()) return QString();
    // Must come before the change of directory, which fails for a folder that does not exist yet.
    if (QString why = PrepareWorkingFolder(folder, InstalledDemoFolder()); !why.isEmpty())
        return why;
    if (!QDir::setCurrent(folder))
        return U("作業フォルダ「%1」に移れません。").arg(QDir::toNativeSeparators(folder));
    return QString();
}

} // namespace homeplan
