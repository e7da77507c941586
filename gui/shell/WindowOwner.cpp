#include "gui/shell/WindowOwner.h"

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
#include "gui/shell/MainWindow.h"
#include "gui/shell/SettingsWindow.h"
#include "gui/shell/VersionBox.h"
#include "gui/widgets/AppWindows.h"
#include "gui/widgets/Unsaved.h"

#include <cassert>

using namespace homeplan;

WindowOwner::WindowOwner() {
    AppWindows& w = Windows();
    assert(!w.main && "one owner of the windows at a time");
    // The exit asks about the plan first, then the master lists.
    ClearUnsavedChecks();
    RegisterPlanUnsavedChecks();
    w.main = new MainWindow();
    w.mainWidget = w.main;
    w.sheet1 = new Sheet1Editor();
    w.sheet1Report = new Sheet1Report();
    w.authorMaster = new AuthorMasterWindow();
    w.clientMaster = new ClientMasterWindow();
    w.sheet2 = new Sheet2Editor();
    w.periodPicker = new PeriodPicker();
    w.sheet2Report = new Sheet2Report();
    w.weekly = new WeeklyGridEditor();
    w.serviceMaster = new ServiceMasterWindow();
    w.weeklyReport = new WeeklyReport();
    w.loadDialog = new LoadPlanDialog();
    w.versionBox = new VersionBox();
    w.settings = new SettingsWindow();
    w.dueList = new DeadlineListWindow();
    w.main->ShowDueReminder();
    w.phraseMaster = new PhraseMasterWindow();
    RememberPlanInHand();
}

template <class T> static void Destroy(T*& p) {
    delete p;
    p = nullptr;
}

WindowOwner::~WindowOwner() {
    AppWindows& w = Windows();
    Destroy(w.dueList);
    Destroy(w.phraseMaster);
    Destroy(w.exportWindow);
    Destroy(w.importWindow);
    Destroy(w.officeMaster);
    Destroy(w.settings);
    Destroy(w.versionBox);
    Destroy(w.loadDialog);
    Destroy(w.weeklyReport);
    Destroy(w.serviceMaster);
    Destroy(w.weekly);
    Destroy(w.sheet2Report);
    Destroy(w.periodPicker);
    Destroy(w.sheet2);
    Destroy(w.clientMaster);
    Destroy(w.authorMaster);
    Destroy(w.sheet1Report);
    Destroy(w.sheet1);
    w.mainWidget = nullptr;
    Destroy(w.main);
    ClearUnsavedChecks();
}
