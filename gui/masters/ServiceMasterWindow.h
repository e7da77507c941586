#pragma once
// The service master, "Service.txt": the names the weekly grid puts into its
// cells. The grid takes the name in hand (`Edit1`) through PickedName.
#include "gui/masters/MasterWindow.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class ServiceMasterWindow : public homeplan::MasterWindow {
    Q_OBJECT
  public:
    ServiceMasterWindow();

    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton *Button1 = nullptr, *BtnMody = nullptr, *BtnDelete = nullptr, *Btn_Write = nullptr,
                *Bnt_Cansel = nullptr;

    // Shows the window modally for picking a name (the weekly grid's right
    // click). When it is open as an ordinary window it is hidden first and
    // shown again, as an ordinary window, when the modal showing ends.
    int ShowModalForPick();
    // The name in hand, as the weekly grid puts it into a cell (code page
    // 932; characters the code page lacks are left out).
    std::string PickedName() const;
    // exec() does the same, so it also works while the window is open.
    int exec() override;

  protected:
    // The name field is the grid's name in hand: typing one is no entry.
    bool InputsAreEntries() const override { return false; }
};
