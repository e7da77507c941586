#include "gui/shell/WindowOwner.h"

#include "gui/masters/AuthorMasterWindow.h"
#include "gui/masters/ClientMasterWindow.h"
#include "gui/masters/OfficeMasterWindow.h"
#include "gui/masters/PhraseMasterWindow.h"
#include "gui/masters/ServiceMasterWindow.h"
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

#include <QLineEdit>

#include <cassert>

using namespace homeplan;

namespace {
template <class T> void MakeOnFirstUse(OnFirstUse<T>& window) {
    window.setMaker([] { return new T(); });
}
} // namespace

WindowOwner::WindowOwner() {
    AppWindows& w = Windows();
    assert(!w.main && "one owner of the windows at a time");
    w.main = new MainWindow(plan_, settings_);
    w.mainWidget = w.main;
    // The windows not shown at the start are made when first reached. The
    // plan editors together, as they hold the plan in hand together: what
    // they show when made is the plan at the start.
    const auto makeEditors = [this] {
        AppWindows& w = Windows();
        assert(!w.sheet1.created() && !w.sheet2.created() && !w.weekly.created());
        w.sheet1 = new Sheet1Editor(plan_, settings_);
        auto* sheet2 = new Sheet2Editor(plan_, settings_);
        sheet2->setBackTo(w.main);
        sheet2->setPeriodPicker([](QLineEdit* field) {
            PeriodPicker* picker = Windows().periodPicker.get();
            picker->SetTarget(field);
            picker->exec();
        });
        w.sheet2 = sheet2;
        auto* weekly = new WeeklyGridEditor(plan_, settings_);
        weekly->setServicePicker({[] {
                                      // Nothing was picked in a list that was never made.
                                      const ServiceMasterWindow* list =
                                          Windows().serviceMaster.created();
                                      return list ? list->PickedName() : std::string();
                                  },
                                  [] { Windows().serviceMaster.get()->ShowModalForPick(); }});
        w.weekly = weekly;
        plan_.keepEditorsStart();
    };
    w.sheet1.setMaker([=] { return makeEditors(), Windows().sheet1.created(); });
    w.sheet2.setMaker([=] { return makeEditors(), Windows().sheet2.created(); });
    w.weekly.setMaker([=] { return makeEditors(), Windows().weekly.created(); });
    MakeOnFirstUse(w.authorMaster);
    MakeOnFirstUse(w.clientMaster);
    w.periodPicker.setMaker([this] { return new PeriodPicker(plan_); });
    MakeOnFirstUse(w.serviceMaster);
    w.loadDialog.setMaker([this] { return new LoadPlanDialog(plan_); });
    MakeOnFirstUse(w.versionBox);
    w.settings.setMaker([this] { return new SettingsWindow(settings_); });
    w.dueList.setMaker([this] { return new DeadlineListWindow(plan_); });
    w.main->ShowDueReminder();
    MakeOnFirstUse(w.phraseMaster);
}

template <class T> static void Destroy(T*& p) {
    delete p;
    p = nullptr;
}

template <class T> static void Destroy(OnFirstUse<T>& window) {
    delete window.created();
    window.reset();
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
    Destroy(w.serviceMaster);
    Destroy(w.weekly);
    Destroy(w.periodPicker);
    Destroy(w.sheet2);
    Destroy(w.clientMaster);
    Destroy(w.authorMaster);
    Destroy(w.sheet1);
    w.mainWidget = nullptr;
    Destroy(w.main);
}
