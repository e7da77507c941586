#pragma once
// The service master, "Service.txt": the names the weekly grid puts into its
// cells. The grid reads the name in hand from `Edit1`.
#include "gui/masters/MasterWindow.h"
#include "gui/widgets/AppWindows.h"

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
    // exec() does the same, so it also works while the window is open.
    int exec() override;

  protected:
    // The name field is the grid's name in hand: typing one is no entry.
    bool InputsAreEntries() const override { return false; }
};
