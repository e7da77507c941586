/*
 * Stores window sizes in a per-user INI file, each under its window's key in the windowSize group;
 * every call opens its own QSettings.
 */
#include "gui/widgets/UserSettings.h"

namespace homeplan {

QSettings UserSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("homeplan"),
                     QStringLiteral("homeplan"));
}

namespace {
QString SizeKey(const char* key) {
    return QStringLiteral("windowSize/") + QLatin1String(key);
}
} // namespace

QSize RememberedWindowSize(const char* key) {
    const QSize s = UserSettings().value(SizeKey(key)).toSize();
    // A missing entry gives an invalid size; 0x600 is valid but empty, so it too becomes QSize().
    return s.isValid() && !s.isEmpty() ? s : QSize();
}

void RememberWindowSize(const char* key, const QSize& size) {
    QSettings s = UserSettings();
    s.setValue(SizeKey(key), size);
    s.sync();
}

} // namespace homeplan
