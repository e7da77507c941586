#pragma once
// "読込データー指定": lists the plans of a data file and loads the one
// double-clicked into the three editors.
#include "gui/widgets/AppWindows.h"
#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

class LoadPlanDialog : public QDialog {
    Q_OBJECT
  public:
    LoadPlanDialog();

    QListWidget* ListBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LabelFile = nullptr; // the name of the file listed
    QPushButton* Button1 = nullptr;
    // The file the list describes: the one last chosen with Button1 or
    // last saved to. Every opening lists it afresh.
    QString ChosenDataFile;
    void SetDataFile(const QString& path) { ChosenDataFile = path; }

    // Item data of a list entry: where its record was, and its name and
    // date as stored (code page 932 bytes).
    static constexpr int kLineRole = Qt::UserRole;
    static constexpr int kOffsetRole = Qt::UserRole + 1;
    static constexpr int kNameRole = Qt::UserRole + 2;
    static constexpr int kDateRole = Qt::UserRole + 3;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void Button1Click();
    void ListBox1DblClick();
    // Fills the list from a file (Button1Click after the file dialog).
    void ListFile(const QString& path);
};
