#pragma once
// The main window, the hub of the program, and the creation of all windows.
#include "gui/widgets/AppWindows.h"
#include <QMainWindow>

class QAction;
class QLabel;
class QPushButton;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow();

    QLabel* Label1 = nullptr;
    QPushButton* BtnKeikaku1 = nullptr;
    QPushButton* BtnKeikaku2 = nullptr;
    QPushButton* BtnKeikaku3 = nullptr;
    QPushButton* BtnOwari = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr, *N4 = nullptr, *N5 = nullptr, *N6 = nullptr,
            *N7 = nullptr, *N8 = nullptr, *N9 = nullptr, *N10 = nullptr, *N11 = nullptr,
            *N12 = nullptr, *N13 = nullptr;
    // One line under the buttons: deadlines of the last used plan file that
    // are past or near (empty and hidden when there are none).
    QLabel* LabelDue = nullptr;
    void ShowDueReminder();
    QAction* NRenkei = nullptr;   // ﾌｧｲﾙ → 連携CSV出力
    QAction* NTorikomi = nullptr; // ﾌｧｲﾙ → 連携CSV取込
    QAction* NJigyosyo = nullptr; // 管理 → 事業所マスター

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    // Ends the program after writing "Conf.txt"; stays open when the file
    // cannot be written or the user does not confirm losing changes.
    void BtnOwariClick();

    void BtnKeikaku1Click();
    void BtnKeikaku2Click();
    void BtnKeikaku3Click();
    void N1Click();
    void N2Click();
    void N4Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N8Click();
    void N9Click();
    void N10Click();
    void N11Click();
    void N12Click();
    void N13Click(); // the phrase master
    void NRenkeiClick();
    void NTorikomiClick();
    void NJigyosyoClick();

    void FormCreate();
    // Gathers the plan in hand from the editors and previews one sheet of it.
    void PrintPlanInHand(int sheet);
    bool ending_ = false;
};

// Shows a modeless window, or brings it to the front when it is open.
void ShowModeless(QWidget* w);
