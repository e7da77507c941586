/*
 * Builds the program's windows around one plan in hand and one settings object, and takes them
 * down again. The constructor makes the main window at once and gives every other slot of
 * AppWindows a maker, which runs when the window is first asked for; made() only looks, and gives
 * null while there is no window. The slots are reached through Windows() and not held by this
 * object, so the destructor has to empty them itself. It does so before the plan and the settings
 * go.
 */
#include "gui/shell/WindowOwner.h"

#include "gui/masters/AuthorMasterWindow.h"
#include "gui/masters/ClientMasterWindow.h"
#include "gui/masters/OfficeMasterWindow.h"
#include "gui/masters/PhraseMasterWindow.h"
#include "gui/masters/ServiceCodeMasterWindow.h"
#include "gui/masters/ServiceMasterWindow.h"
#include "gui/records/AssessmentWindow.h"
#include "gui/records/MeetingWindow.h"
#include "gui/records/SupportRecordWindow.h"
#include "gui/records/TicketWindow.h"
#include "gui/sheets/PeriodPicker.h"
#include "gui/sheets/PhraseHook.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/sheets/WeeklyGridEditor.h"
#include "gui/shell/AppWindows.h"
#include "gui/shell/DeadlineListWindow.h"
#include "gui/shell/ExportWindow.h"
#include "gui/shell/ImportWindow.h"
#include "gui/shell/LoadPlanDialog.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/SettingsWindow.h"
#include "gui/shell/VersionBox.h"

#include <QLineEdit>

#include <cassert>

using namespace homeplan;

namespace {

// A window of the records over the main window, closed with it.
template <class W> W* OverMain(MainWindow* main) {
    // A plain widget that has a parent is drawn inside it; Qt::Window makes it a window of its own
    // all the same.
    auto* w = new W(main);
    w->setWindowFlag(Qt::Window);
    return w;
}

} // namespace

WindowOwner::WindowOwner() {
    AppWindows& w = Windows();
    // Windows() is shared by the whole program: a second owner would replace the main window and
    // the makers of the first.
    assert(!w.main && "one owner of the windows at a time");
    // Made before the makers are set, as several of them use Windows().main when they run.
    w.main = new MainWindow(plan_, settings_);
    // Every other window is made by its first make(). The plan editors are
    // made together, as they show the plan in hand together: what they show
    // when made is the plan at the start.
    const auto makeEditors = [this] {
        AppWindows& w = Windows();
        // One run fills all three slots, so a second run would replace editors that are in use.
        assert(!w.sheet1.made() && !w.sheet2.made() && !w.weekly.made());
        w.sheet1 = new Sheet1Editor(plan_, settings_);
        auto* sheet2 = new Sheet2Editor(plan_, settings_);
        sheet2->setBackTo(w.main);
        // One picker serves every field: it is pointed at the field that asked, then exec() holds
        // until it is closed.
        sheet2->setPeriodPicker([](QLineEdit* field) {
            PeriodPicker* picker = Windows().periodPicker.make();
            picker->SetTarget(field);
            picker->exec();
        });
        w.sheet2 = sheet2;
        auto* weekly = new WeeklyGridEditor(plan_, settings_);
        // Two functions: the first gives the name picked in the service list, the second shows
        // that list, making it if needed.
        weekly->setServicePicker({[] {
                                      // Nothing was picked in a list that was never made.
                                      const ServiceMasterWindow* list =
                                          Windows().serviceMaster.made();
                                      return list ? list->PickedName() : std::string();
                                  },
                                  [] { Windows().serviceMaster.make()->ShowModalForPick(); }});
        w.weekly = weekly;
        // Comes last, when all three editors have been built from the plan.
        plan_.keepEditorsStart();
    };
    // The comma expression makes all three editors, then returns the one that was asked for. The
    // maker holds a copy of makeEditors, which holds `this`, so it must not run once the owner is
    // gone.
    w.sheet1.setMaker([=] { return makeEditors(), Windows().sheet1.made(); });
    w.sheet2.setMaker([=] { return makeEditors(), Windows().sheet2.made(); });
    w.weekly.setMaker([=] { return makeEditors(), Windows().weekly.made(); });
    w.periodPicker.setMaker([this] { return new PeriodPicker(plan_); });
    w.authorMaster.setMaker([] { return new AuthorMasterWindow(); });
    w.clientMaster.setMaker([] { return new ClientMasterWindow(); });
    w.serviceMaster.setMaker([] { return new ServiceMasterWindow(); });
    w.officeMaster.setMaker([] { return new OfficeMasterWindow(); });
    w.phraseMaster.setMaker([] { return new PhraseMasterWindow(); });
    w.serviceCodes.setMaker([] { return new ServiceCodeMasterWindow(); });
    w.loadDialog.setMaker([this] { return new LoadPlanDialog(plan_); });
    w.dueList.setMaker([this] { return new DeadlineListWindow(plan_); });
    w.exportWindow.setMaker([this] { return new ExportWindow(plan_); });
    w.importWindow.setMaker([this] { return new ImportWindow(settings_); });
    w.settings.setMaker([this] { return new SettingsWindow(settings_); });
    w.versionBox.setMaker([] { return new VersionBox(); });
    w.meeting.setMaker([] { return OverMain<MeetingWindow>(Windows().main); });
    w.support.setMaker([] { return OverMain<SupportRecordWindow>(Windows().main); });
    w.ticket.setMaker([] { return OverMain<TicketWindow>(Windows().main); });
    // Written out because OverMain passes only the main window, and this one needs the plan too.
    w.assessment.setMaker([this] {
        auto* a = new AssessmentWindow(Windows().main, plan_);
        a->setWindowFlag(Qt::Window);
        return a;
    });
    // A phrase registered from a memo shows in the phrase list, when there
    // is one; a list not made yet reads the file when it is made.
    OnPhraseRegistered([](const std::string& line) {
        if (PhraseMasterWindow* list = Windows().phraseMaster.made()) list->AppendSavedEntry(line);
    });
    // Comes after every maker is set, so that a window reached from the reminder can be made.
    w.main->ShowDueReminder();
}

WindowOwner::~WindowOwner() {
    AppWindows& w = Windows();
    // Removed first, because the hook looks into the phrase list's slot, which is emptied below.
    OnPhraseRegistered(nullptr);
    // The first four windows were constructed with the main window, so they are destroyed while it
    // still exists.
    w.ticket.destroy();
    w.assessment.destroy();
    w.meeting.destroy();
    w.support.destroy();
    w.dueList.destroy();
    w.serviceCodes.destroy();
    w.phraseMaster.destroy();
    w.exportWindow.destroy();
    w.importWindow.destroy();
    w.officeMaster.destroy();
    w.settings.destroy();
    w.versionBox.destroy();
    w.loadDialog.destroy();
    w.serviceMaster.destroy();
    w.weekly.destroy();
    w.periodPicker.destroy();
    w.sheet2.destroy();
    w.clientMaster.destroy();
    w.authorMaster.destroy();
    w.sheet1.destroy();
    // The main window has no maker and is deleted directly. The null lets a later owner pass the
    // assert in the constructor. plan_ and settings_ are members, destroyed only after this body,
    // so they outlive every window that was handed them.
    delete w.main;
    w.main = nullptr;
}
