/*
 * Builds the main window and sends its commands to the editors, masters, records and dialogs held
 * by Windows(), where make() gives a window to open and made() only one that already exists. The
 * plan in hand and the settings are references shared with the caller; the constructor fills the
 * settings and endProgram writes them back. Both ways out, the button and the close box, pass
 * through endProgram with its questions. The deadline reminder is worked out on a second thread,
 * dueReader_, which hands its text back through the event queue, as widgets are touched on the
 * window's own thread alone.
 */
#include "gui/shell/MainWindow.h"
#include "gui/masters/ServiceCodeMasterWindow.h"
#include "gui/records/AssessmentWindow.h"
#include "gui/records/MeetingWindow.h"
#include "gui/records/SupportRecordWindow.h"
#include "gui/records/TicketWindow.h"

#include "core/masters/ConfFile.h"
#include "core/masters/Prefs.h"
#include "core/plan/DueReminder.h"
#include "core/plan/HistoryCache.h"
#include "core/plan/PlanFile.h"
#include "gui/masters/AuthorMasterWindow.h"
#include "gui/masters/ClientMasterWindow.h"
#include "gui/masters/OfficeMasterWindow.h"
#include "gui/masters/PhraseMasterWindow.h"
#include "gui/masters/ServiceMasterWindow.h"
#include "gui/sheets/PeriodPicker.h"
#include "gui/sheets/PlanSave.h"
#include "gui/sheets/PlanStart.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/sheets/WeeklyGridEditor.h"
#include "gui/shell/AppWindows.h"
#include "gui/shell/DeadlineListWindow.h"
#include "gui/shell/ExportWindow.h"
#include "gui/shell/ImportWindow.h"
#include "gui/shell/LoadPlanDialog.h"
#include "gui/shell/PlanPrinting.h"
#include "gui/shell/SettingsWindow.h"
#include "gui/shell/VersionBox.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"
#include "gui/widgets/PlanFileDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

using namespace homeplan;

namespace {
constexpr int kDueLineHeight = 14; // the reminder's label as designed, one line
} // namespace

// `plan` and `settings` are kept by reference and must outlive the window. The settings hold the
// values of the file or of a first run once the constructor is done.
MainWindow::MainWindow(PlanInHand& plan, AppSettingsData& settings)
    : plan_(plan), settings_(settings) {
    setObjectName(QStringLiteral("F_Main"));
    setWindowTitle(U("居宅介護サービス計画書メイン"));
    setFont(GothicFont(12));
    // The title-bar close box ends the program as "処理終了" does.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    auto* central = new QWidget(this);
    setCentralWidget(central);

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto addMenu = [&](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(U(caption));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // `this` is the context of the connection, so a handler is no longer called once the window is
    // gone.
    auto addItem = [&](QMenu* m, const char* name, const char* caption, auto handler) {
        QAction* a = m->addAction(U(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
    };
    QMenu* file = addMenu("File1", "ﾌｧｲﾙ");
    addItem(file, "NNew", "新規作成", [this] { newPlan(); });
    addItem(file, "NFromLast", "前回の計画から作成", [this] { planFromLast(); });
    file->addSeparator();
    addItem(file, "N1", "ﾃﾞｰﾀ保存", [this] { savePlan(); });
    addItem(file, "N2", "ﾃﾞｰﾀ読込", [this] { loadPlan(); });
    addItem(file, "NRenkei", "連携CSV出力", [this] { exportPlan(); });
    addItem(file, "NTorikomi", "連携CSV取込", [this] { importPlans(); });
    QMenu* print = addMenu("Print1", "印刷");
    addItem(print, "N4", "計画書（１）", [this] { printSheet(Sheet::One); });
    addItem(print, "N5", "計画書（２）", [this] { printSheet(Sheet::Two); });
    addItem(print, "N6", "計画書（３）", [this] { printSheet(Sheet::Three); });
    QMenu* show = addMenu("Show1", "管理");
    addItem(show, "N7", "自社情報", [this] { showAuthorMaster(); });
    addItem(show, "N8", "利用者情報", [this] { showClientMaster(); });
    addItem(show, "N9", "サービス内容", [this] { showServiceMaster(); });
    addItem(show, "NJigyosyo", "事業所マスター", [this] { showOfficeMaster(); });
    addItem(show, "NServiceCode", "サービスコード",
            [] { ShowModeless(Windows().serviceCodes.make()); });
    addItem(show, "N13", "文例マスター", [this] { showPhraseMaster(); });
    addItem(show, "N12", "期限一覧", [this] { showDeadlineList(); });
    addItem(show, "N11", "環境設定", [this] { showSettings(); });
    QMenu* records = addMenu("Record1", "記録");
    addItem(records, "NKaigi", "サービス担当者会議の要点",
            [] { Windows().meeting.make()->Open(); });
    addItem(records, "NKeika", "支援経過", [] { Windows().support.make()->Open(); });
    addItem(records, "NAssessment", "アセスメント（課題分析）",
            [] { Windows().assessment.make()->Open(); });
    addItem(records, "NRiyouhyo", "サービス利用票", [] { Windows().ticket.make()->Open(); });
    QMenu* help = addMenu("Help1", "ヘルプ");
    addItem(help, "N10", "ｳﾞｧｰｼﾞｮﾝ", [this] { showVersion(); });

    titleLabel_ = MakeLabel(central, QStringLiteral("Label1"), 40, 16,
                            U("居宅介護サービス計画書作成"), GothicFont(16, true), 264, 16);
    QPalette pal = titleLabel_->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 0, 255)); // fuchsia
    titleLabel_->setPalette(pal);

    struct SheetButton {
        const char* name;
        int top;
        const char* caption;
        Sheet sheet;
    };
    const SheetButton buttons[] = {
        {"BtnKeikaku1", 64, "居宅サービス計画書（１）", Sheet::One},
        {"BtnKeikaku2", 104, "居宅サービス計画書（２）", Sheet::Two},
        {"BtnKeikaku3", 144, "週間サービス計画書", Sheet::Three},
    };
    for (const SheetButton& b : buttons) {
        QPushButton* button =
            MakeButton(central, QString::fromLatin1(b.name), 56, b.top, 241, 25, U(b.caption));
        // The sheet is copied into the handler, because the `buttons` table ends with the
        // constructor.
        connect(button, &QPushButton::clicked, this, [this, s = b.sheet] { editSheet(s); });
        // The value of the sheet is the index, here and in sheetButton. The tab order below uses
        // 0, 1 and 2, so a sheet added later needs its place in the array and in that chain.
        sheetButtons_[static_cast<int>(b.sheet)] = button;
    }
    endButton_ = MakeButton(central, QStringLiteral("BtnOwari"), 56, 184, 241, 25, U("処理終了"));
    connect(endButton_, &QPushButton::clicked, this, &MainWindow::endProgram);
    dueReminderLabel_ = MakeLabel(central, QStringLiteral("LabelDue"), 8, 216, QString(),
                                  GothicFont(12), 352, kDueLineHeight);
    QPalette duePal = dueReminderLabel_->palette();
    duePal.setColor(QPalette::WindowText, Qt::red);
    dueReminderLabel_->setPalette(duePal);
    dueReminderLabel_->setWordWrap(true);
    // Stays hidden until applyDueReminder has a text to show.
    dueReminderLabel_->hide();
    setTabOrder(sheetButtons_[0], sheetButtons_[1]);
    setTabOrder(sheetButtons_[1], sheetButtons_[2]);
    setTabOrder(sheetButtons_[2], endButton_);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);
    SetOuterGeometry(this, 287, 245, 376, 278 + 20);
    // Taken after the geometry is set, as the base from which applyDueReminder works out the
    // height. Starting from the current height instead would let the window grow with each
    // reminder.
    designedHeight_ = height();
    readSettings();
}

QPushButton* MainWindow::sheetButton(Sheet s) const {
    return sheetButtons_[static_cast<int>(s)];
}

void MainWindow::readSettings() {
    // A missing "Conf.txt" is the normal first run: it starts with the
    // values the exit will write.
    try {
        // False means that there is no file. One that exists but cannot be read throws instead;
        // that is reported, and the first-run values are not put in its place.
        if (!ReadConfFile(kConfFileName, settings_)) settings_ = FirstRunSettings();
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

// One line of text for each thing that ending would lose; an empty list lets endProgram go on
// without a question. A new window that holds edits has to be asked here too, or its changes
// vanish without a word.
QStringList MainWindow::unsavedChanges() const {
    QStringList lost = UnsavedSheets(plan_);
    const AppWindows& w = Windows();
    // Only windows that were opened can hold changes: none is made to be asked.
    const MasterWindow* masters[] = {w.authorMaster.made(), w.clientMaster.made(),
                                     w.serviceMaster.made(), w.phraseMaster.made(),
                                     w.officeMaster.made()};
    for (const MasterWindow* m : masters)
        if (m && m->HasUnsavedChanges()) lost << m->UnsavedChangeText();
    if (const MeetingWindow* m = w.meeting.made(); m && m->modified())
        lost << U("サービス担当者会議の要点の保存していない記録");
    if (const SupportRecordWindow* s = w.support.made(); s && s->modified())
        lost << U("支援経過の保存していない記録");
    if (const AssessmentWindow* a = w.assessment.made(); a && a->modified())
        lost << U("アセスメントの保存していない記録");
    if (const TicketWindow* t = w.ticket.made(); t && t->modified())
        lost << U("保存していないサービス利用票");
    if (const ServiceCodeMasterWindow* codes = w.serviceCodes.made();
        codes && codes->HasUnsavedChanges())
        lost << codes->UnsavedChangeText();
    return lost;
}

// Every return before ending_ is set leaves the program running with nothing lost, so the
// questions come first and quit() last.
void MainWindow::endProgram() {
    const QStringList lost = unsavedChanges();
    // The first bullet stands in the lead text and join puts the others between the entries: A and
    // B read "・A", then "・B" on the next line.
    if (!lost.isEmpty() && !msg::YesNo(this, U("終了すると、次の内容が失われます。\n\n・") +
                                                 lost.join(U("\n・")) + U("\n\n終了しますか？")))
        return;
    try {
        WriteConfFile(kConfFileName, settings_);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
        // The old file stays; the user may still end without the settings.
        if (!msg::YesNo(this, U("設定を保存せずに終了しますか？"))) return;
    }
    // Set before quit(), so that a close event arriving while the program ends is accepted.
    // Otherwise closeEvent would call endProgram again and repeat the questions.
    ending_ = true;
    QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // The close box and the keyboard's close act as "処理終了", questions
    // included; the window closes once that has ended the program.
    if (ending_) {
        e->accept();
        return;
    }
    // Refused first, since endProgram may come back without ending when the user answers いいえ.
    e->ignore();
    endProgram();
}

// The editors run modally: exec() returns when the editor is closed, so two sheets are not open
// from here at once.
void MainWindow::editSheet(Sheet s) {
    switch (s) {
    case Sheet::One:
        Windows().sheet1.make()->exec();
        break;
    case Sheet::Two:
        Windows().sheet2.make()->exec();
        break;
    case Sheet::Three:
        Windows().weekly.make()->exec();
        break;
    }
}
void MainWindow::savePlan() {
    const QString path = SavePlan(this, plan_);
    // An empty path means that nothing was saved, and the status bar keeps its old text.
    if (path.isEmpty()) return;
    statusBar()->showMessage(U("保存しました：") + QDir::toNativeSeparators(path));
    // A load dialog that already has a file does not look up the last used one again, so it must
    // be told. One not yet made needs nothing: it takes the remembered file when first shown.
    if (LoadPlanDialog* d = Windows().loadDialog.made()) d->SetDataFile(path);
}
void MainWindow::newPlan() {
    if (!ConfirmLeavingPlan(this, plan_, U("新規作成する"))) return;
    StartNewPlan(plan_);
    statusBar()->showMessage(U("新しい計画を始めました。"));
}

// Starts a plan from a client's previous one, taken from the file last used or, if none is
// remembered, from one the user picks. The question about unsaved sheets waits until a client is
// chosen, so giving up earlier costs nothing.
void MainWindow::planFromLast() {
    std::string file = LastPlanFile();
    if (file.empty()) {
        const QString picked = AskPlanFileToOpen(this);
        if (picked.isEmpty()) return;
        file = PathBytes(picked);
    }
    std::vector<std::pair<std::string, std::string>> clients;
    try {
        clients = ClientsWithPlans(file);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
        return;
    }
    const QString where = QDir::toNativeSeparators(PathFromBytes(file));
    if (clients.empty()) {
        msg::Info(this, U("「%1」には計画がありません。").arg(where));
        return;
    }
    QStringList items;
    // Both values go into one arg call, which fills them in a single pass. With two calls, a "%2"
    // inside a name would be taken for the place of the date.
    for (const auto& [name, date] : clients)
        items << U("%1（前回 %2）").arg(FromSjis(name), FromSjis(date));
    const int picked =
        msg::AskItem(this, U("どの利用者の前回の計画から作りますか？\n%1").arg(where), items);
    // A negative answer means that the list was cancelled; otherwise it is an index into
    // `clients`, as the items were added in the same order.
    if (picked < 0) return;
    if (!ConfirmLeavingPlan(this, plan_, U("前回の計画から作成する"))) return;
    // The name is passed on in its stored bytes, not in the converted form shown in the list.
    const std::string& name = clients[static_cast<std::size_t>(picked)].first;
    if (StartFromLastPlan(this, plan_, file, name))
        statusBar()->showMessage(
            U("「%1」さんの前回の計画から作成中です（作成日は未入力）。").arg(FromSjis(name)));
}

void MainWindow::loadPlan() {
    Windows().loadDialog.make()->exec();
}
void MainWindow::printSheet(Sheet s) {
    try {
        // No value means that the plan is not to be printed as it stands, and the command ends
        // without a preview.
        const std::optional<PlanRecord> plan = StorablePlan(this, plan_, U("印刷"));
        if (!plan) return;
        const PrintSettings printing = PrintSettings::From(settings_, QDate::currentDate());
        const std::vector<report::Report> pages = PrintForms(*plan, {s}, printing);
        // Pointers into `pages`, taken once that vector is complete. It must neither grow nor go
        // away while the preview uses them.
        std::vector<const report::Report*> all;
        for (const report::Report& page : pages)
            all.push_back(&page);
        report::Preview(all, this);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}
void MainWindow::showAuthorMaster() {
    ShowModeless(Windows().authorMaster.make());
}
void MainWindow::showClientMaster() {
    ShowModeless(Windows().clientMaster.make());
}
void MainWindow::showServiceMaster() {
    ShowModeless(Windows().serviceMaster.make());
}
void MainWindow::showVersion() {
    Windows().versionBox.make()->exec();
}
void MainWindow::showOfficeMaster() {
    ShowModeless(Windows().officeMaster.make());
}
void MainWindow::exportPlan() {
    ExportWindow* w = Windows().exportWindow.make();
    // The window is reused between openings, so it is prepared afresh each time before it is
    // shown.
    w->Prepare();
    ShowModeless(w);
}
void MainWindow::importPlans() {
    ImportWindow* w = Windows().importWindow.make();
    // Drops the sets and ticks of an earlier import, which would otherwise still be listed since
    // closing the window only hides it.
    w->Prepare();
    ShowModeless(w);
}
void MainWindow::showSettings() {
    Windows().settings.make()->exec();
}
void MainWindow::showDeadlineList() {
    Windows().dueList.make()->Open();
}
void MainWindow::showPhraseMaster() {
    ShowModeless(Windows().phraseMaster.make());
}

// A std::thread destroyed while still joinable ends the whole program, and this one also uses
// members of the window.
MainWindow::~MainWindow() {
    // The reading uses the files and the summaries: it ends before the window.
    if (dueReader_.joinable()) dueReader_.join();
}

// Works out the reminder without holding up the window. An earlier reading is waited for first,
// since assigning to a thread that is still joinable would end the program.
void MainWindow::ShowDueReminder() {
    if (dueReader_.joinable()) dueReader_.join();
    const QDate today = QDate::currentDate();
    Prefs prefs;
    try {
        prefs = ReadPrefsFile();
    } catch (const std::exception&) {
        return; // unreadable remembered choices: no reminder
    }
    // The preferences and the day are copied into the thread, so it does not depend on locals of
    // this function or on later changes to them.
    dueReader_ =
        std::thread([this, prefs, day = CalDate{today.year(), today.month(), today.day()}] {
            // An optional hook, called on the reading thread before any file is read for the
            // reminder.
            if (beforeDueReading) beforeDueReading();
            std::string text;
            try {
                // An exception must not leave the thread's function, as that would end the
                // program. A failed reading leaves the text empty, which hides the label.
                text = DueReminderText(prefs, day);
            } catch (const std::exception&) {
            }
            // Shown on the window's own thread; dropped when the window is gone.
            QMetaObject::invokeMethod(
                this, [this, text] { applyDueReminder(text); }, Qt::QueuedConnection);
            // Then what ﾃﾞｰﾀ読込 lists first, while the user looks at the window.
            try {
                if (const std::string last = LastPlanFile(prefs); !last.empty()) {
                    // The same order as in the load dialog: the cut-off batch is taken back before
                    // the listing is made, so its lines do not get into it. The reminder has been
                    // posted by now and does not wait for this; a failure here is passed over, as
                    // the dialog lists the file itself.
                    TakeBackCutBatch(last);
                    history::PrepareListing(last);
                }
            } catch (const std::exception&) {
            }
        });
}

// Waits for the reading, the listing included, and then delivers the posted text at once instead
// of leaving it to the event loop. The join has to come first, or the text might not be posted
// yet. To be called on the window's thread.
void MainWindow::FinishDueReminder() {
    if (dueReader_.joinable()) dueReader_.join();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void MainWindow::applyDueReminder(const std::string& text) {
    // The caption is set before measuring, because the height below is taken from the label's own
    // text.
    SetCaption(dueReminderLabel_, QString::fromStdString(text));
    dueReminderLabel_->setVisible(!text.empty());
    // A long line (deadlines and missed visits together) wraps: the label
    // and the window grow by what the lines after the first need.
    const int oneLine = dueReminderLabel_->fontMetrics().height();
    const int needed = text.empty()
                           ? oneLine
                           : dueReminderLabel_->fontMetrics()
                                 .boundingRect(QRect(0, 0, dueReminderLabel_->width(), 1000),
                                               Qt::TextWordWrap, dueReminderLabel_->text())
                                 .height();
    // Never negative, so the label does not get smaller than designed. If one line takes 12 pixels
    // and the wrapped text 36, extra is 24, the label becomes 14 + 24 = 38 high and the window 24
    // higher than designed.
    const int extra = std::max(0, needed - oneLine);
    dueReminderLabel_->resize(dueReminderLabel_->width(), kDueLineHeight + extra);
    // Counted from the designed height, so an empty or one-line text brings the window back to its
    // first size. A height the user has set by hand is replaced; the width is kept.
    resize(width(), designedHeight_ + extra);
}
