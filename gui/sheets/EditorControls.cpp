/*
 * Looks up an editor's control by object name and turns a missing window or control into a
 * CoreError whose message names the sheet and the control.
 */
#include "gui/sheets/EditorControls.h"

#include "gui/widgets/FormControls.h"

namespace homeplan {

const char* const kSheet1Title = "居宅サービス計画書（１）";
const char* const kSheet2Title = "居宅サービス計画書（２）";
const char* const kSheet3Title = "週間サービス計画表";

QWidget* RequireControl(const QWidget* window, const char* sheetTitle, const QString& name) {
    QWidget* w = window ? FindControl<QWidget>(window, name) : nullptr;
    if (!w)
        throw CoreError(std::string(sheetTitle) + " の入力欄 " + name.toStdString() +
                        " が見つかりません。");
    return w;
}

} // namespace homeplan
