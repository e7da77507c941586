#pragma once
// The author master: care-support offices and plan authors, "Jisya.txt".
#include "gui/masters/MasterWindow.h"

// Forward declarations are enough here, as the class holds only pointers to these types.
class QLabel;
class QLineEdit;
class QPushButton;

class AuthorMasterWindow : public homeplan::MasterWindow {
    Q_OBJECT
  public:
    AuthorMasterWindow();

  protected:
    // 作成者名 and the office, not the raw line.
    QString ItemText(const std::string& line) const override;

  public:
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
           *Label5 = nullptr, *Label6 = nullptr; // 事業所番号, 郵便番号
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr,
              *Edit5 = nullptr;
    QPushButton *Button1 = nullptr, *BtnMody = nullptr, *BtnDelete = nullptr, *Btn_Write = nullptr,
                *Bnt_Cansel = nullptr;
};
