#pragma once
// What the three plan editors share: the sheet names, the way a loaded value
// goes into a control, their memos' shapes.
#include "core/platform/CoreError.h"
#include "gui/widgets/FieldBinding.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <vector>

namespace homeplan {

// The sheet names as the user knows them, for messages.
extern const char* const kSheet1Title; // "居宅サービス計画書（１）"
extern const char* const kSheet2Title; // "居宅サービス計画書（２）"
extern const char* const kSheet3Title; // "週間サービス計画表"

// The control `name` of an editor's own window; throws CoreError when there
// is none (an editor whose table names a control it did not make).
QWidget* RequireControl(const QWidget* window, const char* sheetTitle, const QString& name);

// A control of an editor as a binding fills it with a plan: the client and
// author boxes take the stored text as it is (their master lookups must not
// run and overwrite it), a one-line box shows the beginning of a long text.
FieldControl PlanControl(QWidget* control);

// The characters of `fields` that code page 932 cannot hold, each once, as
// UTF-8 (what the plan in hand keeps of a sheet it cannot store).
std::string UnstorableCharacters(const std::vector<UnstorableField>& fields);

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
std::vector<MemoShape> WeeklyMemoShapes();

} // namespace homeplan
