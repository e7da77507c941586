#pragma once
// What the fill procedures read from the editors: a control's text found by
// name, empty when the window or the control is not there.
#include "app/Codec.h"
#include "app/Vcl.h"

#include <QString>
#include <QWidget>

namespace homeplan::report {

inline QString EditorText(const QWidget* form, const QString& name) {
    if (!form) return QString();
    const QWidget* w = FindControl<QWidget>(form, name);
    return w ? ControlText(w) : QString();
}

inline QString EditorText(const QWidget* form, const char* name) {
    return EditorText(form, QString::fromLatin1(name));
}

} // namespace homeplan::report
