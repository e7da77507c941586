#pragma once
// Plan sheet (1): client, author, dates, certification data and the five
// text sections of the first sheet.
#include "core/ConfFile.h"
#include "core/PlanInHand.h"
#include "gui/widgets/AppWindows.h"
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
    // The editor marks the user's changes on `plan` and keeps its place in
    // `settings`.
    Sheet1Editor(homeplan::PlanInHand& plan, homeplan::AppSettingsData& settings);

    QComboBox* ComboBox1 = nullptr; // client name
    QComboBox* ComboBox2 = nullptr; // plan author
    QLineEdit* Edit1 = nullptr;     // office name
    QLineEdit* Edit2 = nullptr;     // office address
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLabel* Label12 = nullptr; // address
    QLabel* Label13 = nullptr; // reason of use
    QLabel* Label14 = nullptr; // certification state
    QLabel* Label15 = nullptr; // birth date
    QLabel* Label16 = nullptr; // plan creation (change) date
    QLabel* Label17 = nullptr; // first plan creation date
    QLabel* Label18 = nullptr; // certification date
    QLabel* Label19 = nullptr; // validity from
    QLabel* Label21 = nullptr; // validity to
    // Memo_1 .. Memo_5 at index 0 .. 4, with their title labels.
    std::array<LimitedMemo*, 5> Memo{};
    std::array<QLabel*, 5> TitleLabel{};

  public Q_SLOTS:
    void done(int r) override;

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    // Rebuilds both name lists from "Riyou.txt" and "Jisya.txt".
    void FormActivate();
    // Fills the sheet from the client line of the name in ComboBox1.
    void ComboBox1Change();
    // Fills the office fields from the author line of the name in ComboBox2.
    void ComboBox2Change();
    void DateTimePicker1Change();
    void DateTimePicker2Change();

    bool calendarsHooked_ = false;
    void BuildHeader();
    void BuildSections();
    void SetUpNameBox(QComboBox* box, void (Sheet1Editor::*lookup)());
    void FormCreate();
    void HookCalendars();
    bool deleting_ = false; // the edit in progress removes text: no completion
    homeplan::PlanInHand& plan_;
    homeplan::AppSettingsData& settings_;
};
