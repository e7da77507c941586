/*
 * Holds the working copy of a master file's lines and announces each change to the view, so rows
 * and selection stay in step with the list.
 */
#include "gui/masters/MasterListModel.h"

#include "gui/widgets/Codec.h"

namespace homeplan {

MasterListModel::MasterListModel(QObject* parent, Display display)
    : QAbstractListModel(parent), display_(std::move(display)) {}

int MasterListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children; only the invisible root has a count.
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant MasterListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const std::string& text = lines_[static_cast<std::size_t>(index.row())].text;
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return display_(text);
    if (role == kLineRole) return QBytes(text);
    return {};
}

void MasterListModel::SetLines(std::vector<ListLine> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

void MasterListModel::Append(ListLine line) {
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    lines_.push_back(std::move(line));
    endInsertRows();
}

void MasterListModel::Replace(int row, std::string text) {
    // Only the text changes: the origin stays, so a later merge still knows which file line was
    // edited.
    lines_.at(static_cast<std::size_t>(row)).text = std::move(text);
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
}

void MasterListModel::Remove(int row) {
    // The row is not checked here; the caller passes an existing one.
    beginRemoveRows(QModelIndex(), row, row);
    lines_.erase(lines_.begin() + row);
    endRemoveRows();
}

void MasterListModel::TakeAsRead() {
    // After deleting the second of three lines and adding one, origins 0, 2, kAdded become 0, 1,
    // 2.
    for (std::size_t i = 0; i < lines_.size(); ++i)
        lines_[i].origin = i;
}

} // namespace homeplan
