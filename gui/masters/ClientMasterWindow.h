#pragma once
// The client master: clients with their certification data, "Riyou.txt".
#include "gui/masters/MasterWindow.h"

#include <array>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class ClientMasterWindow : public homeplan::MasterWindow {
    Q_OBJECT
  public:
    ClientMasterWindow();

  protected:
    // 氏名, 被保険者番号, 介護区分 and the validity, not the raw line.
    QString ItemText(const std::string& line) const override;

  public:
    // L_RiyoNO, L_Simei, Label2, Label3, Label4, Label5, Label1, Label6,
    // L_Kubun, L_Riyu: the captions of the field rows, top to bottom.
    std::array<QLabel*, 10> RowLabels{};
    QLabel* Label7 = nullptr;
    // L_Hoken, L_Yubin, L_Kana, L_Sei, L_Tel and their inputs Edit5
    // (保険者番号), Edit6 (郵便番号), Edit7 (フリガナ), ComboBox5 (性別),
    // Edit8 (電話番号): the fields added for sending plans to offices.
    std::array<QLabel*, 5> ExtraLabels{};
    std::array<QWidget*, 5> ExtraInputs{};
    QLineEdit *Edit5 = nullptr, *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr;
    QComboBox* ComboBox5 = nullptr;
    // 給付率 (90, 80, 70; empty: 90) of the month's tickets.
    QLabel* L_Kyufu = nullptr;
    QComboBox* ComboBox6 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit4 = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr,
              *ComboBox4 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr, *DateTimePicker3 = nullptr,
              *DateTimePicker4 = nullptr;
    QPushButton *Btn_ADD = nullptr, *Btn_MOD = nullptr, *Btn_DEL = nullptr, *Btn_Write = nullptr,
                *Btn_RTN = nullptr;
};
