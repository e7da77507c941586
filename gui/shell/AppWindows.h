#pragma once
// The windows of the running program, for the windows of the shell that open
// or consult one another. One owner (WindowOwner) sets how each is made and
// destroys them all in a fixed order; outside its lifetime every entry is
// empty. Only the main window is made at the start; every other window is
// made by an explicit make() when it is first wanted, so that the main window
// shows sooner. The three plan editors show the plan in hand together:
// making one makes all three. The layers below the shell never reach this
// list: they are handed what they need (a parent, the plan in hand, a
// picker). Printed sheets are no windows: they are report values
// (gui/reports/PrintForms.h).
#include <cassert>
#include <functional>

class MainWindow;
class Sheet1Editor;
class Sheet2Editor;
class WeeklyGridEditor;
class PeriodPicker;
class ClientMasterWindow;
class AuthorMasterWindow;
class ServiceMasterWindow;
class OfficeMasterWindow;
class PhraseMasterWindow;
class LoadPlanDialog;
class DeadlineListWindow;
class ExportWindow;
class ImportWindow;
class SettingsWindow;
class VersionBox;
class MeetingWindow;
class SupportRecordWindow;
class AssessmentWindow;
class TicketWindow;
class ServiceCodeMasterWindow;
class QWidget;

// A window of the program: made() tells whether it exists (and never makes
// it); make() makes it with the owner's maker the first time and gives it
// (null without a maker). A test may set the window itself.
template <class T> class OwnedWindow {
  public:
    T* made() const { return window_; }
    T* make() {
        if (!window_ && make_) {
            window_ = make_();
            assert(window_ && "a maker makes its window");
        }
        return window_;
    }

    OwnedWindow& operator=(T* window) {
        window_ = window;
        return *this;
    }
    void setMaker(std::function<T*()> make) { make_ = std::move(make); }
    // Deletes the window and forgets the maker.
    void destroy();

  private:
    T* window_ = nullptr;
    std::function<T*()> make_;
};

// Needs the window's whole type: called by the owner alone.
template <class T> void OwnedWindow<T>::destroy() {
    delete window_;
    window_ = nullptr;
    make_ = nullptr;
}

struct AppWindows {
    MainWindow* main = nullptr;
    OwnedWindow<Sheet1Editor> sheet1;
    OwnedWindow<Sheet2Editor> sheet2;
    OwnedWindow<WeeklyGridEditor> weekly;
    OwnedWindow<PeriodPicker> periodPicker;
    OwnedWindow<ClientMasterWindow> clientMaster;
    OwnedWindow<AuthorMasterWindow> authorMaster;
    OwnedWindow<ServiceMasterWindow> serviceMaster;
    OwnedWindow<OfficeMasterWindow> officeMaster;
    OwnedWindow<PhraseMasterWindow> phraseMaster;
    OwnedWindow<ServiceCodeMasterWindow> serviceCodes;
    OwnedWindow<LoadPlanDialog> loadDialog;
    OwnedWindow<DeadlineListWindow> dueList;
    OwnedWindow<ExportWindow> exportWindow;
    OwnedWindow<ImportWindow> importWindow;
    OwnedWindow<SettingsWindow> settings;
    OwnedWindow<VersionBox> versionBox;
    OwnedWindow<MeetingWindow> meeting;       // over the main window
    OwnedWindow<SupportRecordWindow> support; // over the main window
    OwnedWindow<AssessmentWindow> assessment; // over the main window
    OwnedWindow<TicketWindow> ticket;         // over the main window
};

// The windows of the running program.
AppWindows& Windows();
