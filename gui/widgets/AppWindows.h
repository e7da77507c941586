#pragma once
// The windows of the running program, for the windows that open or consult
// one another. They are created and destroyed by one owner (WindowOwner,
// gui/shell); outside its lifetime every entry is null. Only the main window
// is made at the start; the others are made on first use (see OnFirstUse),
// so that the main window shows sooner. The three plan editors hold the plan
// in hand together: reaching one makes all three. Printed sheets are no
// windows: they are report values (gui/reports/PrintForms.h).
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
class QWidget;

// A window made when it is first reached: through -> or as a pointer it is
// made by the function its owner set (until then, or without one, it is
// null); created() tells whether it exists without making it. A test may set
// the pointer itself.
template <class T> class OnFirstUse {
  public:
    T* get() const {
        if (!window_ && make_) window_ = make_();
        return window_;
    }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }
    T* created() const { return window_; }

    OnFirstUse& operator=(T* window) {
        window_ = window;
        return *this;
    }
    void setMaker(std::function<T*()> make) { make_ = std::move(make); }
    // Forgets the window and the maker (the owner deletes the window).
    void reset() {
        window_ = nullptr;
        make_ = nullptr;
    }

  private:
    mutable T* window_ = nullptr;
    std::function<T*()> make_;
};

struct AppWindows {
    MainWindow* main = nullptr;
    QWidget* mainWidget = nullptr; // the same window, for the layers below the shell
    OnFirstUse<Sheet1Editor> sheet1;
    OnFirstUse<Sheet2Editor> sheet2;
    OnFirstUse<WeeklyGridEditor> weekly;
    OnFirstUse<PeriodPicker> periodPicker;
    OnFirstUse<ClientMasterWindow> clientMaster;
    OnFirstUse<AuthorMasterWindow> authorMaster;
    OnFirstUse<ServiceMasterWindow> serviceMaster;
    OfficeMasterWindow* officeMaster = nullptr; // made on first use
    OnFirstUse<PhraseMasterWindow> phraseMaster;
    OnFirstUse<LoadPlanDialog> loadDialog;
    OnFirstUse<DeadlineListWindow> dueList;
    ExportWindow* exportWindow = nullptr; // made on first use
    ImportWindow* importWindow = nullptr; // made on first use
    OnFirstUse<SettingsWindow> settings;
    OnFirstUse<VersionBox> versionBox;
};

// The windows of the running program.
AppWindows& Windows();
