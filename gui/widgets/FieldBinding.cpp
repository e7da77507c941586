/*
 * Carries text between controls and code page 932 bytes through pairs of read and write functions.
 * Reading cuts the text as its FieldRead says and encodes it in Stored; writing decodes it in
 * Shown first. Characters that cannot be encoded stop no read: they are gathered for the caller,
 * who may pass them to RefuseUnstorable.
 */
#include "gui/widgets/FieldBinding.h"

#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"

#include <QTableWidget>

namespace homeplan {

// Both functions keep the bare pointer, so the widget must outlive their use.
FieldControl TextOf(QWidget* widget) {
    return {widget, [widget] { return ControlText(widget); },
            [widget](const QString& text) { SetControlText(widget, text); }};
}

FieldControl CellOf(QTableWidget* table, int row, int column) {
    return {table,
            [table, row, column] {
                // Looked up at each call, since the cell's item may have been replaced or removed
                // after binding.
                const QTableWidgetItem* item = table->item(row, column);
                return item ? item->text() : QString();
            },
            [table, row, column](const QString& text) {
                if (QTableWidgetItem* item = table->item(row, column))
                    item->setText(text);
                else
                    table->setItem(row, column, new QTableWidgetItem(text));
            }};
}

int RowCount(const QTableWidget* table) {
    return table->rowCount();
}

QWidget* WidgetOf(QTableWidget* table) {
    return table;
}

void SetRowCount(QTableWidget* table, int rows) {
    table->setRowCount(rows);
}

QWidget* FieldControls::widgetOf(const std::string& caption) const {
    for (const Field& f : fields_)
        if (f.caption == caption) return f.control.widget;
    return nullptr;
}

void FieldControls::add(FieldControl control, std::string caption, FieldRead read) {
    // FieldBinding::bind appends its accessor right after this, so position i means the same field
    // in both lists.
    fields_.push_back({std::move(control), std::move(caption), read});
}

std::string FieldControls::read(std::size_t i, QString& bad) const {
    const Field& f = fields_.at(i);
    QString text;
    switch (f.read) {
    case FieldRead::Whole:
        text = f.control.read();
        break;
    case FieldRead::Trimmed:
        text = f.control.read().trimmed();
        break;
    case FieldRead::FirstLine:
        if (auto* memo = qobject_cast<LimitedMemo*>(f.control.widget))
            text = memo->firstDisplayedLine();
        else
            text = f.control.read().section(QStringLiteral("\r\n"), 0, 0);
        break;
    }
    return Stored(text, bad);
}

std::string FieldControls::Stored(const QString& text, QString& bad) {
    SjisResult r = EncodeSjis(text);
    // Taken as whole code points: a character beyond U+FFFF fills two QChars, and either half
    // alone could not be shown in a message.
    const QList<uint> ucs = r.unencodable.toUcs4();
    for (uint c : ucs) {
        const auto ch = static_cast<char32_t>(c);
        const QString one = QString::fromUcs4(&ch, 1);
        if (!bad.contains(one)) bad += one;
    }
    return std::move(r.bytes);
}

QString FieldControls::Shown(const std::string& bytes) {
    return FromSjis(bytes);
}

void FieldControls::write(std::size_t i, const std::string& bytes) const {
    fields_.at(i).control.write(Shown(bytes));
}

void FieldControls::RefuseUnstorable(const UnstorableField& f) {
    throw CoreError("「" + f.caption +
                    "」の次の文字は保存できません: " + f.characters.toStdString());
}

} // namespace homeplan
