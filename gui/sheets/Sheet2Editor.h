#pragma once
// Plan sheet (2): needs, goals with their periods and the services that
// answer them, as a ruled table of four rows.
#include "core/ConfFile.h"
#include "core/PlanInHand.h"
#include "gui/widgets/AppWindows.h"
#include <QDialog>

#include <array>

class LimitedMemo;
class QLabel;
class QLineEdit;
class QPushButton;

class Sheet2Editor : public QDialog {
    Q_OBJECT
  public:
    // The editor marks the user's changes on `plan` and keeps its place in
    // `settings`.
    Sheet2Editor(homeplan::PlanInHand& plan, homeplan::AppSettingsData& settings);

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
};
