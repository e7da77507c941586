#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <string_view>

int main(int argc, char** argv) {
    // Listing the cases (ctest does it before every run) needs no window.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--gtest_list_tests") {
            ::testing::InitGoogleTest(&argc, argv);
            return RUN_ALL_TESTS();
        }
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + HOMEPLAN_TEST_SCREEN);
    // Qt's file dialog keeps its columns and places in the user's settings:
    // each run starts without them and leaves the user's alone.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    homeplan::InstallFontSubstitutions();
    homeplan::msg::SetTestMode(true);
    // Every window test runs in a fresh working folder: the program opens its
    // files by bare name.
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    // A modal window that a miswired control opened would wait for input
    // until ctest gives up on the program: one that stays open for 10 s is
    // closed and fails the test that opened it.
    QTimer watchdog;
    QPointer<QWidget> modal;
    QElapsedTimer openFor;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        QWidget* now = QApplication::activeModalWidget();
        if (now != modal) {
            modal = now;
            openFor.restart();
            return;
        }
        if (!now || openFor.elapsed() < 10000) return;
        ADD_FAILURE() << "a modal window stayed open with nobody to answer it: "
                      << now->objectName().toStdString() << " \""
                      << now->windowTitle().toStdString() << "\"";
        if (auto* dialog = qobject_cast<QDialog*>(now))
            dialog->reject();
        else
            now->close();
        modal = nullptr;
    });
    watchdog.start(500);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
