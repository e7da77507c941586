#pragma once
// Helpers for window tests.
#include "gui/widgets/Codec.h"
#include "tests/SjisText.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace homeplan::test {

// Writes bytes to a file of the current folder (or a path).
inline void WriteBytes(const QString& path, const std::string& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

inline std::string ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Moves into a fresh empty folder for the life of the object.
class ScopedWorkDir {
  public:
    ScopedWorkDir() : old_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~ScopedWorkDir() { QDir::setCurrent(old_); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

  private:
    QString old_;
    QTemporaryDir dir_;
};

} // namespace homeplan::test
