#pragma once
// The working folder: where the masters, Conf.txt and the plan files are.
// It is never the program's folder (Program Files is not writable on
// Windows): the folder chosen in 環境設定 is remembered per user; on Windows,
// before one is chosen, it is "homeplan" in the user's documents. A new
// working folder gets the sample masters and plan from the program's demo
// folder (only files it does not have yet).
#include <QString>

namespace homeplan {

// The folder chosen in 環境設定, or an empty text.
QString ChosenWorkingFolder();
void RememberWorkingFolder(const QString& folder);

// The folder the program starts in: the chosen one, else on Windows the one
// in the documents folder, else (Linux) an empty text: the current folder.
QString StartingWorkingFolder();

// Creates `folder` when missing and copies into it each file of `demoFolder`
// that it does not have. Returns an empty text, or why it failed (in
// Japanese, naming the folder or file).
QString PrepareWorkingFolder(const QString& folder, const QString& demoFolder);

// The demo folder beside the program (installed there on Windows).
QString InstalledDemoFolder();

// At start-up: prepares the starting folder and makes it the current folder.
// Returns an empty text, or why not (the program then stays where it is).
QString EnterWorkingFolder();

} // namespace homeplan
