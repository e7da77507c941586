// dataconv: converts plan data files from layout V.0.0 to V.0.1.
// With file names it converts them without a window; without, it opens one.
#include "convert/CommandLine.h"
#include "convert/ConverterWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A file-size limit makes a write fail, reported like a full disk,
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    if (argc > 1)
        return dataconv::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                        std::cerr);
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
    if (qtTexts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    dataconv::InstallFontSubstitutions();
    dataconv::ConverterWindow form;
    form.show();
    return app.exec();
}
