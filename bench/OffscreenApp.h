#pragma once
// How a benchmark of windows starts: Qt's offscreen platform (unless one is
// given), the program's fonts, message boxes answered at once, and a working
// folder of its own that holds what the windows write (their size too).
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace homeplan::bench {

class OffscreenApp {
  public:
    OffscreenApp(int& argc, char** argv) : platform_(), app_(argc, argv) {
        InstallFontSubstitutions();
        msg::SetTestMode(true);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(work_.path()));
        QDir::setCurrent(work_.path());
    }
    QString folder() const { return work_.path(); }

  private:
    struct Platform {
        Platform() {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    } platform_; // before the application is made
    QApplication app_;
    QTemporaryDir work_;
};

} // namespace homeplan::bench
