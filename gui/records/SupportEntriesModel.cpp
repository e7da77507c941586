/*
 * Serves the support record table from versions that the window owns: SetRows takes a pointer to
 * them and the rows to show, and data decodes a cell when asked. Each row's index must lie inside
 * those versions, as data does not test it. Whoever replaces the versions calls Clear first, or
 * the pointer is left dangling.
 */
#include "gui/records/SupportEntriesModel.h"

#include "gui/records/SupportRecordWindow.h"
#include "gui/widgets/Codec.h"

using namespace homeplan;

namespace {

using W = SupportRecordWindow;

// The first line of a text, for the list.
QString FirstLine(const QString& text) {
    // The cut is at the first carriage return: "A", CR, LF, "B" gives "A …".
    const qsizetype br = text.indexOf(QLatin1Char('\r'));
    return br < 0 ? text : text.left(br) + U(" …");
}

} // namespace

SupportEntriesModel::SupportEntriesModel(QObject* parent) : QAbstractTableModel(parent) {}

void SupportEntriesModel::SetRows(const std::vector<SupportEntry>* versions,
                                  std::vector<Row> rows) {
    // Pointer and rows change together inside the reset, so a view never pairs new rows with old
    // versions.
    beginResetModel();
    versions_ = versions;
    rows_ = std::move(rows);
    endResetModel();
}

int SupportEntriesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SupportEntriesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : W::ColumnCount;
}

QVariant SupportEntriesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Indexed by section, so the order has to follow the column numbers.
    static const char* const captions[W::ColumnCount] = {"年月日", "時刻", "項目", "内容", "版"};
    if (section < 0 || section >= W::ColumnCount) return {};
    return U(captions[section]);
}

QVariant SupportEntriesModel::data(const QModelIndex& index, int role) const {
    if (!versions_ || !index.isValid() || index.row() >= rowCount()) return {};
    const Row& r = rows_[static_cast<std::size_t>(index.row())];
    // The same answer in each column; showClickedEntry uses it to get from a row to its version.
    if (role == W::kIndexRole) return static_cast<qulonglong>(r.index);
    if (role != Qt::DisplayRole) return {};
    const SupportEntry& e = (*versions_)[r.index];
    switch (index.column()) {
    case W::ColDate:
        return FromSjis(e.date);
    case W::ColTime:
        return FromSjis(e.time);
    case W::ColCategory:
        return FromSjis(e.category);
    case W::ColContent:
        return FirstLine(FromSjis(e.content));
    case W::ColState:
        return (r.state == State::Deleted    ? U("削除")
                : r.state == State::Replaced ? U("変更前")
                                             : U("最新")) +
               (r.tangled ? U("（番号に不整合）") : QString());
    default:
        return {};
    }
}
