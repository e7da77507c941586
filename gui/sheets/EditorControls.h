#pragma once
// Finding the editors' controls by name, for saving and loading.
#include "core/CoreError.h"

#include <QString>
#include <QWidget>

namespace homeplan {

// The sheet names as the user knows them, for messages.
extern const char* const kSheet1Title; // "居宅サービス計画書（１）"
extern const char* const kSheet2Title; // "居宅サービス計画書（２）"
extern const char* const kSheet3Title; // "週間サービス計画表"

// The control `name` of `window`; throws CoreError when there is none.
QWidget* RequireControl(const QWidget* window, const char* sheetTitle, const QString& name);

inline QString Numbered(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QString::number(n);
}

} // namespace homeplan
