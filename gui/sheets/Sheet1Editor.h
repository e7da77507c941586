#pragma once
// Plan sheet (1): client, author, dates, certification data and the five
// text sections of the first sheet.
#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"
#include "gui/widgets/FieldBinding.h"

#include <QDialog>

#include <array>
#include <string>
#include <string_view>
#include <vector>

class LimitedMemo;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

class Sheet1Editor : public QDialog {
    Q_OBJECT
  public:
    // The editor shows `plan`, hands it its values on every change, marks
    // the user's changes on it and keeps its place in `settings`.
    Sheet1Editor(homeplan::PlanInHand& plan, homeplan::AppSettingsData& settings);
    ~Sheet1Editor() override;

    // What the sheet shows, as the plan file keeps it. Characters code page
    // 932 cannot hold are left out and named in `unstorable` (UTF-8, each
    // once).
    homeplan::Sheet1Values values(std::string* unstorable = nullptr) const;
    // Shows `v` as a loaded plan: the master lookups do not run.
    void setValues(const homeplan::Sheet1Values& v);
    // Hands what the sheet shows to the plan in hand (not while setValues
    // is showing a plan): every change does.
    void publish();

    // The controls by meaning; their objectNames (ComboBox1, Label12, ...) are
    // set where they are made.
    QComboBox* clientNameBox() const { return clientNameBox_; }
    QComboBox* authorBox() const { return authorBox_; }
    QLineEdit* officeNameEdit() const { return officeNameEdit_; }
    QLineEdit* officeAddressEdit() const { return officeAddressEdit_; }
    QDateEdit* planDatePicker() const { return planDatePicker_; }
    QDateEdit* firstPlanDatePicker() const { return firstPlanDatePicker_; }
    QLabel* addressLabel() const { return addressLabel_; }
    QLabel* useReasonLabel() const { return useReasonLabel_; }
    QLabel* certStateLabel() const { return certStateLabel_; }
    QLabel* birthDateLabel() const { return birthDateLabel_; }
    QLabel* planDateLabel() const { return planDateLabel_; }
    QLabel* firstPlanDateLabel() const { return firstPlanDateLabel_; }
    QLabel* certDateLabel() const { return certDateLabel_; }
    QLabel* certFromLabel() const { return certFromLabel_; }
    QLabel* certUntilLabel() const { return certUntilLabel_; }
    // Memo_1 .. Memo_5 at index 0 .. 4, with their title labels.
    std::array<LimitedMemo*, 5> Memo{};
    std::array<QLabel*, 5> TitleLabel{};
    // The assessment the plan was made from, shown under the sheet
    // ("LabelAssessment"); empty for a plan made without one.
    QLabel* assessmentLabel() const { return assessmentLabel_; }

  public Q_SLOTS:
    void done(int r) override;

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    // Rebuilds both name lists from "Riyou.txt" and "Jisya.txt".
    void refreshNameLists();
    // Fills the sheet from the client line of the name in the client box.
    void lookUpClient();
    // Fills the office fields from the author line of the name in the author box.
    void lookUpAuthor();
    // Before a different client's data is filled in: asks whether to start a
    // new plan, start from that client's last plan or keep the texts. False
    // leaves the sheet as it is.
    bool askHowToStartFor(const std::string& client);
    void takePlanDate();
    void takeFirstPlanDate();

    bool calendarsHooked_ = false;
    void BuildHeader();
    void BuildSections();
    void SetUpNameBox(QComboBox* box, void (Sheet1Editor::*lookup)());
    void clearSheet();
    // The assessment the plan in hand was made from, under the sections.
    void showMadeFrom();
    void HookCalendars();
    bool deleting_ = false; // the edit in progress removes text: no completion
    QComboBox* clientNameBox_ = nullptr;
    QComboBox* authorBox_ = nullptr;
    QLineEdit* officeNameEdit_ = nullptr;
    QLineEdit* officeAddressEdit_ = nullptr;
    QDateEdit* planDatePicker_ = nullptr;
    QDateEdit* firstPlanDatePicker_ = nullptr;
    QLabel* addressLabel_ = nullptr;
    QLabel* useReasonLabel_ = nullptr;
    QLabel* certStateLabel_ = nullptr;
    QLabel* birthDateLabel_ = nullptr;
    QLabel* planDateLabel_ = nullptr;
    QLabel* firstPlanDateLabel_ = nullptr;
    QLabel* certDateLabel_ = nullptr;
    QLabel* certFromLabel_ = nullptr;
    QLabel* certUntilLabel_ = nullptr;
    QLabel* assessmentLabel_ = nullptr;
    homeplan::PlanInHand& plan_;
    homeplan::AppSettingsData& settings_;
    homeplan::FieldBinding<homeplan::Sheet1Values> binding_;
    bool filling_ = false;
    int watch_ = 0;
};
