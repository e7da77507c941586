#pragma once
// The phrase master, "Bunrei.txt": sentences the sheets' memos can take in
// ("文例から挿入…"), each under the category of the memo it is meant for.
#include "gui/masters/MasterWindow.h"

class LimitedMemo;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class PhraseMasterWindow : public homeplan::MasterWindow {
    Q_OBJECT
  public:
    PhraseMasterWindow();

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QComboBox* ComboBox1 = nullptr; // the category of the phrase
    LimitedMemo* Memo1 = nullptr;   // its text
    QComboBox* ComboBox2 = nullptr; // the list shows this category ("（すべて）": every one)
    QLineEdit* Edit1 = nullptr;     // ... and the phrases that hold this text
    QPushButton *Button1 = nullptr, *BtnMody = nullptr, *BtnDelete = nullptr, *Btn_Write = nullptr,
                *Bnt_Cansel = nullptr;

  protected:
    std::vector<std::string> ValuesOf(std::string_view line) const override;
    std::string LineOf(const std::vector<std::string>& values) const override;
    bool FieldsKeepCommas() const override { return true; }
    QString ItemText(const std::string& line) const override;

  private:
    // Hides the entries that the category and the text of the filter leave out.
    void ApplyFilter();
};
