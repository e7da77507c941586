#include "gui/widgets/MsgBox.h"
#include "gui/widgets/FormControls.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    homeplan::InstallFontSubstitutions();
    homeplan::msg::SetTestMode(true);
    // Every window test runs in a fresh working folder: the program opens its
    // files by bare name.
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
