#pragma once
// The windows of the running program, for the windows that open or consult
// one another. They are created, in a fixed order, and destroyed by one
// owner (WindowOwner, gui/shell); outside its lifetime every entry is null.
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
class Sheet1Report;
class Sheet2Report;
class WeeklyReport;
class QWidget;

struct AppWindows {
    MainWindow* main = nullptr;
    QWidget* mainWidget = nullptr; // the same window, for the layers below the shell
    Sheet1Editor* sheet1 = nullptr;
    Sheet2Editor* sheet2 = nullptr;
    WeeklyGridEditor* weekly = nullptr;
    PeriodPicker* periodPicker = nullptr;
    ClientMasterWindow* clientMaster = nullptr;
    AuthorMasterWindow* authorMaster = nullptr;
    ServiceMasterWindow* serviceMaster = nullptr;
    OfficeMasterWindow* officeMaster = nullptr; // made on first use
    PhraseMasterWindow* phraseMaster = nullptr;
    LoadPlanDialog* loadDialog = nullptr;
    DeadlineListWindow* dueList = nullptr;
    ExportWindow* exportWindow = nullptr; // made on first use
    ImportWindow* importWindow = nullptr; // made on first use
    SettingsWindow* settings = nullptr;
    VersionBox* versionBox = nullptr;
    // The print forms the preview draws.
    Sheet1Report* sheet1Report = nullptr;
    Sheet2Report* sheet2Report = nullptr;
    WeeklyReport* weeklyReport = nullptr;
};

// The windows of the running program.
AppWindows& Windows();
