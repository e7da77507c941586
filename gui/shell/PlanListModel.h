#pragma once
// The plans of a plan file as ﾃﾞｰﾀ読込 lists them, as a list model: the
// listing is shared as read (code page 932; with summaries, the one the
// summary holds) and a row's text is made only when the view shows it. Each row answers the roles
// of a listed plan (listed:: in PlanLoad.h).
#include "core/plan/PlanFile.h"

#include <QAbstractListModel>

#include <memory>

class PlanListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit PlanListModel(QObject* parent);

    void SetListing(std::shared_ptr<const homeplan::PlanListing> listing);
    void Clear() { SetListing(nullptr); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    std::shared_ptr<const homeplan::PlanListing> listing_; // never changed; null: no rows
};
