/*
 * Gives the plan editors their sheet titles and common helpers: finding a control that has to
 * exist, wrapping one so that loading a plan sets off no lookups, and gathering characters that
 * cannot be stored.
 */
#include "gui/sheets/EditorControls.h"

#include "gui/widgets/FormControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <optional>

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

FieldControl PlanControl(QWidget* control) {
    FieldControl c = TextOf(control);
    c.write = [control](const QString& text) {
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            QSignalBlocker blockCombo(combo);
            // An editable combo's inner line edit emits signals of its own, so it needs a second
            // blocker; a combo without one leaves this empty.
            std::optional<QSignalBlocker> blockEdit;
            if (combo->lineEdit()) blockEdit.emplace(combo->lineEdit());
            SetControlText(combo, text);
            return;
        }
        SetControlText(control, text);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setCursorPosition(0);
    };
    return c;
}

std::string UnstorableCharacters(const std::vector<UnstorableField>& fields) {
    QString all;
    for (const UnstorableField& f : fields) {
        // Whole code points are compared, so a character made of two UTF-16 units is not split;
        // the result keeps first-seen order.
        const QList<uint> ucs = f.characters.toUcs4();
        for (uint c : ucs) {
            const auto ch = static_cast<char32_t>(c);
            const QString one = QString::fromUcs4(&ch, 1);
            if (!all.contains(one)) all += one;
        }
    }
    return all.toStdString();
}

} // namespace homeplan
