#pragma once
// The office master, "Jigyosyo.txt": the service offices a plan is sent to,
// with their numbers and kinds of service.
#include "gui/masters/MasterWindow.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class OfficeMasterWindow : public homeplan::MasterWindow {
    Q_OBJECT
  public:
    OfficeMasterWindow();

  protected:
    // 事業所名, 事業所番号 and the kind of service, not the raw line.
    QString ItemText(const std::string& line) const override;

  public:
    // Captions of the rows: 事業所名, 事業所番号, サービス種類コード, 郵便番号, 住所.
    std::array<QLabel*, 5> RowLabels{};
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
    QComboBox* ComboBox1 = nullptr; // "11 訪問介護" ...
    // 地域区分 (ComboBox2), 単位数単価（個別） (Edit5) with its reason (Edit6),
    // and the unit price that follows (Label9, kept up to date).
    QLabel *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit *Edit5 = nullptr, *Edit6 = nullptr;
    QPushButton *Button1 = nullptr, *BtnMody = nullptr, *BtnDelete = nullptr, *Btn_Write = nullptr,
                *Bnt_Cansel = nullptr;

  private:
    void ShowPrice();
};
