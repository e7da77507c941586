#pragma once
// "連携CSV出力": sends the plan in hand to the service offices that carry it
// out, as the four exchange files per office, into a folder the user picks.
#include "core/exchange/CareplanCsv.h"
#include "core/plan/PlanInHand.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class ExportWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ExportWindow(const homeplan::PlanInHand& plan);

    QLabel* LabelClient = nullptr;     // the plan's client
    QListWidget* OfficeList = nullptr; // the office master, checkable
    QLineEdit* EditFolder = nullptr;   // the output folder
    QPushButton* BtnFolder = nullptr;  // "参照"
    QListWidget* ProblemList = nullptr;
    QPushButton *BtnCheck = nullptr, *BtnOutput = nullptr, *BtnClose = nullptr;

    // Reads the plan in hand and the masters: the client, the
    // offices checked where the plan's office column names them, the
    // problems and notes.
    void Prepare();

  private:
    // Checks again (the user may have mended a master) and writes the files
    // for every checked office when nothing is missing.
    void writeFiles();
    void pickFolder();
    // The plan and masters as they are now; false (problems listed) when the
    // plan in hand holds text the file cannot.
    bool Load(homeplan::exchange::Source& src);
    // 要修正, 参考 and 要確認 (plan and client master differ) in the list.
    void ShowFindings(const std::vector<homeplan::exchange::Finding>& problems,
                      const std::vector<homeplan::exchange::Finding>& notes,
                      const std::vector<homeplan::exchange::Finding>& checks);
    // Each office's result (written, already there, failed and why) at the
    // top of the list and in one message.
    void ShowResults(const homeplan::exchange::Source& src, const homeplan::exchange::Outcome& out,
                     const QString& folder);

    const homeplan::PlanInHand& plan_;
};

// Puts right what a killed export left in the export folder of "Option.txt"
// (RecoverFileSets) and tells the user of sets it completed.
void RecoverExportFolder(QWidget* parent);
