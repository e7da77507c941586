#pragma once
// The rows of 期限一覧 as a table model: each row keeps what the core worked
// out for a client (the plan, this month's visit, the last assessment, the
// colours) and makes its texts only when the view asks for a cell, so that
// a list of hundreds of clients costs what is on the screen.
#include "core/plan/Deadlines.h"
#include "core/records/Assessment.h"
#include "core/records/Monitoring.h"

#include <QAbstractTableModel>
#include <QColor>

#include <optional>
#include <vector>

class DueListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    struct Row {
        const homeplan::ClientDue* client = nullptr;
        // This month's visit; none when no support record was read.
        std::optional<homeplan::MonitoringStatus> monitoring;
        const homeplan::LastAssessment* assessed = nullptr;
        homeplan::PlanAssessmentCheck check;
        QColor colour;      // the deadline's, over the columns before the visits
        QColor visitColour; // the visit's, over its two columns
    };

    explicit DueListModel(QObject* parent);

    // The clients (and assessments) the rows point into stay with the
    // window until the next SetRows or Clear.
    void SetRows(std::vector<Row> rows, const homeplan::CalDate& today, int assessmentInterval);
    void Clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    QString Text(const Row& r, int column) const;
    QString ToolTip(const Row& r, int column) const;

    std::vector<Row> rows_;
    homeplan::CalDate today_;
    int assessmentInterval_ = 0;
};
