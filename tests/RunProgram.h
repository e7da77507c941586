#pragma once
// Runs one of the programs as a user runs it from a terminal without a
// display: no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, a UTF-8 locale.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace homeplan::test {

struct ProgramRun {
    int exitCode; // -1 when the program crashed or was stopped for hanging
    QString out, err;
};

inline ProgramRun RunProgram(const QString& exe, const QStringList& args,
                             const QString& workDir = QString(), int timeoutMs = 120000) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    p.start(exe, args);
    if (!p.waitForFinished(timeoutMs)) { // a hang fails the test
        p.kill();
        p.waitForFinished();
        return {-1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace homeplan::test
