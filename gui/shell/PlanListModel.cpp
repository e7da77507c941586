/*
 * Feeds a list view from one shared listing: SetListing swaps it inside a model reset, rowCount
 * reports its size, and data converts a single entry at each request.
 */
#include "gui/shell/PlanListModel.h"

#include "gui/sheets/PlanLoad.h"
#include "gui/widgets/Codec.h"

using namespace homeplan;

PlanListModel::PlanListModel(QObject* parent) : QAbstractListModel(parent) {}

void PlanListModel::SetListing(std::shared_ptr<const PlanListing> listing) {
    beginResetModel();
    listing_ = std::move(listing);
    endResetModel();
}

int PlanListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row of this flat list and has no children. Zero rows without a listing
    // also keeps data off the null pointer.
    return parent.isValid() || !listing_ ? 0 : static_cast<int>(listing_->entries.size());
}

QVariant PlanListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PlanListEntry& e = listing_->entries[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return FromSjis(e.text());
    case listed::kLineRole:
        return QVariant::fromValue<qlonglong>(e.line);
    case listed::kOffsetRole:
        return QVariant::fromValue<qulonglong>(e.offset);
    case listed::kNameRole:
        return QBytes(e.name);
    case listed::kDateRole:
        return QBytes(e.date);
    default:
        return {};
    }
}
