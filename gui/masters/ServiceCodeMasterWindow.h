#pragma once
// The service code master, "ServiceCode.txt": the codes of the month's
// tickets, entered and corrected by hand as the other masters are, and 取込
// of an insurer's code list (CSV), which shows what it adds, changes and
// leaves before it writes.
#include "gui/masters/MasterWindow.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class ServiceCodeMasterWindow : public homeplan::MasterWindow {
    Q_OBJECT
  public:
    explicit ServiceCodeMasterWindow(QWidget* parent = nullptr);

    // The inputs in line order: コード, 略称, 単位数, 算定単位, 限度額管理対象,
    // 適用開始年月, 適用終了年月, 制限日数回数, 単位数単価, 備考.
    std::array<QLineEdit*, 10> Edits{};
    QPushButton *Button1 = nullptr, *BtnMody = nullptr, *BtnDelete = nullptr, *Btn_Write = nullptr,
                *Bnt_Cansel = nullptr;
    QPushButton* BtnImport = nullptr; // 取込

  private:
    void ImportCodeFile();
};
