#pragma once
// 「アセスメント（課題分析）」: the assessments of a client, the one in hand
// with its 23 items in their two groups, each text growing with what it
// holds. Saving appends a version; the list shows the latest assessments, or
// every version with the history switch. 「計画書へ」 puts item 7 and the
// items marked 課題 into the plan sheets (1) and (2) in hand.
#include "core/plan/PlanInHand.h"
#include "core/records/Assessment.h"
#include "gui/widgets/FieldBinding.h"

#include <QDialog>

#include <array>

class LimitedMemo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class AssessmentWindow : public QDialog {
    Q_OBJECT
  public:
    // `plan` is the plan in hand that 「計画書へ」 fills.
    AssessmentWindow(QWidget* parent, homeplan::PlanInHand& plan);

    QComboBox* ComboClient = nullptr;
    QComboBox* ComboAssessments = nullptr; // the client's assessments, by date
    QCheckBox* ChkHistory = nullptr;
    QComboBox* ComboAuthor = nullptr;
    QLineEdit* EditDate = nullptr;
    QComboBox* ComboReason = nullptr;       // item 9
    QComboBox* ComboIndependence = nullptr; // item 5
    QLineEdit* EditIndependenceOn = nullptr;
    QComboBox* ComboDementia = nullptr; // item 6
    QLineEdit* EditDementiaOn = nullptr;
    QLabel* LabelCertification = nullptr;                         // item 8, from the client master
    std::array<LimitedMemo*, homeplan::kAssessmentItems> Memos{}; // MemoItem1..MemoItem23
    std::array<QCheckBox*, homeplan::kAssessmentItems> Marks{};   // ChkIssue1..ChkIssue23
    QPushButton* BtnNew = nullptr;
    QPushButton* BtnFromLast = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* BtnToPlan = nullptr;
    QPushButton* BtnClose = nullptr;

    void Open();
    bool modified() const { return modified_; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

  private:
    void clientChosen();
    void assessmentChosen(int index);
    void startNew();
    void startFromLast();
    void save();
    void printAssessment();
    void carryIntoPlan();
    void ReadAssessments();
    void FillList();
    void Show(const homeplan::AssessmentRecord& a);
    void StartNew();
    homeplan::AssessmentRecord Gathered() const;
    void ShowCertification();

    homeplan::FieldBinding<homeplan::AssessmentRecord> binding_;
    homeplan::PlanInHand& plan_;
    QString client_;
    std::vector<homeplan::AssessmentRecord> versions_; // the client's, file order
    homeplan::AssessmentRecord inHand_;                // what the fields started from
    bool modified_ = false;
    bool filling_ = false;
};
