#include "convert/WindowMain.h"

#include "convert/ConverterWindow.h"

#include <QApplication>

#include <cstdio>

extern "C" int DataconvWindowMain(int argc, char** argv) {
    if (!dataconv::HasDisplay()) {
        std::fputs("dataconv: 画面（ディスプレイ）が見つかりません。画面のある環境で起動するか、\n"
                   "          dataconv ファイル名 … のようにファイルを指定してください。\n"
                   "dataconv: no display found; set DISPLAY or give the files to convert.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dataconv"));
    dataconv::UseJapaneseTexts();
    dataconv::InstallFontSubstitutions();
    dataconv::ConverterWindow form;
    form.show();
    return app.exec();
}
