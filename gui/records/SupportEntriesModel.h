#pragma once
// The rows of the support record window as a table model: each row is an
// index into the client's versions as read (code page 932) with its state;
// a cell's text is made only when the view shows it.
#include "core/records/MonthRecords.h"

#include <QAbstractTableModel>

#include <vector>

class SupportEntriesModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum class State { Latest, Replaced, Deleted };
    struct Row {
        std::size_t index; // into the versions
        State state;
        bool tangled = false; // its ids are tangled in the file (shown, marked)
    };

    explicit SupportEntriesModel(QObject* parent);

    // `versions` stays with the window until the next SetRows or Clear.
    void SetRows(const std::vector<homeplan::SupportEntry>* versions, std::vector<Row> rows);
    void Clear() { SetRows(nullptr, {}); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    const std::vector<homeplan::SupportEntry>* versions_ = nullptr;
    std::vector<Row> rows_;
};
