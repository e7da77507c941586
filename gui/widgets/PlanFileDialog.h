#pragma once
// The file dialogs for plan data files: they offer 計画データ (*.csv *.txt)
// first and open where the user last picked one, with the filter last left
// (both kept in "Option.txt", so they outlast the run).
#include <QString>

class QWidget;

namespace homeplan {

// The filters, the plan data first.
QString PlanFileFilter();

// A plan file to read, or empty when cancelled.
QString AskPlanFileToOpen(QWidget* parent);
// A plan file to append to, or empty when cancelled.
QString AskPlanFileToSave(QWidget* parent);

} // namespace homeplan
