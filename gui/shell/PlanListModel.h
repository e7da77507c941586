#pragma once
// The plans of a plan file as ﾃﾞｰﾀ読込 lists them, as a list model: the
// entries stay as read (code page 932) and a row's text is made only when
// the view shows it. Each row answers the roles of a listed plan
// (listed:: in PlanLoad.h).
#include "core/plan/PlanFile.h"

#include <QAbstractListModel>

#include <vector>

class PlanListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit PlanListModel(QObject* parent);

    void SetEntries(std::vector<homeplan::PlanListEntry> entries);
    void Clear() { SetEntries({}); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    std::vector<homeplan::PlanListEntry> entries_;
};
