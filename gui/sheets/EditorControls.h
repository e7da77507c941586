#pragma once
// Finding the editors' controls by name, for saving and loading.
#include "core/CoreError.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <vector>

namespace homeplan {

// The sheet names as the user knows them, for messages.
extern const char* const kSheet1Title; // "居宅サービス計画書（１）"
extern const char* const kSheet2Title; // "居宅サービス計画書（２）"
extern const char* const kSheet3Title; // "週間サービス計画表"

// The control `name` of `window`; throws CoreError when there is none.
QWidget* RequireControl(const QWidget* window, const char* sheetTitle, const QString& name);

// A memo of an editor as the editor makes it: what its line rule depends on.
struct MemoShape {
    QString name;
    int width, height;
    QFont font;
    int maxLines; // 0: no limit
    bool foldsBreaks;
};
// The memos of each editor, from the tables the editors build them from.
std::vector<MemoShape> Sheet1MemoShapes();
std::vector<MemoShape> Sheet2MemoShapes();
std::vector<MemoShape> WeeklyMemoShapes();

} // namespace homeplan
