/*
 * Builds the main window and manages the life of the program's other windows. CreateForms makes
 * them at the start and DestroyForms deletes them at the end; in between, the menu and button
 * handlers reach them through global pointers and open them either modally with exec() or side by
 * side through ShowModeless. Settings travel through the global AppSettings, which the main
 * window's constructor fills from the configuration file and BtnOwariClick writes back before
 * quitting. The handlers therefore need CreateForms to have run first, except for two windows that
 * are made on first use.
 */
#include "app/U_Main.h"

#include "app/Codec.h"
#include "app/ConfFile.h"
#include "app/MsgBox.h"
#include "app/U_Conf.h"
#include "app/U_Gloval.h"
#include "app/U_Version.h"
#include "app/Unsaved.h"
#include "app/Vcl.h"
#include "masters/U_Bunrei.h"
#include "exchange/U_Renkei.h"
#include "masters/U_Jigyosyo.h"
#include "masters/U_Jisya.h"
#include "masters/U_RyoM.h"
#include "masters/U_Service.h"
#include "plandata/PlanSave.h"
#include "plandata/U_DueList.h"
#include "plandata/U_ReadDT.h"
#include "reports/QR_Keikaku1.h"
#include "reports/QR_Keikaku2.h"
#include "reports/QR_Keikaku3.h"
#include "sheets/U_Keikaku1.h"
#include "sheets/U_Keikaku2.h"
#include "sheets/U_Keikaku3.h"
#include "sheets/U_Kikan.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QMenuBar>
#include <QPushButton>

using namespace homeplan;

TF_Main* F_Main = nullptr;

TF_Main::TF_Main() {
    setObjectName(QStringLiteral("F_Main"));
    setWindowTitle(U("居宅介護サービス計画書メイン"));
    setFont(GothicFont(12));
    // The title-bar close box is disabled: the program ends only through
    // "処理終了".
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::CustomizeWindowHint);

    auto* central = new QWidget(this);
    setCentralWidget(central);

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto addMenu = [&](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(U(caption));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // Creates one menu entry, wires it to a handler of this class and returns the action for its
    // member pointer. triggered carries a bool, which Qt drops because the handlers take no
    // arguments.
    auto addItem = [&](QMenu* m, const char* name, const char* caption, void (TF_Main::*slot)()) {
        QAction* a = m->addAction(U(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = addMenu("File1", "ﾌｧｲﾙ");
    N1 = addItem(file, "N1", "ﾃﾞｰﾀ保存", &TF_Main::N1Click);
    N2 = addItem(file, "N2", "ﾃﾞｰﾀ読込", &TF_Main::N2Click);
    NRenkei = addItem(file, "NRenkei", "連携CSV出力", &TF_Main::NRenkeiClick);
    QMenu* print = addMenu("Print1", "印刷");
    N4 = addItem(print, "N4", "計画書（１）", &TF_Main::N4Click);
    N5 = addItem(print, "N5", "計画書（２）", &TF_Main::N5Click);
    N6 = addItem(print, "N6", "計画書（３）", &TF_Main::N6Click);
    QMenu* show = addMenu("Show1", "管理");
    N7 = addItem(show, "N7", "自社情報", &TF_Main::N7Click);
    N8 = addItem(show, "N8", "利用者情報", &TF_Main::N8Click);
    N9 = addItem(show, "N9", "サービス内容", &TF_Main::N9Click);
    NJigyosyo = addItem(show, "NJigyosyo", "事業所マスター", &TF_Main::NJigyosyoClick);
    N13 = addItem(show, "N13", "文例マスター", &TF_Main::N13Click);
    N12 = addItem(show, "N12", "期限一覧", &TF_Main::N12Click);
    N11 = addItem(show, "N11", "環境設定", &TF_Main::N11Click);
    QMenu* help = addMenu("Help1", "ヘルプ");
    N10 = addItem(help, "N10", "ｳﾞｧｰｼﾞｮﾝ", &TF_Main::N10Click);

    Label1 = MakeLabel(central, QStringLiteral("Label1"), 40, 16, U("居宅介護サービス計画書作成"),
                       GothicFont(16, true), 264, 16);
    // palette() gives a read-only reference, so the colour is changed in a copy and the copy is
    // set back.
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 0, 255)); // fuchsia
    Label1->setPalette(pal);

    // One table row for each button. slot is the address of the member pointer to fill, so the
    // loop below can create the button and store it in the window in one step.
    struct Btn {
        QPushButton** slot;
        const char* name;
        int top;
        const char* caption;
        void (TF_Main::*handler)();
    };
    const Btn buttons[] = {
        {&BtnKeikaku1, "BtnKeikaku1", 64, "居宅サービス計画書（１）", &TF_Main::BtnKeikaku1Click},
        {&BtnKeikaku2, "BtnKeikaku2", 104, "居宅サービス計画書（２）", &TF_Main::BtnKeikaku2Click},
        {&BtnKeikaku3, "BtnKeikaku3", 144, "週間サービス計画書", &TF_Main::BtnKeikaku3Click},
        {&BtnOwari, "BtnOwari", 184, "処理終了", nullptr},
    };
    for (const Btn& b : buttons) {
        *b.slot = MakeButton(central, QString::fromLatin1(b.name), 56, b.top, 241, 25, U(b.caption));
        // The ending button has no handler in the table: BtnOwariClick returns bool and does not
        // fit the void member pointer. It is connected separately below.
        if (b.handler) connect(*b.slot, &QPushButton::clicked, this, b.handler);
    }
    connect(BtnOwari, &QPushButton::clicked, this, [this] { BtnOwariClick(); });
    LabelDue = MakeLabel(central, QStringLiteral("LabelDue"), 8, 216, QString(), GothicFont(12), 352, 14);
    QPalette duePal = LabelDue->palette();
    duePal.setColor(QPalette::WindowText, Qt::red);
    LabelDue->setPalette(duePal);
    LabelDue->hide();
    // Each call places its second button right after its first, so the pairs must be given in
    // chain order.
    setTabOrder(BtnKeikaku1, BtnKeikaku2);
    setTabOrder(BtnKeikaku2, BtnKeikaku3);
    setTabOrder(BtnKeikaku3, BtnOwari);

    SetOuterGeometry(this, 287, 245, 376, 278);
    // Comes last because FormCreate may show an error box with this window as its parent, which
    // should be fully built by then.
    FormCreate();
}

// An unreadable or malformed file is reported and the start goes on; no exception leaves the
// constructor from here.
void TF_Main::FormCreate() {
    // A missing "Conf.txt" is the normal first run: it starts with the
    // values the exit will write.
    try {
        if (!ReadConfFile(kConfFileName, AppSettings)) AppSettings = FirstRunSettings();
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

// Asks about lost changes before it touches the settings file, so a refusal there leaves the file
// as it was. If writing fails, a second question decides whether to end anyway. Both refusals
// return false with the program still running.
bool TF_Main::BtnOwariClick() {
    const QStringList lost = UnsavedChanges();
    if (!lost.isEmpty() &&
        !msg::YesNo(this, U("終了すると、次の内容が失われます。\n\n・") + lost.join(U("\n・")) +
                              U("\n\n終了しますか？")))
        return false;
    try {
        WriteConfFile(kConfFileName, AppSettings);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
        // The old file stays; the user may still end without the settings.
        if (!msg::YesNo(this, U("設定を保存せずに終了しますか？"))) return false;
    }
    // Set before quit(), because quitting may send close events to the windows and closeEvent
    // ignores them while this is false.
    ending_ = true;
    QCoreApplication::quit();
    return true;
}

void TF_Main::closeEvent(QCloseEvent* e) {
    // Only "処理終了" ends the program; the close box and keyboard close do
    // nothing.
    if (ending_)
        e->accept();
    else
        e->ignore();
}

// exec() returns only when the dialog is closed, so the main window is blocked meanwhile; windows
// opened through ShowModeless leave it usable.
void TF_Main::BtnKeikaku1Click() { F_Keikaku1->exec(); }
void TF_Main::BtnKeikaku2Click() { F_Keikaku2->exec(); }
void TF_Main::BtnKeikaku3Click() { F_Keikaku3->exec(); }
void TF_Main::N1Click() { SavePlan(this); }
void TF_Main::N2Click() { F_ReadDT->exec(); }
// Shared by the three print entries, with sheet 1, 2 or 3; a number other than 1 or 2 prints the
// weekly sheet. Errors from gathering and from printing are both caught here, since an exception
// must not escape a slot into Qt's event loop.
void TF_Main::PrintPlanInHand(int sheet) {
    try {
        const std::optional<PlanRecord> plan = GatherPlanInHand(this, U("印刷"));
        // No plan came back, so nothing is printed and no further message is shown here.
        if (!plan) return;
        if (sheet == 1) PrintPlan1(*plan);
        else if (sheet == 2) PrintPlan2(*plan);
        else PrintWeekly(*plan);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}
void TF_Main::N4Click() { PrintPlanInHand(1); }
void TF_Main::N5Click() { PrintPlanInHand(2); }
void TF_Main::N6Click() { PrintPlanInHand(3); }
void TF_Main::N7Click() { ShowModeless(FrmJisya); }
void TF_Main::N8Click() { ShowModeless(F_RiyoM); }
void TF_Main::N9Click() { ShowModeless(F_Service); }
void TF_Main::N10Click() { F_Version->exec(); }
// Made at the first click and kept afterwards, so later clicks show the same window again.
void TF_Main::NJigyosyoClick() {
    if (!F_Jigyosyo) F_Jigyosyo = new TF_Jigyosyo();
    ShowModeless(F_Jigyosyo);
}
void TF_Main::NRenkeiClick() {
    if (!F_Renkei) F_Renkei = new TF_Renkei();
    // Runs at every click, not just the first, so the kept window is prepared anew each time
    // before it is shown.
    F_Renkei->Prepare();
    ShowModeless(F_Renkei);
}
void TF_Main::N11Click() { F_Conf->exec(); }
void TF_Main::N12Click() { F_DueList->Open(); }

// Uses the date at the moment of the call. An empty text hides the label, so no blank red line is
// left standing.
void TF_Main::ShowDueReminder() {
    const QString text = DueReminderText(QDate::currentDate());
    SetCaption(LabelDue, text);
    LabelDue->setVisible(!text.isEmpty());
}
void TF_Main::N13Click() { ShowModeless(F_Bunrei); }

// show() alone does nothing for a window that is already visible; raise() lifts it above the
// others and activateWindow() asks for the keyboard focus.
void ShowModeless(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}

void CreateForms() {
    // The exit asks about the plan first, then the master lists.
    ClearUnsavedChecks();
    RegisterPlanUnsavedChecks();
    // The constructor loads AppSettings, so the windows created after it can already rely on the
    // settings.
    F_Main = new TF_Main();
    F_Keikaku1 = new TF_Keikaku1();
    QR_Keikaku1 = new TQR_Keikaku1();
    FrmJisya = new TFrmJisya();
    F_RiyoM = new TF_RiyoM();
    F_Keikaku2 = new TF_Keikaku2();
    F_Kikan = new TF_Kikan();
    QR_Keikaku2 = new TQR_Keikaku2();
    F_Keikaku3 = new TF_Keikaku3();
    F_Service = new TF_Service();
    QR_Keikaku3 = new TQR_Keikaku3();
    F_ReadDT = new TF_ReadDT();
    F_Version = new TF_Version();
    F_Conf = new TF_Conf();
    F_DueList = new TF_DueList();
    // Called from here and not from the main window's constructor, so the reminder is worked out
    // after the windows above exist.
    F_Main->ShowDueReminder();
    F_Bunrei = new TF_Bunrei();
    RememberPlanInHand();
}

// Deleting a null pointer does nothing, so a window that was never opened needs no test. Setting
// the pointer to null lets DestroyForms run twice and makes the first-use handlers create their
// windows afresh after a new CreateForms.
template <class T> static void Destroy(T*& p) {
    delete p;
    p = nullptr;
}

void DestroyForms() {
    Destroy(F_DueList);
    Destroy(F_Bunrei);
    // Made on first use by their menu items.
    Destroy(F_Renkei);
    Destroy(F_Jigyosyo);
    Destroy(F_Conf);
    Destroy(F_Version);
    Destroy(F_ReadDT);
    Destroy(QR_Keikaku3);
    Destroy(F_Service);
    Destroy(F_Keikaku3);
    Destroy(QR_Keikaku2);
    Destroy(F_Kikan);
    Destroy(F_Keikaku2);
    Destroy(F_RiyoM);
    Destroy(FrmJisya);
    Destroy(QR_Keikaku1);
    Destroy(F_Keikaku1);
    Destroy(F_Main);
    // Empties the list once the windows are gone, so that no registered check can be called on
    // behalf of a deleted window.
    ClearUnsavedChecks();
}
