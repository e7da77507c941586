#pragma once
// Plan sheet (2): needs, goals with their periods and the services that
// answer them, as a ruled table of four rows.
#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"
#include "gui/widgets/FieldBinding.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>
#include <vector>

class LimitedMemo;
class QLabel;
class QLineEdit;
class QPushButton;

class Sheet2Editor : public QDialog {
    Q_OBJECT
  public:
    // The editor shows `plan`, hands it its rows on every change, marks the
    // user's changes on it and keeps its place in `settings`.
    Sheet2Editor(homeplan::PlanInHand& plan, homeplan::AppSettingsData& settings);
    ~Sheet2Editor() override;

    // The rows as the sheet shows them, top to bottom (kSheet2Rows of them),
    // then the rows after them that the plan shown had (kept as they came).
    // Characters code page 932 cannot hold are left out and named in
    // `unstorable` (UTF-8, each once).
    std::vector<homeplan::Sheet2Row> values(std::string* unstorable = nullptr) const;
    // Shows `rows` as a loaded plan; rows beyond the sheet's are not shown
    // but kept, missing ones show empty.
    void setValues(const std::vector<homeplan::Sheet2Row>& rows);
    // Hands what the sheet shows to the plan in hand (not while setValues
    // is showing a plan): every change does.
    void publish();

    // Opens the period picker for a period field: what the right button on
    // it does. None set: the right button does nothing.
    void setPeriodPicker(std::function<void(QLineEdit* field)> pick) {
        pickPeriod_ = std::move(pick);
    }
    // What "戻る" shows after the sheet closes (the main window).
    void setBackTo(QWidget* window) { backTo_ = window; }

    // Memo1 .. Memo28 at index 0 .. 27: text column t, row r is number
    // 4 (t - 1) + r.
    std::array<LimitedMemo*, 28> Memo{};
    // Edit1 .. Edit12 (period fields) at index 0 .. 11.
    std::array<QLineEdit*, 12> Edit{};
    // Label19 .. Label22: the insurance marks of rows 1 .. 4.
    std::array<QLabel*, 4> Mark{};
    QLabel* clientNameLabel() const { return clientNameLabel_; } // Label3
    QPushButton* backButton() const { return backButton_; }      // Button1 "戻る"

  public Q_SLOTS:
    void done(int r) override;

  protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    // Shows the client name of the plan in hand.
    void showClientName();
    // "○" becomes empty, anything else becomes "○".
    void toggleMark(int row);
    // Opens the period picker for period field `number` (1 .. 12).
    void openPeriodPicker(int number);
    void goBack();

    void BuildTable();
    void BuildDataControls();

    QLabel* clientNameLabel_ = nullptr;
    QPushButton* backButton_ = nullptr;
    homeplan::PlanInHand& plan_;
    homeplan::AppSettingsData& settings_;
    std::vector<homeplan::FieldBinding<homeplan::Sheet2Row>> rows_; // one binding per row
    std::vector<homeplan::Sheet2Row> beyond_; // the plan's rows after those shown
    std::function<void(QLineEdit*)> pickPeriod_;
    QWidget* backTo_ = nullptr;
    bool filling_ = false;
    int watch_ = 0;
};
