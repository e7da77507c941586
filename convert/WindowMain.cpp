/*
 * Runs the window's whole life: display check, Qt setup, then the event loop, whose exit code is
 * returned.
 */
#include "convert/WindowMain.h"

#include "convert/ConverterWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

extern "C" int DataconvWindowMain(int argc, char** argv) {
    // Comes before QApplication, whose constructor aborts the process when no display can be
    // reached.
    if (!dataconv::HasDisplay()) {
        std::fputs("dataconv: 画面（ディスプレイ）が見つかりません。画面のある環境で起動するか、\n"
                   "          dataconv ファイル名 … のようにファイルを指定してください。\n"
                   "dataconv: no display found; set DISPLAY or give the files to convert.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dataconv"));
    // Qt's own texts (the edit menu, dialog buttons) in Japanese.
    QTranslator qtTexts;
    // If loading fails, the window still opens, with Qt's texts in English.
    if (qtTexts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    dataconv::InstallFontSubstitutions();
    // Declared after app, so destroyed before it, as Qt requires of widgets.
    dataconv::ConverterWindow form;
    form.show();
    return app.exec();
}
