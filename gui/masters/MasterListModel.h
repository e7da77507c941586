#pragma once
// The list of a master window as a model: each row is a line of the master
// file as stored (code page 932) with where it came from (ListLine); what
// the list shows of a line is the window's (a name and the main fields).
#include "core/masters/MasterLineMerge.h"

#include <QAbstractListModel>

#include <functional>
#include <string>
#include <vector>

namespace homeplan {

class MasterListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    // The line as stored, as a QByteArray of its bytes.
    static constexpr int kLineRole = Qt::UserRole + 1;

    using Display = std::function<QString(const std::string& line)>;
    MasterListModel(QObject* parent, Display display);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const std::vector<ListLine>& Lines() const { return lines_; }
    const ListLine& Line(int row) const { return lines_.at(static_cast<std::size_t>(row)); }
    void SetLines(std::vector<ListLine> lines);
    void Append(ListLine line);
    void Replace(int row, std::string text);
    void Remove(int row);
    // After a write every line is what the file holds at its place.
    void TakeAsRead();

  private:
    std::vector<ListLine> lines_;
    Display display_;
};

} // namespace homeplan
