#pragma once
// What the program remembers per user beside "Conf.txt" (which keeps the
// ten integers the original file holds and no more): the working folder,
// the size of a window laid out by Qt layouts.
#include <QSettings>
#include <QSize>

namespace homeplan {

// The per-user settings (an INI file in the user's configuration folder).
QSettings UserSettings();

// The size the window `key` had when it last closed; an invalid size when
// it has none.
QSize RememberedWindowSize(const char* key);
void RememberWindowSize(const char* key, const QSize& size);

} // namespace homeplan
