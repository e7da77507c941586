#include "gui/shell/MainWindow.h"

#include "core/ConfFile.h"
#include "core/Globals.h"
#include "gui/masters/AuthorMasterWindow.h"
#include "gui/masters/ClientMasterWindow.h"
#include "gui/masters/OfficeMasterWindow.h"
#include "gui/masters/PhraseMasterWindow.h"
#include "gui/masters/ServiceMasterWindow.h"
#include "gui/reports/Sheet1Report.h"
#include "gui/reports/Sheet2Report.h"
#include "gui/reports/WeeklyReport.h"
#include "gui/sheets/PeriodPicker.h"
#include "gui/sheets/PlanSave.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/sheets/WeeklyGridEditor.h"
#include "gui/shell/DeadlineListWindow.h"
#include "gui/shell/ExportWindow.h"
#include "gui/shell/ImportWindow.h"
#include "gui/shell/LoadPlanDialog.h"
#include "gui/shell/SettingsWindow.h"
#include "gui/shell/VersionBox.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"
#include "gui/widgets/Unsaved.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QMenuBar>
#include <QPushButton>

using namespace homeplan;

MainWindow::MainWindow() {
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
    auto addItem = [&](QMenu* m, const char* name, const char* caption,
                       void (MainWindow::*slot)()) {
        QAction* a = m->addAction(U(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = addMenu("File1", "ﾌｧｲﾙ");
    N1 = addItem(file, "N1", "ﾃﾞｰﾀ保存", &MainWindow::N1Click);
    N2 = addItem(file, "N2", "ﾃﾞｰﾀ読込", &MainWindow::N2Click);
    NRenkei = addItem(file, "NRenkei", "連携CSV出力", &MainWindow::NRenkeiClick);
    NTorikomi = addItem(file, "NTorikomi", "連携CSV取込", &MainWindow::NTorikomiClick);
    QMenu* print = addMenu("Print1", "印刷");
    N4 = addItem(print, "N4", "計画書（１）", &MainWindow::N4Click);
    N5 = addItem(print, "N5", "計画書（２）", &MainWindow::N5Click);
    N6 = addItem(print, "N6", "計画書（３）", &MainWindow::N6Click);
    QMenu* show = addMenu("Show1", "管理");
    N7 = addItem(show, "N7", "自社情報", &MainWindow::N7Click);
    N8 = addItem(show, "N8", "利用者情報", &MainWindow::N8Click);
    N9 = addItem(show, "N9", "サービス内容", &MainWindow::N9Click);
    NJigyosyo = addItem(show, "NJigyosyo", "事業所マスター", &MainWindow::NJigyosyoClick);
    N13 = addItem(show, "N13", "文例マスター", &MainWindow::N13Click);
    N12 = addItem(show, "N12", "期限一覧", &MainWindow::N12Click);
    N11 = addItem(show, "N11", "環境設定", &MainWindow::N11Click);
    QMenu* help = addMenu("Help1", "ヘルプ");
    N10 = addItem(help, "N10", "ｳﾞｧｰｼﾞｮﾝ", &MainWindow::N10Click);

    Label1 = MakeLabel(central, QStringLiteral("Label1"), 40, 16, U("居宅介護サービス計画書作成"),
                       GothicFont(16, true), 264, 16);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 0, 255)); // fuchsia
    Label1->setPalette(pal);

    struct Btn {
        QPushButton** slot;
        const char* name;
        int top;
        const char* caption;
        void (MainWindow::*handler)();
    };
    const Btn buttons[] = {
        {&BtnKeikaku1, "BtnKeikaku1", 64, "居宅サービス計画書（１）",
         &MainWindow::BtnKeikaku1Click},
        {&BtnKeikaku2, "BtnKeikaku2", 104, "居宅サービス計画書（２）",
         &MainWindow::BtnKeikaku2Click},
        {&BtnKeikaku3, "BtnKeikaku3", 144, "週間サービス計画書", &MainWindow::BtnKeikaku3Click},
        {&BtnOwari, "BtnOwari", 184, "処理終了", &MainWindow::BtnOwariClick},
    };
    for (const Btn& b : buttons) {
        *b.slot =
            MakeButton(central, QString::fromLatin1(b.name), 56, b.top, 241, 25, U(b.caption));
        connect(*b.slot, &QPushButton::clicked, this, b.handler);
    }
    LabelDue =
        MakeLabel(central, QStringLiteral("LabelDue"), 8, 216, QString(), GothicFont(12), 352, 14);
    QPalette duePal = LabelDue->palette();
    duePal.setColor(QPalette::WindowText, Qt::red);
    LabelDue->setPalette(duePal);
    LabelDue->hide();
    setTabOrder(BtnKeikaku1, BtnKeikaku2);
    setTabOrder(BtnKeikaku2, BtnKeikaku3);
    setTabOrder(BtnKeikaku3, BtnOwari);

    SetOuterGeometry(this, 287, 245, 376, 278);
    FormCreate();
}

void MainWindow::FormCreate() {
    // A missing "Conf.txt" is the normal first run: it starts with the
    // values the exit will write.
    try {
        if (!ReadConfFile(kConfFileName, AppSettings)) AppSettings = FirstRunSettings();
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

void MainWindow::BtnOwariClick() {
    const QStringList lost = UnsavedChanges();
    if (!lost.isEmpty() && !msg::YesNo(this, U("終了すると、次の内容が失われます。\n\n・") +
                                                 lost.join(U("\n・")) + U("\n\n終了しますか？")))
        return;
    try {
        WriteConfFile(kConfFileName, AppSettings);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
        // The old file stays; the user may still end without the settings.
        if (!msg::YesNo(this, U("設定を保存せずに終了しますか？"))) return;
    }
    ending_ = true;
    QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Only "処理終了" ends the program; the close box and keyboard close do
    // nothing.
    if (ending_)
        e->accept();
    else
        e->ignore();
}

void MainWindow::BtnKeikaku1Click() {
    Windows().sheet1->exec();
}
void MainWindow::BtnKeikaku2Click() {
    Windows().sheet2->exec();
}
void MainWindow::BtnKeikaku3Click() {
    Windows().weekly->exec();
}
void MainWindow::N1Click() {
    SavePlan(this);
}
void MainWindow::N2Click() {
    Windows().loadDialog->exec();
}
void MainWindow::PrintPlanInHand(int sheet) {
    try {
        const std::optional<PlanRecord> plan = GatherPlanInHand(this, U("印刷"));
        if (!plan) return;
        if (sheet == 1)
            PrintPlan1(*plan);
        else if (sheet == 2)
            PrintPlan2(*plan);
        else
            PrintWeekly(*plan);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}
void MainWindow::N4Click() {
    PrintPlanInHand(1);
}
void MainWindow::N5Click() {
    PrintPlanInHand(2);
}
void MainWindow::N6Click() {
    PrintPlanInHand(3);
}
void MainWindow::N7Click() {
    ShowModeless(Windows().authorMaster);
}
void MainWindow::N8Click() {
    ShowModeless(Windows().clientMaster);
}
void MainWindow::N9Click() {
    ShowModeless(Windows().serviceMaster);
}
void MainWindow::N10Click() {
    Windows().versionBox->exec();
}
void MainWindow::NJigyosyoClick() {
    if (!Windows().officeMaster) Windows().officeMaster = new OfficeMasterWindow();
    ShowModeless(Windows().officeMaster);
}
void MainWindow::NRenkeiClick() {
    if (!Windows().exportWindow) Windows().exportWindow = new ExportWindow();
    Windows().exportWindow->Prepare();
    ShowModeless(Windows().exportWindow);
}
void MainWindow::NTorikomiClick() {
    if (!Windows().importWindow) Windows().importWindow = new ImportWindow();
    Windows().importWindow->Prepare();
    ShowModeless(Windows().importWindow);
}
void MainWindow::N11Click() {
    Windows().settings->exec();
}
void MainWindow::N12Click() {
    Windows().dueList->Open();
}

void MainWindow::ShowDueReminder() {
    const QString text = DueReminderText(QDate::currentDate());
    SetCaption(LabelDue, text);
    LabelDue->setVisible(!text.isEmpty());
}
void MainWindow::N13Click() {
    ShowModeless(Windows().phraseMaster);
}

void ShowModeless(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}
