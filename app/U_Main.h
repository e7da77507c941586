#pragma once
// The main window, the hub of the program, and the creation of all windows.
#include <QMainWindow>

class QAction;
class QLabel;
class QPushButton;

class TF_Main : public QMainWindow {
    Q_OBJECT
public:
    TF_Main();

    QLabel* Label1 = nullptr;
    QPushButton* BtnKeikaku1 = nullptr;
    QPushButton* BtnKeikaku2 = nullptr;
    QPushButton* BtnKeikaku3 = nullptr;
    QPushButton* BtnOwari = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr, *N4 = nullptr, *N5 = nullptr, *N6 = nullptr,
            *N7 = nullptr, *N8 = nullptr, *N9 = nullptr, *N10 = nullptr, *N11 = nullptr;
    QAction* NRenkei = nullptr;   // ﾌｧｲﾙ → 連携CSV出力
    QAction* NJigyosyo = nullptr; // 管理 → 事業所マスター

    // Ends the program after writing "Conf.txt"; stays open when the file
    // cannot be written or the user does not confirm losing changes.
    // Returns true when the program is ending.
    bool BtnOwariClick();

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
    void NRenkeiClick();
    void NJigyosyoClick();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    bool ending_ = false;
};

extern TF_Main* F_Main;

// Creates the fourteen windows once, in their fixed order; the main window
// first (it reads "Conf.txt"), all others hidden.
void CreateForms();
// Destroys them in reverse order (end of program, tests).
void DestroyForms();

// Shows a modeless window, or brings it to the front when it is open.
void ShowModeless(QWidget* w);
