#pragma once
// "連携CSV取込": reads the exchange files of other systems (a file of a set,
// or a folder of sets) and appends their plans to a plan data file; the
// clients go into the client master with the values the user chose.
#include "core/exchange/CareplanImport.h"
#include "core/exchange/CareplanImportClients.h"
#include "core/masters/ConfFile.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class ImportWindow : public QDialog {
    Q_OBJECT
  public:
    // Imported weekly cells take the input colours of `settings`.
    explicit ImportWindow(const homeplan::AppSettingsData& settings);

    QPushButton *BtnFile = nullptr, *BtnFolder = nullptr; // choose a set's file or a folder
    QListWidget* SetList = nullptr;                       // the sets found: sender, time, clients
    QListWidget* PlanList = nullptr;                      // one checkable item per plan
    QListWidget* ProblemList = nullptr;                   // 要確認, errors, deletions
    QListWidget* ClientList = nullptr;  // new clients and differing fields, checkable
    QLineEdit* EditDataFile = nullptr;  // the plan data file to append to
    QPushButton* BtnDataFile = nullptr; // "参照"
    QPushButton *BtnImport = nullptr, *BtnClose = nullptr;

    // Empties the lists and takes the last used plan data file.
    void Prepare();
    // Reads the sets of these files and folders (file system paths).
    void ReadInputs(const std::vector<std::string>& paths);

  private:
    void ReadChosenFileSet();
    void ReadChosenFolder();
    void ChooseDataFile();
    // Appends the checked plans and writes the chosen client changes.
    void ImportCheckedPlans();
    // The client list for the plans checked now; choices already made stay.
    void FillClients();
    std::vector<const homeplan::exchange::ImportedPlan*> CheckedPlans() const;

    std::vector<homeplan::exchange::ImportSet> sets_;
    std::vector<const homeplan::exchange::ImportedPlan*> plans_; // PlanList row -> plan
    std::vector<homeplan::ClientRecord> master_;                 // Riyou.txt as read
    // ClientList row -> the update it stands for (a new client, or one field).
    struct ClientChoice {
        homeplan::exchange::ClientUpdate update;
    };
    std::vector<ClientChoice> choices_;
    bool filling_ = false;
    const homeplan::AppSettingsData& settings_;
};
