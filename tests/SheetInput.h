#pragma once
// Texts a test puts into the controls of a plan editor. A typed box or memo
// hands its text to the plan in hand by itself. A label of a sheet (a date,
// a field of the client master, an insurance mark) takes its text from a
// pick; a test sets the label directly and the editor hands its values on
// as it does after the pick.
#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/sheets/WeeklyGridEditor.h"
#include "gui/widgets/FormControls.h"

#include <QLabel>
#include <QString>

namespace homeplan::test {

// False when the editor has no such control.
inline bool SetSheetText(QWidget* editor, const QString& name, const QString& text) {
    QWidget* w = FindControl(editor, name);
    if (!w) return false;
    SetControlText(w, text);
    if (!qobject_cast<QLabel*>(w)) return true;
    if (auto* s1 = qobject_cast<Sheet1Editor*>(editor)) s1->publish();
    if (auto* s2 = qobject_cast<Sheet2Editor*>(editor)) s2->publish();
    if (auto* s3 = qobject_cast<WeeklyGridEditor*>(editor)) s3->publish();
    return true;
}

} // namespace homeplan::test
