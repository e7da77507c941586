#pragma once
// What a list or table view shows, read through its model as the view
// reads it: a row's count, a cell's text, data and background.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QBrush>
#include <QColor>
#include <QRect>
#include <QString>

namespace homeplan::test {

inline int RowCount(const QAbstractItemView* view) {
    return view->model()->rowCount();
}
inline QModelIndex IndexAt(const QAbstractItemView* view, int row, int col = 0) {
    return view->model()->index(row, col);
}
// "(none)" for a cell the model does not have.
inline QString TextAt(const QAbstractItemView* view, int row, int col = 0) {
    const QModelIndex at = IndexAt(view, row, col);
    return at.isValid() ? at.data().toString() : QStringLiteral("(none)");
}
// The cell's background colour; invalid when it has none.
inline QColor BackgroundAt(const QAbstractItemView* view, int row, int col) {
    const QBrush b = qvariant_cast<QBrush>(IndexAt(view, row, col).data(Qt::BackgroundRole));
    return b.style() == Qt::NoBrush ? QColor() : b.color();
}
inline QRect RectAt(const QAbstractItemView* view, int row, int col = 0) {
    return view->visualRect(IndexAt(view, row, col));
}
inline bool SelectedAt(const QAbstractItemView* view, int row, int col = 0) {
    return view->selectionModel()->isSelected(IndexAt(view, row, col));
}

} // namespace homeplan::test
