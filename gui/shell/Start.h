#pragma once
// The program's start: the command-line modes for scripts, or the windows.
int HomeplanMain(int argc, char** argv);

// What the window program sets up once its QApplication exists: the
// program's name and Qt's own dialogs and menus in Japanese, whatever the
// system's language. Returns false when Qt's Japanese translation is not
// installed (the dialogs then stay in English).
bool SetUpApplication();

// Keeps the summaries of the working folder's history files (core/plan/HistoryCache.h)
// in the user's local application data folder, .../homeplan/history.
void UseHistorySummaries();
