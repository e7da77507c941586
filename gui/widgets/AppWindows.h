#pragma once
// The windows of the running program, for the windows that open or consult
// one another. One owner (WindowOwner, gui/shell) creates most of them at
// start, in a fixed order, and destroys them all; the main window makes the
// office master and the export window on their first use. Outside the
// owner's lifetime every entry is null. Printed sheets are no windows: they
// are report values (gui/reports/PrintForms.h).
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
class SettingsWindow;
class VersionBox;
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
    SettingsWindow* settings = nullptr;
    VersionBox* versionBox = nullptr;
};

// The windows of the running program.
AppWindows& Windows();
