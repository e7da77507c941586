#pragma once
// The main window, the hub of the program: the three sheets, the menus of
// saving, loading, printing, the masters and the settings, and the exit.
#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"

#include <QMainWindow>

#include <functional>
#include <string>
#include <thread>

class QAction;
class QLabel;
class QPushButton;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // Reads "Conf.txt" into `settings`; the menus work on `plan`.
    MainWindow(homeplan::PlanInHand& plan, homeplan::AppSettingsData& settings);

    // Controls by meaning; their objectNames are the designed ones
    // (BtnKeikaku1, N4, ...), set where they are made.
    QPushButton* sheetButton(homeplan::Sheet s) const;
    QPushButton* endButton() const { return endButton_; }
    // One line under the buttons: deadlines of the last used plan file that
    // are past or near (empty and hidden when there are none). Reads the
    // history for that line on a thread of its own, so that the window
    // paints and answers meanwhile (a first start on a big folder reads
    // every file); the line fills in when the reading is done.
    void ShowDueReminder();
    // Waits for that reading and shows its line (tests; the window's end).
    void FinishDueReminder();
    // Tests: called on the reading thread before it reads.
    static inline std::function<void()> beforeDueReading;
    ~MainWindow() override;
    // What the exit would lose: the sheets of the plan in hand, the master
    // lists with changes not yet written, the records not saved.
    QStringList unsavedChanges() const;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    // Ends the program after writing "Conf.txt"; stays open when the file
    // cannot be written or the user does not confirm losing changes.
    void endProgram();
    void editSheet(homeplan::Sheet s);
    // Says where the plan went (the status line); the load dialog lists that
    // file at its next opening.
    void savePlan();
    void loadPlan();
    // Empties the three sheets to a fresh plan, after asking about changes.
    void newPlan();
    // A client picked from the plan file last used; their latest plan starts
    // the next one.
    void planFromLast();
    void exportPlan();
    void importPlans();
    // Previews one sheet of the plan in hand as it is now.
    void printSheet(homeplan::Sheet s);
    void showAuthorMaster();
    void showClientMaster();
    void showServiceMaster();
    void showOfficeMaster();
    void showPhraseMaster();
    void showDeadlineList();
    void showSettings();
    void showVersion();

    void readSettings();
    void applyDueReminder(const std::string& text);
    std::thread dueReader_;

    homeplan::PlanInHand& plan_;
    homeplan::AppSettingsData& settings_;
    QLabel* titleLabel_ = nullptr;
    QPushButton* sheetButtons_[3] = {};
    QPushButton* endButton_ = nullptr;
    QLabel* dueReminderLabel_ = nullptr;
    int designedHeight_ = 0; // the window's height with a one-line reminder
    bool ending_ = false;
};
