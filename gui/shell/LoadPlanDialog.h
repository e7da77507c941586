#pragma once
// "読込データー指定": lists the plans of a data file and loads the one
// double-clicked into the three editors.
#include "core/PlanInHand.h"
#include "gui/widgets/AppWindows.h"
#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

class LoadPlanDialog : public QDialog {
    Q_OBJECT
  public:
    // A plan double-clicked becomes `plan` (the plan in hand).
    explicit LoadPlanDialog(homeplan::PlanInHand& plan);

    QListWidget* ListBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    // The file last chosen with Button1; the list describes it.
    QString ChosenDataFile;

  private:
    void chooseFile();
    void loadSelected();
    // Fills the list from a file (chooseFile after the file dialog).
    void listFile(const QString& path);

    homeplan::PlanInHand& plan_;
};
