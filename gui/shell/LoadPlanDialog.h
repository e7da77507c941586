#pragma once
// "読込データー指定": lists the plans of a data file and loads the one
// double-clicked into the three editors.
#include "core/plan/PlanInHand.h"
#include <QDialog>
#include <QString>

class QLabel;
class QListView;
class PlanListModel;
class QPushButton;

class LoadPlanDialog : public QDialog {
    Q_OBJECT
  public:
    // A plan double-clicked becomes `plan` (the plan in hand).
    explicit LoadPlanDialog(homeplan::PlanInHand& plan);

    QListView* ListBox1 = nullptr; // on a PlanListModel
    QLabel* Label1 = nullptr;
    QLabel* LabelFile = nullptr; // the name of the file listed
    QPushButton* Button1 = nullptr;
    // The file the list describes: the one last chosen with Button1 or
    // last saved to. Every opening lists it afresh.
    QString ChosenDataFile;
    void SetDataFile(const QString& path) { ChosenDataFile = path; }

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void chooseFile();
    void loadSelected();
    // Fills the list from a file (chooseFile after the file dialog).
    void listFile(const QString& path);

    PlanListModel* plans_ = nullptr;
    homeplan::PlanInHand& plan_;
};
